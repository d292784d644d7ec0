// The chest of props the results offer after every fifth new level: reveals a bundle of undo and
// shuffle props sized by the level reached, grants it for a rewarded video and flies the props to the
// in-level menu's buttons, or lets the player turn it down.
#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "platform/IVideoADCallBack.h"
#include "ui/BaseView.h"

namespace engine {
class Animation;
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace UI {

class ChestView : public BaseView, public IVideoADCallBack {
public:
    static constexpr float AdRecheckInterval = 1;  // seconds between checks while no video is ready
    static constexpr float PropFlyTime = 0.8f;     // seconds a granted prop flies to its button
    static constexpr const char* PropJumpClip = "PropJump";

    // The props one opening reveals.
    struct Bundle {
        int retract = 0;
        int shuffle = 0;
        friend bool operator==(const Bundle&, const Bundle&) = default;
    };
    // The bundle for the reached level and a draw r in [0, 1]: 2+1 up to level 30; 3+1 (r <= 0.7) or
    // 2+2 up to 95; beyond, 5+2 (r <= 0.5), 8+1 (r <= 0.75) or 3+3.
    static Bundle DrawBundle(int level, float r);

    // Revealed in sequence (set on the template).
    engine::Ref<engine::GameObject> BgGo, ChestOpenPsGo, Prop1Go, Prop2Go, VideoAdGo, NoThanksGo;
    engine::Ref<engine::Text> Prop1CountText, Prop2CountText;
    engine::Ref<engine::Button> VideoAdBtn;
    // Each holds the clip "PropJump", played as its prop leaves.
    engine::Ref<engine::Animation> PropAnim1, PropAnim2;
    // Where the flying undo and shuffle props start: rectangles inside this view.
    engine::RectTransform* PropRect1 = nullptr;
    engine::RectTransform* PropRect2 = nullptr;

    // State of the opening in hand.
    int retractPropCount = 0;
    int shufflePropCount = 0;
    bool hasVideoAds = false;        // the video button is enabled
    bool alreadyReward = false;      // the bundle was granted
    float lastCheckAdStateTime = 0;  // game time of the last availability check

    // The opener's callbacks, cleared at each opening: before runs just before the view starts
    // closing, closed once it has.
    void SetOnClosedAction(std::function<void()> action) { onClose_ = std::move(action); }
    void SetBeforeClosedAction(std::function<void()> action) { beforeClose_ = std::move(action); }

    // The reveal has shown its last button.
    bool RevealDone() const { return revealDone_; }
    // The view is on its way out and answers no button.
    bool Leaving() const { return leaving_; }

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    // The chest is answered by its buttons only.
    void Back(Callback closeFinish = {}) override;

    void OnVideoAdBtnClick();
    void OnGiveUpBtnClick();
    // Played by the opening animation.
    void PlayChestOpenSound();

    // The chest's video was watched: grants the bundle, once per opening, and flies it.
    void OnVideoADClosed() override;
    void OnVideoADSkipped() override;
    bool CheckAdState() override;

protected:
    void Update() override;

private:
    engine::Routine RevealRoutine();
    engine::Routine FlyPropsRoutine();
    void Leave();
    static void SetCount(const engine::Ref<engine::Text>& text, int count);

    std::function<void()> onClose_, beforeClose_;
    bool revealDone_ = false;
    bool leaving_ = false;
};

}  // namespace UI
