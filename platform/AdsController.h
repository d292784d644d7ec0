// Advertisement policy on top of the host bridge: the banner at start, the interstitial spacing and
// level rule, and rewarded videos started for the screen that offers the reward.
#pragma once

#include "kit/SingletonComponent.h"
#include "platform/IVideoADCallBack.h"

class AdsController : public OrvaneKit::SingletonComponent<AdsController> {
public:
    static constexpr float InterstitialSpacing = 30;  // seconds of game time between interstitials
    static constexpr int FirstInterstitialLevel = 3;  // no interstitial before this level

    void ShowAdsBanner();
    bool IsVideoAdsOK();
    // Remembers which reward the video pays for, then asks the host to play one; the outcome comes back
    // through the bridge's reply to the screen of that reward.
    void PlayVideoAds(VideoADType videoType);
    // Strictly more than the spacing since the last interstitial, and strictly beyond level 2.
    bool CanInterstitial() const;
    bool IsInterstitialAdsOK();
    void PlayInterstitial();
    // Restarts the spacing without showing anything.
    void ResetInterstitialState();
    float TimeAfterLastShowInterstitial() const;  // seconds of game time

protected:
    void Start() override;

private:
    float lastShowInterstitialTime_ = 0;  // game time; 0 lets the first one come after the spacing
};
