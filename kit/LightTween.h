// A minimal tween owned and stepped by one component: one value from a start to a target over a
// duration, optionally reshaped by a curve, with update handlers and completion actions.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Curve.h"

namespace OrvaneKit {

template <class T>
class LightTween {
public:
    // value at the step, and the (curve-shaped, unclamped) rate it came from
    using UpdateHandler = std::function<void(const T& value, float rate)>;
    using CompleteAction = std::function<void()>;

    virtual ~LightTween() = default;

    bool IsTweening() const { return isTweening_; }
    bool IsRunning() const { return isTweening_ && !IsPause; }
    // Seconds left in the current run (never negative).
    float RemainDuration() const { return std::abs(Duration - Timer); }

    void Pause() { IsPause = true; }
    void Continue() { IsPause = false; }

    // Starts a run (restarting one under way); handlers, actions and the curve are left as they are.
    void Play(const T& startValue, const T& targetValue, float duration) {
        StartValue = startValue;
        TargetValue = targetValue;
        Duration = duration;
        Timer = 0;
        IsPause = false;
        isTweening_ = true;
    }
    LightTween& Tween(const T& startValue, const T& targetValue, float duration) {
        Play(startValue, targetValue, duration);
        return *this;
    }

    // Advances the run by deltaTime seconds; the owner calls it once a frame.
    virtual void TweenUpdate(float deltaTime) {
        if (!IsRunning()) return;
        Timer += deltaTime;
        // A run of no length (or a bad negative one) is over at once and lands on the target.
        float rate = Duration > 0 ? std::clamp(Timer / Duration, 0.f, 1.f) : 1.f;
        if (UsingAnimationCurve) rate = tweenCurve.Evaluate(rate);
        if (!onValueUpdate_.empty()) {
            const T value = GetLerpValue(rate);
            // Handlers added by a handler wait for the next step, so the list never moves under a call.
            ++updating_;
            const std::size_t count = onValueUpdate_.size();
            for (std::size_t i = 0; i < count; ++i) onValueUpdate_[i](value, rate);
            --updating_;
            FlushPendingHandlers();
        }
        if (Timer >= Duration) {
            isTweening_ = false;
            // Actions may replace the list (a chained run with clear true); call the list as it stood.
            // The list is moved aside, not copied, so that finishing a run allocates nothing.
            std::vector<CompleteAction> running;
            running.swap(completing_);
            running.swap(onComplete_);
            clearedWhileCompleting_ = false;
            for (auto& action : running) action();
            if (!clearedWhileCompleting_) {
                // Keep the attached actions, ahead of any an action added.
                for (auto& added : onComplete_) running.push_back(std::move(added));
                onComplete_.swap(running);
            }
            running.clear();
            completing_.swap(running);  // keep the spare capacity for the next run
        }
    }

    virtual T GetLerpValue(float rate) const = 0;

    virtual LightTween& OnUpdate(UpdateHandler handler) {
        if (!handler) return *this;
        if (updating_ > 0)
            pendingUpdate_.push_back(std::move(handler));
        else
            onValueUpdate_.push_back(std::move(handler));
        return *this;
    }
    // Appends action (an empty one appends nothing), first dropping every attached action when clear.
    virtual LightTween& OnComplete(CompleteAction action, bool clear = false) {
        if (clear) {
            onComplete_.clear();
            clearedWhileCompleting_ = true;
        }
        if (action) onComplete_.push_back(std::move(action));
        return *this;
    }
    LightTween& SetCurve(const engine::Curve& curve) {
        tweenCurve = curve;
        UsingAnimationCurve = true;
        return *this;
    }

    bool IsPause = false;
    T StartValue{};
    T TargetValue{};
    float Duration = 0;  // seconds
    float Timer = 0;     // seconds elapsed in the current run
    bool UsingAnimationCurve = false;
    engine::Curve tweenCurve;  // a copy of the curve asset, read when UsingAnimationCurve

protected:
    std::vector<UpdateHandler> onValueUpdate_;
    std::vector<CompleteAction> onComplete_;

private:
    void FlushPendingHandlers() {
        if (updating_ > 0 || pendingUpdate_.empty()) return;
        for (auto& h : pendingUpdate_) onValueUpdate_.push_back(std::move(h));
        pendingUpdate_.clear();
    }

    bool isTweening_ = false;
    bool clearedWhileCompleting_ = false;
    std::vector<CompleteAction> completing_;  // spare list the completion actions run from
    int updating_ = 0;
    std::vector<UpdateHandler> pendingUpdate_;
};

class TweenFloat : public LightTween<float> {
public:
    // Linear from StartValue to TargetValue; rate is clamped to 0..1.
    float GetLerpValue(float rate) const override;
};

class TweenVector3 : public LightTween<glm::vec3> {
public:
    // Component-wise linear; rate is clamped to 0..1.
    glm::vec3 GetLerpValue(float rate) const override;
};

}  // namespace OrvaneKit
