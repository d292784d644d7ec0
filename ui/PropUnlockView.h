// The one-time scene that introduces the undo prop (on reaching level 3) or the shuffle prop (level 5)
// and grants its first few when they land on the button.
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/BaseView.h"

namespace UI {

class PropUnlockView : public BaseView {
public:
    static constexpr int RetractGrant = 5;     // undo props the introduction gives
    static constexpr int ShuffleGrant = 2;     // shuffle props
    static constexpr float FlyDuration = 1;    // seconds the prop flies to its button
    static constexpr float CloseDelay = 0.5f;  // seconds from the tap to closing

    // Set on the template.
    engine::Ref<engine::GameObject> BgGo;
    engine::Ref<engine::GameObject> TitleGo;
    engine::Ref<engine::GameObject> PropGo;
    engine::Ref<engine::GameObject> PropGuideGo;
    engine::Ref<engine::GameObject> GetItGo;
    engine::Ref<OrvaneKit::ToggleActive> IsUnlockRetractToggle;  // on: the undo art; off: the shuffle art
    engine::Ref<engine::Text> PropCountText;
    engine::RectTransform* PropRect = nullptr;  // where the flight starts

    // The undo prop is being introduced (the reached level is 3); else the shuffle prop.
    static bool IsUnlockRetract();

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnGetItBtnClick();
    // The introduction runs to its end by itself.
    void Back(Callback) override {}

private:
    engine::Routine EnterRoutine();

    bool lessonClosed_ = false;  // the lesson the introduction opened has closed
};

}  // namespace UI
