/*
 * Steps the static clock: a negative dt counts as 0, and the scale touches only scaled time.
 */
#include "engine/Time.h"

namespace engine {

void Time::Advance(float dt) {
    if (dt < 0) dt = 0;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    delta_ = dt * scale_;
    time_ += delta_;
    ++frames_;
}

void Time::Reset() {
    time_ = delta_ = unscaledTime_ = unscaledDelta_ = 0;
    scale_ = 1;
    frames_ = 0;
}

}  // namespace engine
