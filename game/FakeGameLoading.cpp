/*
 * Runs a loading bar that advances by one step per update from a stored starting percentage, then
 * hides its object and calls the finish callback once.
 */
#include "game/FakeGameLoading.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/ui/Slider.h"
#include "game/GameLoading.h"

void FakeGameLoading::Start() {
    progress = engine::Store::GetInt(GameLoading::FakeLoadingTargetKey, DefaultStart);
    // A stored value outside the bar would hang it (far below) or skip it; start where it can run.
    if (progress < 0 || progress > 100) {
        // Logged before the reset below, so the warning shows the rejected value.
        engine::Log::Warning("FakeLoadingTarget out of range, starting the bar at " +
                             std::to_string(DefaultStart) + ": " + std::to_string(progress));
        progress = DefaultStart;
    }
    started_ = true;
    if (loadProgress) loadProgress->SetValue(static_cast<float>(progress) / 100.f, false);
}

void FakeGameLoading::Update() {
    if (finished_) return;
    ++progress;
    // The count may run past 100 before it reaches FinishAt; the bar is held at full, so 103 still
    // shows 1.0.
    if (loadProgress) loadProgress->SetValue(static_cast<float>(std::min(progress, 100)) / 100.f, false);
    if (progress >= FinishAt) {
        // Set before the callback, so later updates return early and cannot finish twice.
        finished_ = true;
        gameObject()->SetActive(false);
        if (OnFakeLoadingFinish) OnFakeLoadingFinish();
    }
}
