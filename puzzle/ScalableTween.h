// Tweens that run on their owner's clock: a bottle that speeds up its time speeds up its flights too.
#pragma once

#include "kit/LightTween.h"
#include "kit/SimpleTimer.h"

class ScalableTweenFloat : public OrvaneKit::TweenFloat {
public:
    explicit ScalableTweenFloat(ITimeScalable* scalable = nullptr) : timeScalable(scalable) {}
    // The source's speed, read at every step; 1 without a source.
    float timeScale() const { return timeScalable ? timeScalable->TimeScale() : 1.f; }
    void TweenUpdate(float deltaTime) override;

    ITimeScalable* timeScalable;  // not owned; outlives the tween (normally the owner itself)
};

class ScalableTweenVector3 : public OrvaneKit::TweenVector3 {
public:
    explicit ScalableTweenVector3(ITimeScalable* scalable = nullptr) : timeScalable(scalable) {}
    float timeScale() const { return timeScalable ? timeScalable->TimeScale() : 1.f; }
    void TweenUpdate(float deltaTime) override;

    ITimeScalable* timeScalable;  // not owned
};
