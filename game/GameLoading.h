// The start-up loader bar. There is no second scene to load in the background: the start-up work
// stands in for it, one step a frame, and the bar runs at most 20 points ahead of that work, stops at
// a random 75..88 percent and hands over to the game scene's own bar (FakeGameLoading).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "kit/AdvanceBehaviour.h"

namespace engine {
class Slider;
}

class GameLoading : public OrvaneKit::AdvanceBehaviour {
public:
    // Where the bar stopped, for the game scene's bar to continue from (percent).
    static constexpr const char* FakeLoadingTargetKey = "FakeLoadingTarget";
    static constexpr int FakeTargetMin = 75, FakeTargetMax = 88;  // percent, both inclusive
    static constexpr float BeginLoadDelay = 0.2f;                 // seconds after Start
    // The work reports this while it is done but held back from taking over, as a held scene load
    // does.
    static constexpr float HeldProgress = 0.9f;

    engine::Ref<engine::Slider> loadProgress;  // shows percent / 100
    float loadSmoothTime = 0.01f;              // seconds
    float loadSmoothVelocity = 0;              // percent per second
    bool beginLoad = false;
    int fakeTarget = 0;             // percent
    int currentFakeTargetMax = 80;  // percent; drawn at Start
    int fakeLoadingSpeed = 1;       // the bar moves on every n-th frame

    // The start-up work, run one step a frame from BeginLoadScene on, in order.
    std::vector<std::function<void()>> StartupWork;
    // The game scene takes over: runs once, after every step and once the bar has reached its stop.
    std::function<void()> OnActivate;

    // 0..1 as a held scene load reports it: 0.9 x steps done / steps, and 0.9 once all are done.
    float WorkProgress() const;
    bool WorkDone() const { return nextStep_ >= StartupWork.size(); }
    bool Activated() const { return activated_; }
    // The value the bar shows, percent.
    float ShownPercent() const { return shown_; }

protected:
    void Start() override;
    void Update() override;

private:
    void BeginLoadScene();

    std::size_t nextStep_ = 0;
    float shown_ = 0;
    bool activated_ = false;
};
