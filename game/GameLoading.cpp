/*
 * Drives the bar through a delayed start and then one update a frame. Start draws the stop and
 * stores it, and until BeginLoadScene sets beginLoad the updates do nothing. After that each
 * update runs a step of work, lifts a whole-number target, lets the shown value glide after it,
 * and hands over once both work and bar are done.
 */
#include "game/GameLoading.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SmoothDamp.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "platform/Platform.h"
#include "platform/QualityManager.h"

// With 2 of 4 steps done this gives 0.45. The early return also keeps an empty list from dividing
// by zero.
float GameLoading::WorkProgress() const {
    if (StartupWork.empty() || WorkDone()) return HeldProgress;
    return HeldProgress * static_cast<float>(nextStep_) / static_cast<float>(StartupWork.size());
}

void GameLoading::Start() {
    beginLoad = false;
    if (loadProgress) loadProgress->SetValue(0, false);
    fakeTarget = 0;
    currentFakeTargetMax = engine::Random::Range(FakeTargetMin, FakeTargetMax + 1);
    engine::Store::SetInt(FakeLoadingTargetKey, currentFakeTargetMax);
    loadSmoothVelocity = 0;
    shown_ = 0;
    Platform::Instance();
    // Below High quality the target rises on every second frame only.
    fakeLoadingSpeed = QualityManager::CurrentQuality() < Quality::High ? 2 : 1;
    DelayRun([this] { BeginLoadScene(); }, BeginLoadDelay);
}

void GameLoading::BeginLoadScene() {
    if (beginLoad) return;
    beginLoad = true;
    Platform::HideFakeLoading();
}

void GameLoading::Update() {
    if (!beginLoad || activated_) return;
    // One step of the work a frame, so the bar moves while the work runs.
    if (!WorkDone()) StartupWork[nextStep_++]();

    const float r = WorkProgress();
    // At r = 0.45 the target climbs to 65 and waits there for the next step. With all work done
    // the limit is 110, so the cap below decides.
    if (fakeTarget < static_cast<int>(r * 100) + 20 && engine::Time::FrameCount() % fakeLoadingSpeed == 0)
        ++fakeTarget;
    fakeTarget = std::min(fakeTarget, currentFakeTargetMax);
    shown_ = engine::SmoothDamp(shown_, static_cast<float>(fakeTarget), loadSmoothVelocity, loadSmoothTime,
                                engine::Time::DeltaTime());
    if (loadProgress) loadProgress->SetValue(shown_ / 100.f, false);

    // The smoothed value only approaches its stop, hence a tolerance instead of equality.
    if (std::abs(shown_ - static_cast<float>(currentFakeTargetMax)) < 0.001f && WorkDone() &&
        std::abs(r - HeldProgress) < 0.001f) {
        // Set before the callback, so later updates return at the top and the handover is not
        // repeated.
        activated_ = true;
        engine::Log::Debug("loader hands over to the game scene");
        if (OnActivate) OnActivate();
    }
}
