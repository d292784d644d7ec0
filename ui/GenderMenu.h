// The boy-or-girl pop-up: asked once on the first run (it cannot be closed until a choice has been
// confirmed) and reachable later from the settings. A tap changes the stored gender at once so every
// character on screen follows; closing without confirming puts the gender back as it was.
#pragma once

#include <any>
#include <functional>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Image.h"
#include "kit/RoleConfig.h"
#include "kit/ToggleActive.h"
#include "meta/Role.h"
#include "ui/BaseView.h"

namespace UI {

class GenderMenu : public BaseView {
public:
    static constexpr std::string_view heartbeatAnimName = "BtnHeartbeat";
    // Backdrop alpha when the menu brings its own; the tutorial's pop-up brings one when it opens us.
    static constexpr float MaskAlpha = 0.5f;
    static constexpr float MaskFadeTime = 0.2f;  // seconds

    // Runs once when the menu closes (the tutorial continues its lesson); cleared at every opening.
    std::function<void()> OnClose;
    // The gender at opening or at the last confirmation: what a close without confirming restores.
    GenderType OriginGender = GenderType::Male;
    // No tap yet since this opening.
    bool isFirstClick = true;

    // Set on the template.
    engine::Ref<engine::GameObject> ConfirmBtnGo;
    engine::Ref<engine::GameObject> QuitBtnGo;
    engine::Ref<OrvaneKit::ToggleActive> MaleOverride;  // the "choose me" look before any choice
    engine::Ref<OrvaneKit::ToggleActive> FemaleOverride;
    engine::Ref<OrvaneKit::ToggleActive> MaleSelect;  // the chosen look
    engine::Ref<OrvaneKit::ToggleActive> FemaleSelect;
    engine::Ref<engine::Animation> HeartbeatAnim;
    engine::Ref<engine::Image> MaskBg;
    engine::RectTransform* MaleRoleLocation = nullptr;  // the boy's host rectangle
    engine::RectTransform* FemaleRoleLocation = nullptr;

    // parm: a boxed bool, true when the opener already darkens the screen (no backdrop of our own).
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;
    void PlayExitAnim() override;
    void SetCloseCallBack(std::function<void()> callback) { OnClose = std::move(callback); }

    void OnMaleBtnClick();
    void OnFemaleBtnClick();
    void Confirm();
    // Refused while no gender has ever been confirmed.
    void Close();
    void Back(Callback closeFinish = {}) override;

    // The two characters standing in the menu (null when none could be made).
    Role* MaleRole() const { return maleRole_.Get(); }
    Role* FemaleRole() const { return femaleRole_.Get(); }

private:
    void SetLook();
    void FirstClick();
    void Choose(GenderType gender);
    void ResetHeartbeat();
    void CloseNow(Callback closeFinish);
    void FadeMask(float to, float duration);
    void ShowRoles();
    void ReturnRoles();

    engine::Ref<Role> maleRole_;
    engine::Ref<Role> femaleRole_;
    float maskAlpha_ = MaskAlpha;
};

}  // namespace UI
