// The view life cycle: enter, the end of the enter animation, exit, the end of the exit animation.
#include "ui/BaseView.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "kit/SoundData.h"
#include "platform/AudioManager.h"
#include "ui/UIManager.h"

namespace UI {

// Runs a view's opening and closing, holding a callback for the end of each. OnEnter and OnExit
// either start an animation or go straight to the matching end handler; a started animation
// reaches that handler later through OnMessage. A play method that finds nothing to play calls the
// handler itself, so the sequence still completes. Requests to close go to the UI manager.
bool BaseView::CanInteractive() const {
    const UIManager* manager = UIManager::RecordedInstance();
    return Interactable && !(manager && manager->IsCutTo);
}

std::int32_t BaseView::EnterAnimID() {
    static const std::int32_t id = engine::Animator::StringToHash("Enter");
    return id;
}

std::int32_t BaseView::ExitAnimID() {
    static const std::int32_t id = engine::Animator::StringToHash("Exit");
    return id;
}

engine::Animator* BaseView::Anim() {
    if (!animLooked_) {
        // Set before the lookup and whatever it finds, so a missing animator is searched for only
        // once; one added later is not picked up.
        animLooked_ = true;
        anim_ = GetComponent<engine::Animator>();
    }
    return anim_.Get();
}

engine::Timeline* BaseView::Director() {
    if (!directorLooked_) {
        directorLooked_ = true;
        director_ = GetComponent<engine::Timeline>();
    }
    return director_.Get();
}

void BaseView::OnEnter(std::any /*parm*/, Callback enterFinish, bool callAfterAnim) {
    if (callAfterAnim) {
        enterFinish_ = std::move(enterFinish);
    } else {
        // Drops a callback left from an earlier opening, which OnOpenAnimEnd would otherwise run
        // as this one's.
        enterFinish_ = nullptr;
        if (enterFinish) enterFinish();
    }
    if (HasEnterAnim)
        PlayEnterAnim();
    else
        OnOpenAnimEnd();
}

void BaseView::OnOpenAnimEnd() {
    // Taken before the call: the callback may open or close views, and a second end must not repeat it.
    Callback pending = std::move(enterFinish_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    enterFinish_ = nullptr;
    if (pending) pending();
    Interactable = true;
}

void BaseView::OnExit(Callback exitFinish, bool withAnim) {
    // Input closes before the animation starts, so the view takes none while it leaves.
    Interactable = false;
    exitFinish_ = std::move(exitFinish);
    if (withAnim && HasExitAnim)
        PlayExitAnim();
    else
        OnCloseAnimEnd();
}

void BaseView::OnCloseAnimEnd() {
    Callback pending = std::move(exitFinish_);
    // Cleared before the call, not after: a callback that starts another exit stores a new
    // callback here, and a later clear would wipe it.
    exitFinish_ = nullptr;
    if (pending) pending();
}

void BaseView::PlayEnterAnim() {
    if (!HasEnterAnim) return;
    if (TimelineAnim()) {
        engine::Timeline* director = Director();
        if (director && EnterAsset) {
            director->Play(EnterAsset);
            return;
        }
        // Waiting on a timeline that cannot play would leave the view shut for good.
        engine::Log::Warning("BaseView: no enter timeline on " + gameObject()->Name());
    } else if (engine::Animator* anim = Anim(); anim && anim->Controller()) {
        // The opposite trigger is cleared first, so an exit request still pending cannot compete
        // with this enter.
        anim->ResetTrigger(ExitAnimID());
        anim->SetTrigger(EnterAnimID());
        return;
    } else {
        engine::Log::Warning("BaseView: no enter animator on " + gameObject()->Name());
    }
    OnOpenAnimEnd();
}

void BaseView::PlayExitAnim() {
    if (!HasExitAnim) return;
    if (TimelineAnim()) {
        engine::Timeline* director = Director();
        if (director && ExitAsset) {
            director->Play(ExitAsset);
            return;
        }
        engine::Log::Warning("BaseView: no exit timeline on " + gameObject()->Name());
    } else if (engine::Animator* anim = Anim(); anim && anim->Controller()) {
        anim->ResetTrigger(EnterAnimID());
        anim->SetTrigger(ExitAnimID());
        return;
    } else {
        engine::Log::Warning("BaseView: no exit animator on " + gameObject()->Name());
    }
    // Reached only when nothing started; the exit callback then runs before PlayExitAnim returns.
    OnCloseAnimEnd();
}

void BaseView::CloseUI(Callback closeFinish) {
    UIManager::Instance()->CloseUI(this, std::move(closeFinish), true);
}

void BaseView::Back(Callback closeFinish) {
    UIManager::Instance()->CloseUI(this, std::move(closeFinish), true);
}

void BaseView::PlayButtonShowSound() {
    AudioManager::Instance()->PlaySound(SoundType::ButtonShow);
}

void BaseView::PlayButtonClickSound() {
    // Formatted into a kept line: a press allocates nothing once the longest name has been seen.
    static std::string line;
    line.assign("play button click ");
    line += gameObject()->Name();
    engine::Log::Debug(line);
    AudioManager::Instance()->PlaySound(SoundType::ButtonClick);
}

void BaseView::OnMessage(std::string_view method, std::string_view /*argument*/) {
    // Names must match exactly, and others are ignored. The handlers are virtual, so a subclass
    // override runs here too.
    if (method == "OnOpenAnimEnd")
        OnOpenAnimEnd();
    else if (method == "OnCloseAnimEnd")
        OnCloseAnimEnd();
}

}  // namespace UI
