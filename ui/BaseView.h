// The base of every screen and pop-up: its enter and exit sequence (animator triggers or timeline
// assets), pending completion callbacks, whether it takes input now, and its back-key answer.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Object.h"
#include "kit/AdvanceBehaviour.h"

namespace engine {
class Animator;
class Timeline;
class TimelineAsset;
}  // namespace engine

class UIData;
class UIManager;

namespace UI {

enum class AnimType { Animator = 0, Timeline = 1 };

class BaseView : public OrvaneKit::AdvanceBehaviour {
public:
    using Callback = std::function<void()>;

    UIData* CurUIData = nullptr;  // the entry it was last shown as; set by the manager
    // Cleared when the view starts closing, set when its enter animation ends.
    bool Interactable = true;
    // Interactable, and no full-screen cut transition running.
    bool CanInteractive() const;

    // Set on the template.
    AnimType animType = AnimType::Animator;
    bool HasEnterAnim = false;
    bool HasExitAnim = false;
    std::shared_ptr<const engine::TimelineAsset> EnterAsset;
    std::shared_ptr<const engine::TimelineAsset> ExitAsset;

    // Subclasses set themselves up from parm, then call this. enterFinish runs now (callAfterAnim
    // false) or when the enter animation ends (true).
    virtual void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim);
    // The enter animation ended (or there is none): the pending enter callback runs, input opens.
    virtual void OnOpenAnimEnd();
    // Subclasses tear down, then call this. exitFinish runs when the exit animation ends, or at once
    // without animation.
    virtual void OnExit(Callback exitFinish, bool withAnim);
    virtual void OnCloseAnimEnd();
    virtual void PlayEnterAnim();
    virtual void PlayExitAnim();
    // Both close the view through the manager, with its exit animation.
    virtual void CloseUI(Callback closeFinish = {});
    virtual void Back(Callback closeFinish = {});
    virtual void PlayButtonShowSound();
    virtual void PlayButtonClickSound();

    // Animator parameter ids of the triggers "Enter" and "Exit".
    static std::int32_t EnterAnimID();
    static std::int32_t ExitAnimID();

    // The animator and timeline player on the view's object, looked up once (null when absent).
    engine::Animator* Anim();
    engine::Timeline* Director();
    bool TimelineAnim() const { return animType == AnimType::Timeline; }

protected:
    // Animation events "OnOpenAnimEnd" and "OnCloseAnimEnd" arrive here; an override calls the base.
    void OnMessage(std::string_view method, std::string_view argument) override;

    Callback enterFinish_;  // pending until the enter animation ends
    Callback exitFinish_;   // pending until the exit animation ends

private:
    friend class ::UIManager;
    // Set by the manager's close: the entry to recycle this view as, and the caller's callback.
    UIData* closeData_ = nullptr;
    Callback closeFinish_;
    engine::Ref<engine::Animator> anim_;
    engine::Ref<engine::Timeline> director_;
    bool animLooked_ = false;
    bool directorLooked_ = false;
};

}  // namespace UI
