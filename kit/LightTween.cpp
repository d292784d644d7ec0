// The two concrete tween value types.
#include "kit/LightTween.h"

namespace OrvaneKit {

// The a(1-t)+bt form lands exactly on the target at rate 1, which the last step of a run promises.
float TweenFloat::GetLerpValue(float rate) const {
    const float t = std::clamp(rate, 0.f, 1.f);
    return StartValue * (1.f - t) + TargetValue * t;
}

glm::vec3 TweenVector3::GetLerpValue(float rate) const {
    const float t = std::clamp(rate, 0.f, 1.f);
    return StartValue * (1.f - t) + TargetValue * t;
}

}  // namespace OrvaneKit
