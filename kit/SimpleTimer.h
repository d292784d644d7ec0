// Timers that run on their owner's clock: a bottle slows or speeds its own waits by its time scale.
#pragma once

#include "engine/Routine.h"

// Something with its own speed of time: 1 is normal, 0 frozen.
class ITimeScalable {
public:
    virtual ~ITimeScalable() = default;
    virtual float TimeScale() const = 0;
    virtual void SetTimeScale(float scale) = 0;
};

// Counts scaled seconds up to a duration. Its owner advances it every frame.
class SimpleTimer {
public:
    SimpleTimer(float duration, ITimeScalable* scalable) : timeScalable(scalable), duration(duration) {}

    // The scale source's speed, read afresh every update; 1 without a source.
    float TimeScale() const { return timeScalable ? timeScalable->TimeScale() : 1.f; }
    // Adds scaled time until the duration is reached; may overshoot by one step, never clamped.
    void Update(float deltaTime) {
        if (duration > timer) timer += TimeScale() * deltaTime;
    }
    bool TimeUp() const { return duration <= timer; }

    ITimeScalable* timeScalable;  // not owned; outlives the timer
    float duration;               // seconds
    float timer = 0;              // scaled seconds elapsed
};

// Waits in a routine until its timer is up. It never advances the timer itself.
class WaitForTimer : public engine::CustomYieldInstruction {
public:
    explicit WaitForTimer(SimpleTimer* t) : timer(t) {}
    bool KeepWaiting() const override { return timer && !timer->TimeUp(); }

    SimpleTimer* timer;  // not owned
};
