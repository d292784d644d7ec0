#include "engine/FixedStep.h"

#include <cmath>

#include "engine/World.h"

namespace engine {

void FixedStep::Frames(int n) const {
    for (int i = 0; i < n; ++i) World::Get().Frame(step_);
}

void FixedStep::Seconds(float seconds) const {
    // A small tolerance keeps 0.5 s at 60 fps at 30 frames, not 31, despite rounding.
    Frames(static_cast<int>(std::ceil(seconds / step_ - 1e-4f)));
}

}  // namespace engine
