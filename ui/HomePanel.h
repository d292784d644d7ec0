// The home screen: the bottom tab bar over three sliding pages (shop, main, character), horizontal
// swiping between them, the coin counter with its count-up and flashes, the five-level gift progress
// and the settings button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/Callback.h"
#include "kit/LightTween.h"
#include "kit/ToggleActive.h"
#include "ui/BaseView.h"

namespace UI {

class PanelMenuBase;

// Deactivates its own object; the flash clip calls it at its end (the name is the clip event's).
class GamePointFlash : public OrvaneKit::AdvanceBehaviour {
public:
    void Desotry();

protected:
    void OnMessage(std::string_view method, std::string_view argument) override;
};

// The coin balance as the home screen shows it: counts towards a target over time and flashes when
// coins land.
class GamePointUI : public OrvaneKit::AdvanceBehaviour {
public:
    static constexpr float ConsumeDuration = 0.2f;  // seconds a spend counts down over

    engine::RectTransform* gamePointRect = nullptr;  // where flying coins land
    engine::Ref<engine::Text> PointText;
    int currentPoint = 0;  // the number shown
    bool isTween = false;
    float startPoint = 0, targetPoint = 0;
    float timer = 0, duration = 0;  // seconds
    // Registered template each flash copy is made from, under FlashParent; the copies are reused.
    std::string FlashingTemplate;
    engine::Ref<engine::GameObject> FlashParent;
    std::vector<engine::Ref<engine::GameObject>> FlashFXs;

    void UpdateShow();
    void UpdateShow(int point);
    // Counts from the number shown now to targetPoint over duration seconds.
    void TweenToTarget(int targetPoint, float duration);
    // Adds deltaPoint to where the count is heading; a count under way keeps going and lasts duration
    // seconds longer.
    void TweenToDelta(int deltaPoint, float duration);
    void OnConsumePoint(int point);
    // One more flash over the counter (drawn on top).
    void DoFlashing();
    void DisableAllFlashFX();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void StartTween(float from, float to, float seconds);
    ::Callback<int> consume_;
    bool listening_ = false;
};

class HomePanel : public BaseView {
public:
    static constexpr float DragStartThreshold = 50;  // interface units the finger moves before a swipe
    static constexpr float CommitRate = 0.1f;        // fraction of the width a released swipe must pass
    static constexpr float SlideTime = 0.2f;         // seconds a released swipe settles over
    static constexpr float StuckSlideTime = 0.02f;   // seconds, when nothing can come in
    static constexpr float TabWidthTime = 0.2f;      // seconds the tab widths tween over
    static constexpr int GiftLevels = 5;             // levels between two gifts

    // Set on the template.
    engine::RectTransform* BottomPanelRect = nullptr;  // the tab bar
    engine::Ref<engine::Button> homeToggle, shopToggle, roleToggle;
    engine::Ref<engine::Animation> homeToggleAnim, shopToggleAnim, roleToggleAnim;  // clip btnAnimName
    engine::Ref<OrvaneKit::ToggleActive> HomeToggleActive, ShopToggleActive, RoleToggleActive;
    engine::Ref<engine::Animation> HomeSelectAnim, ShopSelectAnim, RoleSelectAnim;  // clip SelectAnimName
    engine::RectTransform* LeftItem = nullptr;
    engine::RectTransform* CenterItem = nullptr;
    engine::RectTransform* RightItem = nullptr;
    engine::Ref<engine::GameObject> BuyBottleAlertGo;
    engine::Ref<engine::Slider> GiftProgress;
    glm::vec2 RealProgressRange{0.06f, 1.f};  // slider values for 0 and for 5 levels of 5
    engine::Ref<engine::Text> GiftProgressText;
    engine::Ref<::UI::GamePointUI> GamePointUI;

    float panelAnimDuration = 0.2f;  // seconds a tab's page slide takes
    std::string btnAnimName = "BtnSelect";
    static constexpr const char* SelectAnimName = "BtnFadeIn";
    // Relative widths of the shop, main and character cells with each tab selected.
    glm::vec3 centerScale{1, 1.5f, 1}, leftScale{1.5f, 1, 1}, rightScale{1, 1, 1.5f};
    glm::vec3 currentScale{1, 1, 1};

    // Page state.
    engine::Ref<PanelMenuBase> curShowView;
    engine::Ref<PanelMenuBase> nextShowView;  // the neighbour a drag brings in

    // Input state; points in the interface root's rectangle space.
    bool isMouseClick = false;
    bool isStartDrag = false;
    glm::vec2 startMousePos{0}, startDragPos{0}, lastMousePos{0};
    bool banScroll = false;
    bool isPanelAnim = false;
    bool shouldToProps = false;
    engine::Ref<engine::Animation> selectBtnAnim;

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;

    void OnHomeBtnClick();
    void OnShopBtnClick();
    void OnRoleBtnClick();
    void OnSettingBtnClick();
    void OnGainMoneyBtnClick();
    void ToRoleMenu();

    // isOn true stops swiping (a drag under way is released where the pointer is).
    void MaskHomePanelScroll(bool isOn);
    // The same on the home panel while it is open; nothing when it is not (a pop-up over a level).
    static void MaskScrollIfOpen(bool isOn);
    // gamePointRect in this view's rectangle space (where the shop flies coins).
    glm::vec2 GetGamePointPos();

    void SetCurrentGiftProgress();
    // Cell widths in the proportions of scale (shop, main, character).
    void SetItemSize(glm::vec3 scale);
    void ItemSizeTweenTo(glm::vec3 target, float duration, bool withAnim);
    void ResetButtonAnim();
    void PlayButtonShowAnim(engine::Animation* btnAnim);
    void ToggleBtnOn(PanelMenuBase* view, bool withAnim);
    void CheckBuyBottleAlert();
    void HideBuyBottleAlert();

    // The pointer in the interface root's rectangle space, x kept within the screen's width.
    static glm::vec2 Mouse2UIPos(glm::vec2 screenPos);

protected:
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    enum class Page { None, Shop, Main, Role };
    static Page PageOf(const PanelMenuBase* view);
    static PanelMenuBase* ShowPage(Page page, std::any parm = {});
    void SwitchTo(Page target);
    void TrackPointer();
    bool OwnsTopView() const;
    void OnDrag(glm::vec2 position);
    void OnEndDrag(glm::vec2 position);
    void BlockSlidesFor(float seconds);
    void StepRewinds(float dt);

    std::unique_ptr<OrvaneKit::TweenVector3> itemSizeTween_;
    struct Rewind {
        engine::Ref<engine::Animation> anim;
        float time;  // seconds into the clip
    };
    std::vector<Rewind> rewinds_;  // tab clips playing backwards
    int slideSerial_ = 0;  // only the latest slide's end clears isPanelAnim
};

}  // namespace UI
