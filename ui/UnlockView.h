// What the two end-of-level celebration screens share: the teacher's lesson played over them without a
// backdrop, the get-it button that clears the screen and leads on to the results, the opener's closed
// action, and a back key that does nothing.
#pragma once

#include <functional>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/BaseView.h"

namespace engine {
class Animation;
}

namespace UI {

class GuideInfoPop;

class UnlockView : public BaseView {
public:
    static constexpr const char* BgHideClip = "BgHide";
    static constexpr float CloseDelay = 0.2f;  // seconds from the get-it tap to closing

    // Set on the template.
    engine::Ref<engine::GameObject> BgGo, TitleGo, GetItGo;
    engine::Ref<engine::Animation> BGAnim;  // holds "BgHide"

    // Runs once the screen has closed, before the results open; cleared at each opening.
    void SetOnClosedAction(std::function<void()> action) { onClose_ = std::move(action); }

    // The reveal has offered the get-it button.
    bool RevealDone() const { return GetItGo && GetItGo->ActiveSelf() && !leaving_; }
    bool Leaving() const { return leaving_; }

    // The celebration runs to its button; the back key cannot skip it.
    void Back(Callback closeFinish = {}) override;
    void OnGetItBtnClick();

protected:
    // Subclasses call this first in their OnEnter.
    void EnterBase(std::any parm, Callback enterFinish, bool callAfterAnim);
    // Opens the tutorial pop-up without backdrop, plays the lesson start picks, waits for it to close,
    // then 0.2 s, then shows the get-it button.
    engine::Routine LessonThenGetIt(void (GuideInfoPop::*start)());
    // The reveal's own objects go as the screen clears for leaving.
    virtual void HideForLeaving() = 0;
    // The screen has closed (before the opener's action).
    virtual void OnClosed() {}

private:
    std::function<void()> onClose_;
    bool leaving_ = false;
    bool lessonClosed_ = false;
};

}  // namespace UI
