// Drives the world at a fixed step of game time, as fast as the machine allows: headless runs and
// tests use it instead of the wall clock.
#pragma once

namespace engine {

class FixedStep {
public:
    static constexpr float DefaultStep = 1.f / 60.f;

    explicit FixedStep(float step = DefaultStep) : step_(step) {}
    float Step() const { return step_; }

    // Runs n frames.
    void Frames(int n) const;
    // Runs frames until at least `seconds` of real time have passed (ceil(seconds / step) frames).
    void Seconds(float seconds) const;

private:
    float step_;
};

}  // namespace engine
