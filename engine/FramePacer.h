// Holds a windowed run to the display's rate: when the driver granted a swap interval, a presented
// frame has already waited in the swap; otherwise (refused, or a frame that drew nothing and so
// presented nothing) the loop sleeps until the frame's period is up. Never spins.
#pragma once

namespace engine {

class FramePacer {
public:
    // When SDL cannot tell the display's rate.
    static constexpr float DefaultRefreshRate = 60.f;

    // refreshRate: the display's frames per second (0 or less: unknown, 60); swapInterval: what the
    // driver granted (0 immediate, 1 vsync, -1 adaptive).
    FramePacer(float refreshRate, int swapInterval);

    float Period() const { return period_; }
    bool WaitsInSwap() const { return waitsInSwap_; }

    // Seconds to sleep after a frame that began at frameStart and ends at now (seconds on any
    // steady clock), having presented or not. Deadlines follow on from each other, so a frame that
    // ran late is made up by the next; one more than a period late starts afresh, rather than
    // racing to catch up.
    double SleepAfter(double frameStart, double now, bool presented);

private:
    float period_;
    bool waitsInSwap_;
    double deadline_ = -1;
};

}  // namespace engine
