/*
 * Looks up engine references lazily and keeps them in members, and turns delayed actions into
 * routines started on this component. Each action is moved into its coroutine, which waits once
 * and then calls it unless it is empty.
 */
#include "kit/AdvanceBehaviour.h"

#include "engine/GameObject.h"

namespace OrvaneKit {

engine::Transform* AdvanceBehaviour::mTransform() {
    if (!transform_) transform_ = transform();
    return transform_;
}

engine::RectTransform* AdvanceBehaviour::mRectTransform() {
    if (!rectTransform_) rectTransform_ = dynamic_cast<engine::RectTransform*>(transform());
    return rectTransform_;
}

engine::Rigidbody* AdvanceBehaviour::mRigidbody() {
    // The flag, not the pointer, marks the search as done, because null is a valid result here.
    if (firstGet_) {
        rigidbody_ = GetComponent<engine::Rigidbody>();
        firstGet_ = false;
    }
    return rigidbody_;
}

void AdvanceBehaviour::RunNextFrame(std::function<void()> action) {
    StartRoutine(DelayFrameRun(std::move(action)));
}

// Taken by value so that the coroutine frame owns the action across the wait.
engine::Routine AdvanceBehaviour::DelayFrameRun(std::function<void()> action) {
    co_await engine::NextFrame{};
    if (action) action();
}

void AdvanceBehaviour::DelayRun(std::function<void()> action, float delayTime) {
    if (delayTime <= 0) {
        if (action) action();
        return;
    }
    StartRoutine(DelayTimeRun(std::move(action), delayTime));
}

engine::Routine AdvanceBehaviour::DelayTimeRun(std::function<void()> action, float delayTime) {
    co_await engine::WaitForSeconds{delayTime};
    if (action) action();
}

}  // namespace OrvaneKit
