// Advertisement policy: the interstitial's spacing and level rule, and a rewarded video from the
// request to the reward.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Store.h"
#include "platform/AdsController.h"
#include "tests/platform/PlatformFixture.h"

namespace {

// Checks when the ads controller lets an interstitial through, and follows a rewarded video from
// the request to the popup that gets the reward. A recording host takes the place of the real one:
// ReadyHost makes it answer that ads are available, and the tests count the calls that reach it.
// Spacing is measured on the engine clock, which the tests step by hand. Level is read from the
// store, so each policy test writes it before asking for an ad.
class AdsControllerTest : public testsupport::PlatformTest {
protected:
    AdsController* Ads() { return AdsController::Instance(); }
    void ReadyHost() {
        auto& host = UseRecordingHost();
        host.answers["internalIsInterstitialAdsReady"] = true;
        host.answers["internalIsVideoAdsReady"] = true;
    }
};

TEST_F(AdsControllerTest, InterstitialsNeedMoreThanThirtySecondsAndALevelBeyondTwo) {
    ReadyHost();
    const struct {
        int level;
        float seconds;
        bool shown;
    } cases[] = {
        {1, 100, false}, {2, 100, false}, {3, 100, true}, {5, 29, false}, {5, 31, true},
    };
    // The cases sit on both sides of each limit: level 2 is refused and 3 allowed, 29 s is refused
    // and 31 s allowed.
    for (const auto& c : cases) {
        engine::World::Get().Clear();
        // With the clock back at zero and nothing shown yet, c.seconds is the whole spacing the
        // controller sees.
        engine::Time::Reset();
        calls.clear();
        engine::Store::SetInt("Level", c.level);
        Seconds(c.seconds);
        Ads()->PlayInterstitial();
        EXPECT_EQ(CallsTo("internalShowAdsInterstitial"), c.shown ? 1 : 0) << c.level << " " << c.seconds;
    }
}

TEST_F(AdsControllerTest, TwoRestartsTwentySecondsApartShowOneInterstitial) {
    ReadyHost();
    engine::Store::SetInt("Level", 5);
    Seconds(40);
    Ads()->PlayInterstitial();
    // The first ad was shown at 40 s, so at 60 s only 20 s have passed and the second request is
    // dropped. The 11 s added below make 31, just over the limit.
    Seconds(20);
    EXPECT_FALSE(Ads()->CanInterstitial());
    Ads()->PlayInterstitial();
    EXPECT_EQ(CallsTo("internalShowAdsInterstitial"), 1);
    EXPECT_EQ(Analytics(), (std::vector<std::vector<std::string>>{{"Ads", "Ads_Interstitial", "Show"}}));
    Seconds(11);
    EXPECT_TRUE(Ads()->CanInterstitial());
    Ads()->ResetInterstitialState();
    EXPECT_FALSE(Ads()->CanInterstitial()) << "a reset restarts the spacing";
    EXPECT_NEAR(Ads()->TimeAfterLastShowInterstitial(), 0.f, 1e-4f);
}

TEST_F(AdsControllerTest, WithoutAHostNothingIsShownAndVideosAreUnavailable) {
    engine::Store::SetInt("Level", 5);
    Seconds(40);
    // CanInterstitial weighs only level and spacing, so it holds even with no host.
    // IsInterstitialAdsOK also needs a host that has an ad ready.
    EXPECT_TRUE(Ads()->CanInterstitial());
    EXPECT_FALSE(Ads()->IsInterstitialAdsOK());
    EXPECT_FALSE(Ads()->IsVideoAdsOK());
    Ads()->PlayInterstitial();
    EXPECT_NEAR(Ads()->TimeAfterLastShowInterstitial(), 40.f, 0.1f) << "nothing shown, spacing untouched";
}

TEST_F(AdsControllerTest, TheBannerIsAskedForAtStart) {
    UseRecordingHost();
    // Called only to bring the controller into being; the banner request must have gone out by the
    // end of the first frame.
    Ads();
    Frames(1);
    EXPECT_EQ(CallsTo("internalShowAdsBanner"), 1);
}

struct PropsPopup : IVideoADCallBack {
    int rewards = 0;
    void OnVideoADClosed() override { ++rewards; }
    void OnVideoADSkipped() override {}
    bool CheckAdState() override { return true; }
};

TEST_F(AdsControllerTest, AShuffleVideoRewardsThePropPopupAndIsRecordedAsASwap) {
    ReadyHost();
    Platform::Instance();
    PropsPopup popup;
    // Only the name GameProps finds the popup. A reward sent to another view would get null here
    // and leave the count at 0.
    Platform::SetViewFinder(
        [&](std::string_view name) -> IVideoADCallBack* { return name == "GameProps" ? &popup : nullptr; });
    Ads()->PlayVideoAds(VideoADType::GainProp_Shuffle);
    EXPECT_EQ(Platform::videoADType, VideoADType::GainProp_Shuffle);
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 1);
    // The test plays the host's part and reports the video as closed. The frame that follows lets
    // the message arrive before the reward is counted.
    engine::World::Get().PostMessage("Platform", "VideoAdsClosedCallBack", "");
    Frames(1);
    EXPECT_EQ(popup.rewards, 1);
    // Play is logged on the request and Success on the close, both under the name that belongs to
    // the shuffle prop.
    EXPECT_EQ(Analytics(), (std::vector<std::vector<std::string>>{{"Ads", "Ads_Swap", "Play"},
                                                                  {"Ads", "Ads_Swap", "Success"}}));
}

}  // namespace
