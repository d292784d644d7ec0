// The game scene's loading bar: continues from where the start-up bar stopped, one percent a frame,
// lingers ten frames at full, then hides itself and reports that loading has finished.
#pragma once

#include <functional>

#include "engine/Object.h"
#include "kit/AdvanceBehaviour.h"

namespace engine {
class Slider;
}

class FakeGameLoading : public OrvaneKit::AdvanceBehaviour {
public:
    static constexpr int DefaultStart = 70;  // percent, when the start-up bar left nothing stored
    static constexpr int FinishAt = 110;     // percent: ten frames after the bar is full

    engine::Ref<engine::Slider> loadProgress;  // shows min(progress, 100) / 100
    int progress = 0;                          // percent
    // Raised once, when the bar hides (the game controller's OnFakeLoadingFinish).
    std::function<void()> OnFakeLoadingFinish;

    // True from when the bar is shown until it has handed over.
    bool Running() const { return started_ && !finished_; }
    bool Finished() const { return finished_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool started_ = false;
    bool finished_ = false;
};
