// The boy-or-girl pop-up. Sections: opening and the look; taps; confirming and closing; the two
// characters and the backdrop.
#include "ui/GenderMenu.h"

#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Image.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/ToggleActive.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "progress/LevelController.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go && go->ActiveSelf() != on) go->SetActive(on);
}

void SetToggle(const engine::Ref<OrvaneKit::ToggleActive>& toggle, bool on) {
    if (toggle) toggle->SetIsOn(on);
}
}  // namespace

// ---- opening and the look ----

void GenderMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    OnClose = nullptr;
    bool hideMask = false;
    if (parm.has_value()) {
        if (const bool* flag = std::any_cast<bool>(&parm))
            hideMask = *flag;
        else
            engine::Log::Warning(std::string("gender menu: opening parameter is not a bool (") +
                                 parm.type().name() + "), showing the backdrop");
    }
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    maskAlpha_ = hideMask ? 0.f : MaskAlpha;
    if (MaskBg) {
        MaskBg->color.a = 0;
        FadeMask(maskAlpha_, MaskFadeTime);
    }
    isFirstClick = true;
    SetLook();
    OriginGender = GenderController::SelectedGender();
    ShowRoles();
}

void GenderMenu::SetLook() {
    const bool confirmed = GenderController::HasSelectGender();
    SetActive(ConfirmBtnGo, confirmed);
    SetActive(QuitBtnGo, confirmed);
    SetToggle(MaleOverride, !confirmed);
    SetToggle(FemaleOverride, !confirmed);
    if (confirmed) {
        ResetHeartbeat();
        const bool male = GenderController::IsMale();
        SetToggle(MaleSelect, male);
        SetToggle(FemaleSelect, !male);
    } else {
        if (HeartbeatAnim) {
            HeartbeatAnim->SetTime(heartbeatAnimName, 0);
            HeartbeatAnim->Play(heartbeatAnimName);
        }
        SetToggle(MaleSelect, false);
        SetToggle(FemaleSelect, false);
    }
}

void GenderMenu::ResetHeartbeat() {
    // Back to the clip's first pose (the pictures at rest), not frozen mid-beat.
    if (!HeartbeatAnim || !HeartbeatAnim->GetClip(heartbeatAnimName)) return;
    HeartbeatAnim->SetTime(heartbeatAnimName, 0);
    HeartbeatAnim->Play(heartbeatAnimName);
    HeartbeatAnim->Stop();
}

// ---- taps ----

void GenderMenu::FirstClick() {
    if (!isFirstClick) return;
    isFirstClick = false;
    // A returning player already sees the confirm button and no overlays.
    if (GenderController::HasSelectGender()) return;
    ResetHeartbeat();
    SetActive(ConfirmBtnGo, true);
    SetToggle(MaleOverride, false);
    SetToggle(FemaleOverride, false);
}

void GenderMenu::OnMaleBtnClick() {
    if (!CanInteractive()) return;
    FirstClick();
    Choose(GenderType::Male);
}

void GenderMenu::OnFemaleBtnClick() {
    if (!CanInteractive()) return;
    FirstClick();
    Choose(GenderType::Female);
}

void GenderMenu::Choose(GenderType gender) {
    SetToggle(MaleSelect, gender == GenderType::Male);
    SetToggle(FemaleSelect, gender == GenderType::Female);
    // Stored at once, so every character on screen is rebuilt for the new choice while the menu is up.
    GenderController::SetSelectedGender(gender);
    Messenger::Broadcast(MsgType::GenderChange);
}

// ---- confirming and closing ----

void GenderMenu::Confirm() {
    if (!CanInteractive()) return;
    if (!GenderController::HasSelectGender()) {
        if (isFirstClick) {
            // The button is hidden until a picture is tapped; a confirm of nothing is refused.
            engine::Log::Debug("gender menu: nothing chosen yet, confirm ignored");
            return;
        }
        GenderController::SetHasSelectGender(true);
    }
    OriginGender = GenderController::SelectedGender();
    engine::Log::Info(std::string("gender confirmed: ") +
                      (OriginGender == GenderType::Male ? "boy" : "girl"));
    CloseNow({});
}

void GenderMenu::Close() {
    if (!CanInteractive()) return;
    CloseNow({});
}

void GenderMenu::Back(Callback closeFinish) {
    if (!CanInteractive()) return;
    CloseNow(std::move(closeFinish));
}

void GenderMenu::CloseNow(Callback closeFinish) {
    if (!GenderController::HasSelectGender()) {
        engine::Log::Debug("gender menu: no gender confirmed yet, it stays open");
        return;
    }
    UIManager* ui = UIManager::RecordedInstance();
    if (BaseView* setting = UIInfo::Setting().ViewInstance.Get();
        ui && setting && setting->gameObject()->ActiveInHierarchy())
        ui->CloseUI(UIInfo::Setting());
    if (GenderController::SelectedGender() != OriginGender) {
        GenderController::SetSelectedGender(OriginGender);
        Messenger::Broadcast(MsgType::GenderChange);
    }
    // Taken first: the callback may open views (the tutorial's next step), and must run only once.
    auto onClose = std::move(OnClose);
    OnClose = nullptr;
    if (onClose) onClose();
    if (ui) ui->CloseUI(this, std::move(closeFinish), true);
}

void GenderMenu::OnExit(Callback exitFinish, bool withAnim) {
    BaseView::OnExit(
        [this, done = std::move(exitFinish)] {
            // The characters stay through the exit animation and go back to their pool at its end.
            ReturnRoles();
            if (done) done();
        },
        withAnim);
}

void GenderMenu::PlayExitAnim() {
    FadeMask(0, MaskFadeTime);
    BaseView::PlayExitAnim();
}

// ---- the two characters and the backdrop ----

void GenderMenu::FadeMask(float to, float duration) {
    if (!MaskBg) return;
    engine::Tweens::KillTweensOf(MaskBg.Get());
    engine::Ref<engine::Image> mask = MaskBg;
    engine::Tweens::Value(mask->color.a, to, duration, [mask](float a) {
        if (mask) mask->color.a = a;
    }).SetLink(mask.Get());
}

void GenderMenu::ShowRoles() {
    ReturnRoles();
    RoleFactory* factory = RoleFactory::Instance();
    if (!factory) return;
    const RoleStage stage = DataManager::UnlockRoleConfig().CurrentLevelStage(LevelController::LevelNum());
    auto stand = [&](engine::Ref<Role>& slot, GenderType gender, engine::RectTransform* host) {
        if (!host) return;
        Role* role = factory->NewRole(stage, gender);
        if (!role) {
            engine::Log::Warning("gender menu: no character to show");
            return;
        }
        slot = role;
        role->SetMainMenuPos(host);
        role->ChangeToUIShow();
        role->ChangeCoverColor(engine::Color(1, 1, 1, 0));
        role->ChangeToUIAction();
        role->Init();
    };
    stand(maleRole_, GenderType::Male, MaleRoleLocation);
    stand(femaleRole_, GenderType::Female, FemaleRoleLocation);
}

void GenderMenu::ReturnRoles() {
    // Only while a character still stands on our host: once it is back in its pool another screen
    // may hold the same instance, and it is no longer ours to return.
    auto give = [](engine::Ref<Role>& slot, engine::RectTransform* host) {
        if (Role* role = slot.Get();
            role && !role->IsDestroyInPool && host && role->mTransform()->Parent() == host)
            role->Destroy();
        slot = nullptr;
    };
    give(maleRole_, MaleRoleLocation);
    give(femaleRole_, FemaleRoleLocation);
}

}  // namespace UI
