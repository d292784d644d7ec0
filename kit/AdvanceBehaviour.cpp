#include "kit/AdvanceBehaviour.h"

#include "engine/GameObject.h"

namespace OrvaneKit {

engine::Transform* AdvanceBehaviour::mTransform() {
    if (!_mTransform) _mTransform = transform();
    return _mTransform;
}

engine::RectTransform* AdvanceBehaviour::mRectTransform() {
    if (!_mRectTransform) _mRectTransform = dynamic_cast<engine::RectTransform*>(transform());
    return _mRectTransform;
}

engine::Rigidbody* AdvanceBehaviour::mRigidbody() {
    if (_firstGet) {
        _mRigidbody = GetComponent<engine::Rigidbody>();
        _firstGet = false;
    }
    return _mRigidbody;
}

void AdvanceBehaviour::RunNextFrame(std::function<void()> action) {
    StartRoutine(DelayFrameRun(std::move(action)));
}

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
