// Advertisement policy.
#include "platform/AdsController.h"

#include "engine/Time.h"
#include "kit/PrefsItem.h"
#include "platform/Platform.h"

namespace {
// The level in play is the stored current level (the progression keeps it up to date).
int CurrentLevel() {
    static OrvaneKit::PrefsInt level("Level", 1);
    return level.Get();
}
}  // namespace

void AdsController::Start() {
    ShowAdsBanner();
}

void AdsController::ShowAdsBanner() {
    Platform::ShowAdsBanner();
}

bool AdsController::IsVideoAdsOK() {
    return Platform::IsVideoAdsReady();
}

void AdsController::PlayVideoAds(VideoADType videoType) {
    // Set before the request, so that a reply arriving during the call already finds the right
    // reward.
    Platform::videoADType = videoType;
    Platform::ShowVideoAds();
}

bool AdsController::CanInterstitial() const {
    // With the last one at 100 s, 130 s is refused and 130.5 s passes, given level 3 or more.
    return TimeAfterLastShowInterstitial() > InterstitialSpacing && CurrentLevel() >= FirstInterstitialLevel;
}

bool AdsController::IsInterstitialAdsOK() {
    return Platform::IsInterstitialAdsReady();
}

void AdsController::PlayInterstitial() {
    if (!CanInterstitial() || !IsInterstitialAdsOK()) return;
    // The spacing restarts when the host is asked, whatever it then shows; a call refused above
    // leaves the clock alone.
    lastShowInterstitialTime_ = engine::Time::GameTime();
    Platform::ShowAdsInterstitial();
}

void AdsController::ResetInterstitialState() {
    lastShowInterstitialTime_ = engine::Time::GameTime();
}

float AdsController::TimeAfterLastShowInterstitial() const {
    return engine::Time::GameTime() - lastShowInterstitialTime_;
}
