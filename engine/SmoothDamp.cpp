/*
 * Advances the spring by one closed-form step, keeping no state but the caller's velocity.
 */
#include "engine/SmoothDamp.h"

#include <algorithm>

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite for a zero or negative smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // A cheap, close fit of exp(-x).
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Equal sides mean the target was crossed: from 0 to 10, an out of 10.5 makes both true.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace engine
