// The game clock: scaled and unscaled time since start, the frame's step, the frame count. The app
// loop (or a test's fixed-step driver) advances it once a frame; nothing else writes it.
#pragma once

namespace engine {

class Time {
public:
    static float GameTime() { return time_; }              // scaled seconds since start
    static float DeltaTime() { return delta_; }            // scaled seconds of this frame
    static float UnscaledTime() { return unscaledTime_; }  // real seconds since start
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    static long FrameCount() { return frames_; }  // frames begun since start
    static float TimeScale() { return scale_; }
    static void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }

    // Starts a new frame that lasts dt real seconds. Called by the world's frame only.
    static void Advance(float dt);
    // Back to zero (tests, a new run).
    static void Reset();

private:
    static inline float time_ = 0, delta_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0, scale_ = 1;
    static inline long frames_ = 0;
};

}  // namespace engine
