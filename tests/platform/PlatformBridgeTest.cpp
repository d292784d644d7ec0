// The host bridge: fallbacks without a host, what reaches a host, the host's replies as messages, and
// the one-bridge rule.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using testsupport::PlatformTest;

// Each query has its own fallback, and they do not all mean "no": nothing is ready and times are
// -1, but notifications count as on and memory and API level get usable numbers.
TEST_F(PlatformTest, WithoutAHostEveryQueryTakesItsFallback) {
    // The capture has to exist before the queries run, because the last two checks look for lines
    // written during them.
    engine::LogCapture log;
    EXPECT_FALSE(Platform::IsBannerAdsReady());
    EXPECT_FALSE(Platform::IsInterstitialAdsReady());
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    EXPECT_FALSE(Platform::IsAdsFree());
    EXPECT_EQ(Platform::GetTimeLeft(), -1);
    EXPECT_EQ(Platform::GetServerTime(), -1);
    EXPECT_EQ(Platform::GetPhoneModel(), "");
    EXPECT_EQ(Platform::GetPhoneMemory(), 400);
    EXPECT_EQ(Platform::GetAPILevel(), 20);
    EXPECT_TRUE(Platform::IsNotificationOn());
    EXPECT_FLOAT_EQ(Platform::GetScreenDensity(), -1.f);
    EXPECT_EQ(Platform::GetPhoneQuality(), Quality::Worst);
    EXPECT_EQ(Platform::GetCPUABI(), 1);
    // Both width checks follow from the value above: 1 counts as 32-bit, so a device without a
    // host is treated as a 32-bit one.
    EXPECT_TRUE(Platform::CPUABI_is_32());
    EXPECT_FALSE(Platform::CPUABI_is_64());
    // The line carries the raw number and the quality made from it, here 0 and Worst.
    EXPECT_TRUE(log.Contains("quality : get phone quality call 0 Worst"));
    EXPECT_TRUE(log.Contains("call get cpu abi 1"));
}

TEST_F(PlatformTest, WithoutAHostShowingAdvertisementsReportsNothing) {
    // A host that is installed later must see no analytics left over from the host-less calls.
    engine::LogCapture log;
    Platform::ShowVideoAds();
    Platform::ShowAdsInterstitial();
    Platform::Rating();
    Platform::Vibrate(20, 40);
    // The recorder arrives only after the calls. A bridge that queued them for a later host would
    // fill the list here.
    UseRecordingHost();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Platform Rating >_<")) << "the log lines are written also without a host";
}

TEST_F(PlatformTest, CallsReachTheHostWithTheirBoxedArguments) {
    UseRecordingHost();
    Platform::CreateBilling();
    Platform::Vibrate(60, 180);
    Platform::SaveFirstPlayInfo(12, 3);
    Platform::ShareImage("/tmp/a.png", "look", 7);
    Platform::SetNotificationStatus(false);
    // This must stop the test, not just mark it failed: the lines below index the list by call
    // order and would read past its end if a call were missing.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].method, "internalCreateBilling");
    // All product ids go over as one text argument joined with '#', so the host has to split it.
    // Order and spelling are part of the contract.
    EXPECT_EQ(std::get<std::string>(calls[0].args.at(0)),
              "coin_199#coin_499#coin_999#coin_1999#coin_4999#coin_9999#"
              "gold_199#gold_499#gold_999#gold_1999#gold_4999#gold_9999");
    EXPECT_EQ(calls[1].method, "vibrate");
    // Values compare equal only if they hold the same type as well as the same number. The first
    // number must be boxed as 64 bits and the second as a plain int; a 60 boxed as int would fail.
    EXPECT_EQ(calls[1].args, (std::vector<HostValue>{std::int64_t{60}, 180}));
    EXPECT_EQ(calls[2].args, (std::vector<HostValue>{std::int64_t{12}, 3}));
    EXPECT_EQ(calls[3].args, (std::vector<HostValue>{std::string("/tmp/a.png"), std::string("look"), 7}));
    EXPECT_EQ(calls[4].args, (std::vector<HostValue>{false}));
}

// An answer can go three ways: a wrong type gives the fallback and a warning, a narrower integer
// is accepted as a number, and no answer gives the fallback silently.
TEST_F(PlatformTest, AnAnswerOfTheWrongKindFallsBackWithOneWarning) {
    // The bridge owns the host, but the returned reference lets the test change its answers after
    // installation.
    auto& host = UseRecordingHost();
    host.answers["internalIsVideoAdsReady"] = std::string("yes");
    host.answers["getPhoneMemory"] = 2048;  // a 32-bit box where a 64-bit one was asked: still a number
    host.answers["getModel"] = 5;
    engine::LogCapture log;
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    EXPECT_EQ(Platform::GetPhoneMemory(), 2048);
    EXPECT_EQ(Platform::GetPhoneModel(), "");
    EXPECT_FALSE(Platform::IsAdsFree()) << "no answer at all";
    // One warning is for text where a yes or no was asked, the other for a number where the model
    // text was asked. The converted memory size and the unanswered ads-free query add none.
    EXPECT_EQ(log.Count("using the fallback"), 2);
}

// The third call comes after the scene is unloaded, so the note that the host was already asked
// must not live in anything the scene owns.
TEST_F(PlatformTest, HideFakeLoadingAsksTheHostOncePerProcess) {
    UseRecordingHost();
    Platform::HideFakeLoading();  // the game controller
    Platform::HideFakeLoading();  // the loading screen
    engine::World::Get().UnloadScene();
    Platform::HideFakeLoading();  // a later scene
    EXPECT_EQ(CallsTo("internalHideFakeLoading"), 1);
}

// Two separate rules meet here. Listeners hear every reply except the empty one, whatever its
// content, while ads are removed only on an exact match with a listed id. The two 199 products are
// heard but leave the ads on.
TEST_F(PlatformTest, PurchaseRepliesReachListenersButOnlyListedProductsRemoveAds) {
    const std::string longId(100000, 'x');
    const struct {
        std::string reply;
        bool heard;
        bool adsFree;
    } cases[] = {
        {"coin_499", true, true},
        {"gold_9999", true, true},
        {"coin_199", true, false},
        {"gold_199", true, false},
        {"coin_4999x", true, false},
        {"COIN_499", true, false},
        {"", false, false},
        {longId, true, false},
        {"co\xffin\n\"{}", true, false},
        {std::string("coin_499\0", 9), true, false},
    };
    for (const auto& c : cases) {
        calls.clear();
        // Every row starts from a new bridge. The reset comes first because it also drops the
        // host, and the instance is created last so that an object named "Platform" exists to
        // receive the message.
        Platform::ResetForTests();
        UseRecordingHost();
        Platform::Instance();
        std::vector<std::string> heard;
        const int id =
            Platform::RegisterOnPurchaseListener([&](const std::string& s) { heard.push_back(s); });
        // The receiver is looked up by object name and method name, as a host reply would address
        // it.
        engine::World::Get().PostMessage("Platform", "OnPurchaseSuccess", c.reply);
        EXPECT_TRUE(heard.empty()) << "replies wait for the start of a frame";
        Frames(1);
        // The reply is cut to 20 characters in the failure text because one row is 100000
        // characters long.
        EXPECT_EQ(heard.size(), c.heard ? 1u : 0u) << c.reply.substr(0, 20);
        if (c.heard && !heard.empty()) {
            // The full text must arrive unchanged, including line breaks, an invalid UTF-8 byte
            // and an embedded zero.
            EXPECT_EQ(heard[0], c.reply);
        }
        // Matching uses the full length and the exact case. The row with the embedded zero has 9
        // characters: a comparison that stopped at the zero would see the listed "coin_499" and
        // remove the ads. A prefix match would be fooled by "coin_4999x" in the same way.
        EXPECT_EQ(CallsTo("setAdsFree"), c.adsFree ? 1 : 0) << c.reply.substr(0, 20);
        // The listener holds a reference to this row's list, so it must be gone before the list is
        // destroyed.
        Platform::UnRegisterOnPurchaseListener(id);
    }
}

TEST_F(PlatformTest, ListenersHearInOrderAndAnUnregisteredOneHearsNothing) {
    Platform::Instance();
    std::string order;
    Platform::RegisterOnPurchaseListener([&](const std::string&) { order += 'a'; });
    const int b = Platform::RegisterOnPurchaseListener([&](const std::string&) { order += 'b'; });
    Platform::RegisterOnPurchaseListener([&](const std::string&) { order += 'c'; });
    // SendMessage delivers at once, so no frame is needed here, unlike with PostMessage.
    engine::GameObject::Find("Platform")->SendMessage("OnPurchaseSuccess", "coin_999");
    Platform::UnRegisterOnPurchaseListener(b);
    engine::GameObject::Find("Platform")->SendMessage("OnPurchaseSuccess", "coin_999");
    // The first purchase adds "abc"; after b is removed the second adds "ac", with the others
    // keeping their order.
    EXPECT_EQ(order, "abcac");
}

// A screen that counts what the bridge told it.
struct CountingScreen : IVideoADCallBack {
    int closed = 0, skipped = 0;
    void OnVideoADClosed() override { ++closed; }
    void OnVideoADSkipped() override { ++skipped; }
    bool CheckAdState() override { return true; }
};

// A reply does not say which screen asked for the video. The bridge finds the screen through the
// type stored before the video was shown, so that type must still be right when the reply arrives.
TEST_F(PlatformTest, VideoRepliesGoToTheScreenOfTheStoredTypeAndSuccessIsReported) {
    UseRecordingHost();
    Platform::Instance();
    CountingScreen props, menu;
    std::vector<std::string> asked;
    // The finder stands in for the lookup of open screens and notes each name it is asked for,
    // which later proves that a missing screen was looked up at all.
    Platform::SetViewFinder([&](std::string_view name) -> IVideoADCallBack* {
        asked.emplace_back(name);
        if (name == "GameProps") return &props;
        if (name == "GameMenu") return &menu;
        return nullptr;
    });
    Platform::videoADType = VideoADType::GainProp_Shuffle;
    // The argument plays no part: arbitrary text here and empty text in the next reply are both
    // handled.
    engine::World::Get().PostMessage("Platform", "VideoAdsClosedCallBack", "whatever");
    engine::World::Get().PostMessage("Platform", "VideoAdsSkippedCallBack", "");
    Frames(1);
    EXPECT_EQ(props.closed, 1);
    EXPECT_EQ(props.skipped, 1);
    EXPECT_EQ(menu.closed + menu.skipped, 0);
    EXPECT_EQ(Analytics(), (std::vector<std::vector<std::string>>{{"Ads", "Ads_Swap", "Success"}}))
        << "a skipped video is not reported";

    // The chest view has no instance: nobody is told, the success is still reported.
    calls.clear();
    Platform::videoADType = VideoADType::GainChest;
    engine::World::Get().PostMessage("Platform", "VideoAdsClosedCallBack", "");
    Frames(1);
    // The lookup did happen and returned null. The report to analytics does not depend on finding
    // a screen.
    EXPECT_EQ(asked.back(), "ChestView");
    EXPECT_EQ(Analytics(), (std::vector<std::vector<std::string>>{{"Ads", "Ads_Chest", "Success"}}));
}

// The two prop types share a screen but report different values, so the screen name cannot stand
// in for the type. A number outside the enum gets an empty screen name and the same analytics
// value as the extra bottle.
TEST_F(PlatformTest, EveryVideoTypeMapsToItsScreenAndAnalyticsValue) {
    const struct {
        VideoADType type;
        const char* view;
        Event_Ads ads;
    } cases[] = {
        {VideoADType::AddBottle, "GameMenu", Event_Ads::Ads_ExtraBottle},
        {VideoADType::TripleMoney, "Settlement", Event_Ads::Ads_Coins},
        {VideoADType::VideoMoney, "ShopMenu", Event_Ads::Ads_Shop},
        {VideoADType::GainChest, "ChestView", Event_Ads::Ads_Chest},
        {VideoADType::GainProp_Retract, "GameProps", Event_Ads::Ads_Withdraw},
        {VideoADType::GainProp_Shuffle, "GameProps", Event_Ads::Ads_Swap},
        {static_cast<VideoADType>(42), "", Event_Ads::Ads_ExtraBottle},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::VideoViewName(c.type), c.view);
        EXPECT_EQ(Platform::ADTypeToFlurry(c.type), c.ads);
    }
    Platform::videoADType = static_cast<VideoADType>(42);
    bool asked = false;
    Platform::SetViewFinder([&](std::string_view) -> IVideoADCallBack* {
        asked = true;
        return nullptr;
    });
    EXPECT_EQ(Platform::GetView(), nullptr);
    // The empty name ends the lookup before the finder is called, so a finder never has to deal
    // with an empty name.
    EXPECT_FALSE(asked);
}

TEST_F(PlatformTest, OddRepliesAreHandledWithoutACrash) {
    // The bridge must exist first, otherwise the messages would have no receiver and the test
    // would prove nothing.
    Platform::Instance();
    // This is 1048576 bytes of 0x80, which is also not valid UTF-8. Two replies carry it.
    const std::string huge(1 << 20, '\x80');
    const struct {
        const char* method;
        std::string argument;
    } replies[] = {
        {"VideoAdsClosedCallBack", ""},
        {"VideoAdsSkippedCallBack", huge},
        {"InterstitialClosedCallBack", huge},
        {"VideoAdsReadyCallBack", "\n\t\"}"},
        {"NoSuchReply", "x"},
        {"", ""},
        {"OnPurchaseSuccess", std::string("\0\0", 2)},
    };
    engine::LogCapture log;
    for (const auto& r : replies) engine::World::Get().PostMessage("Platform", r.method, r.argument);
    Frames(1);  // no screen is registered and there is no host: every reply is simply absorbed
    // The two are "NoSuchReply" and the empty method name. An odd argument to a known method does
    // not count as unknown.
    EXPECT_EQ(log.Count("unknown host reply"), 2);
    EXPECT_LT(log.Text().size(), 4096u) << "a huge reply must not be copied into the log";
}

// The bridge that exists first wins. The later one removes its whole game object, not just its
// component, and pointers to the first stay valid.
TEST_F(PlatformTest, ASecondBridgeDestroysItselfWithAWarning) {
    Platform* first = Platform::Instance();
    engine::LogCapture log;
    engine::GameObject* later = engine::GameObject::Create("LaterScenePlatform");
    later->AddComponent<Platform>();
    // The check for the missing object comes after a frame, which gives the destruction time to
    // complete.
    Frames(1);
    EXPECT_TRUE(log.Contains("There is already an instance created (Platform). Destroying new one."));
    EXPECT_EQ(engine::GameObject::Find("LaterScenePlatform"), nullptr);
    EXPECT_EQ(Platform::Instance(), first);
    engine::World::Get().UnloadScene();
    EXPECT_EQ(Platform::Instance(), first) << "the bridge survives scene loads";
}

}  // namespace
