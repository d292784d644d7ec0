// The windowed loop's wait.
#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(float refreshRate, int swapInterval)
    : period_(1.f / (refreshRate > 0 ? refreshRate : DefaultRefreshRate)), waitsInSwap_(swapInterval != 0) {}

double FramePacer::SleepAfter(double frameStart, double now, bool presented) {
    if (presented && waitsInSwap_) {
        // The swap held the frame to the display; the next unpresented frame counts from here.
        deadline_ = now;
        return 0;
    }
    if (deadline_ < 0 || frameStart - deadline_ > period_) deadline_ = frameStart;
    deadline_ += period_;
    return std::max(0.0, deadline_ - now);
}

}  // namespace engine
