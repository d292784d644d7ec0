// Stock enter and exit clips for view templates, and the animator controller that plays them on the
// triggers "Enter" and "Exit". Every clip ends with the event that tells the view its animation ended.
#pragma once

#include <memory>

namespace engine {
class AnimationClip;
class AnimatorController;
}  // namespace engine

namespace UI {

class ViewAnims {
public:
    static constexpr float Duration = 0.25f;  // seconds, every stock clip

    // States "Idle" (default), "Enter" and "Exit"; a trigger restarts its state even from itself.
    // The clips should end with the events "OnOpenAnimEnd" / "OnCloseAnimEnd" (the stock ones do).
    static std::shared_ptr<engine::AnimatorController> MakeController(
        std::shared_ptr<const engine::AnimationClip> enterClip,
        std::shared_ptr<const engine::AnimationClip> exitClip);

    // Scale 0.8 -> 1 and back on the view's root.
    static std::shared_ptr<const engine::AnimationClip> PopIn();
    static std::shared_ptr<const engine::AnimationClip> PopOut();
    // Alpha of the root's own graphic (its dimmer) 0 -> 1 and back.
    static std::shared_ptr<const engine::AnimationClip> FadeIn();
    static std::shared_ptr<const engine::AnimationClip> FadeOut();
    // The root's anchored y from a screen height below to 0, and back down.
    static std::shared_ptr<const engine::AnimationClip> SlideUpIn();
    static std::shared_ptr<const engine::AnimationClip> SlideDownOut();

    // A clip of length seconds with nothing but the end event (tests, views animated elsewhere).
    static std::shared_ptr<const engine::AnimationClip> Empty(float length, bool enter);
};

}  // namespace UI
