// The windowed loop's wait, on an injected clock: how long it sleeps after a frame, with the swap
// interval granted or refused.
#include <gtest/gtest.h>

#include "engine/FramePacer.h"

using engine::FramePacer;

namespace {

constexpr double Ms = 1e-3;

TEST(FramePacerTest, SleepsOutTheFramesPeriodUnlessTheSwapAlreadyWaited) {
    struct Case {
        const char* what;
        float refresh;
        int swapInterval;
        bool presented;
        double frameMs;
        double sleepMs;
    };
    const Case cases[] = {
        {"refused swap interval, 60 Hz", 60, 0, true, 5, 1000.0 / 60 - 5},
        {"refused swap interval, 144 Hz", 144, 0, true, 2, 1000.0 / 144 - 2},
        {"unknown rate falls back to 60 Hz", 0, 0, true, 5, 1000.0 / 60 - 5},
        {"granted vsync: the swap waited", 60, 1, true, 5, 0},
        {"granted adaptive vsync", 60, -1, true, 5, 0},
        {"granted vsync, but nothing presented", 60, 1, false, 5, 1000.0 / 60 - 5},
        {"a frame longer than the period", 60, 0, true, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer(c.refresh, c.swapInterval);
        const double start = 100.0;
        EXPECT_NEAR(pacer.SleepAfter(start, start + c.frameMs * Ms, c.presented), c.sleepMs * Ms, 1e-6);
    }
}

TEST(FramePacerTest, DeadlinesFollowOnSoALateFrameIsMadeUpAndAStallStartsAfresh) {
    FramePacer pacer(60, 0);
    const double period = 1.0 / 60;
    double t = 10.0;
    // A steady 5 ms frame lands every frame on the period, without drift.
    for (int i = 0; i < 120; ++i) {
        const double sleep = pacer.SleepAfter(t, t + 5 * Ms, true);
        t += 5 * Ms + sleep;
    }
    EXPECT_NEAR(t, 10.0 + 120 * period, 1e-6);
    // 20 ms: past its deadline by 3.3 ms, no sleep; the next 5 ms frame sleeps only to its own.
    EXPECT_EQ(pacer.SleepAfter(t, t + 20 * Ms, true), 0);
    t += 20 * Ms;
    EXPECT_NEAR(pacer.SleepAfter(t, t + 5 * Ms, true), (2 * period - 25 * Ms), 1e-6);
    // A stall of a second does not make the loop race through a second of frames.
    t += 1.0;
    EXPECT_NEAR(pacer.SleepAfter(t, t + 5 * Ms, true), period - 5 * Ms, 1e-6);
}

}  // namespace
