// A critically damped spring towards a target: smooth following without overshoot. velocity is
// carried by the caller between frames.
#pragma once

namespace engine {

// The value after dt seconds of moving current towards target, arriving in about smoothTime seconds.
// Never steps past the target (then velocity becomes 0).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
