// The light that sweeps across an advert button now and then: the image gets its own copy of the
// sweep material, whose "_Offset" runs from 0.5 down to -0.5 during a sweep and "_Enable" shows it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "kit/AdvanceBehaviour.h"

namespace engine {
class Material;
}

class ADSweepLight : public OrvaneKit::AdvanceBehaviour {
public:
    enum class State { Delay = 0, Play = 1, Interval = 2 };

    static int OffsetId();  // "_Offset"
    static int EnableId();  // "_Enable"

    bool PlayOnAwake = true;
    float Delay = 1;     // seconds from start to the first sweep
    float Duration = 1;  // seconds one sweep lasts
    float Interval = 4;  // seconds between sweeps
    glm::vec2 offsetRange{-0.5f, 0.5f};
    // Raised as each sweep starts. Handlers are kept for the component's life.
    std::vector<std::function<void()>> OnSweep;

    // Starts over: hidden, first sweep after Delay.
    void Play();
    void Stop();
    bool IsPlaying() const { return isPlaying_; }
    void Show();
    void Hide();
    // rate 0..1 through a sweep: "_Offset" from the top of offsetRange (0) to its bottom (1).
    void SetOffset(float rate);

    State CurrentState() const { return state_; }
    float Timer() const { return timer_; }
    // The image's own material (null before the component woke, or on an object without an image).
    engine::Material* Mat() const { return mat_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Begin();

    engine::Ref<engine::Image> img_;
    std::shared_ptr<engine::Material> mat_;
    bool isPlaying_ = false;
    float timer_ = 0;  // seconds in the current state
    State state_ = State::Delay;
};
