// The desktop host: its settings-driven answers, advertisements that reply after a few seconds of the
// clock, the analytics file, and the camera shake for vibration.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/DataFolder.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/render/Camera.h"
#include "platform/AdStandIn.h"
#include "platform/DesktopHost.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the desktop host behind the Platform calls the game makes and checks what comes back. Its
// answers are read from the store, its advertisements end on the stepped clock, and their replies
// travel through Platform to the screen that the view finder returns. Here the finder returns the
// fixture's own counting screen whatever name is asked for. Analytics go to a file in a temporary
// folder, which has to be set before the host is made and used. Platform owns the host; the tests
// keep a plain pointer to it.
class DesktopHostTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::DataFolder::Set(dir.Path());
        auto owned = std::make_unique<DesktopHost>();
        host = owned.get();
        Platform::InstallHost(std::move(owned));
        Platform::Instance();
        Platform::SetViewFinder([this](std::string_view) -> IVideoADCallBack* { return &screen; });
    }

    struct Screen : IVideoADCallBack {
        int closed = 0, skipped = 0;
        void OnVideoADClosed() override { ++closed; }
        void OnVideoADSkipped() override { ++skipped; }
        bool CheckAdState() override { return true; }
    };

    // Reads the file back from disk, one JSON value per line. A line that is cut short or split by
    // a raw newline makes the parse throw, which fails the test.
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(testsupport::ReadFile(dir / DesktopHost::AnalyticsFileName));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    testsupport::TempDir dir;
    DesktopHost* host = nullptr;
    Screen screen;
};

TEST_F(DesktopHostTest, AnswersComeFromItsSettings) {
    EXPECT_TRUE(Platform::IsVideoAdsReady());
    EXPECT_FALSE(Platform::IsInterstitialAdsReady()) << "a desktop player expects no interstitials";
    EXPECT_EQ(Platform::GetPhoneQuality(), Quality::High);
    EXPECT_EQ(Platform::GetPhoneModel(), "Desktop");
    EXPECT_GT(Platform::GetScreenDensity(), 0.f);
    EXPECT_TRUE(Platform::CPUABI_is_64());
    // The same host now answers differently, so settings are looked up at each call and not kept
    // from the time it was installed.
    engine::Store::SetInt("DesktopVideoReady", 0);
    engine::Store::SetInt("DesktopInterstitialReady", 1);
    engine::Store::SetString("DesktopModel", "SM-J3308");
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    EXPECT_TRUE(Platform::IsInterstitialAdsReady());
    EXPECT_EQ(Platform::GetPhoneModel(), "SM-J3308");
    Platform::SetNotificationStatus(false);
    EXPECT_FALSE(Platform::IsNotificationOn());
    Platform::SetAdsFree();
    EXPECT_TRUE(Platform::IsAdsFree());
}

TEST_F(DesktopHostTest, AVideoPlaysForAFewSecondsThenRewardsItsScreen) {
    // The type set here decides the name the event is logged under: TripleMoney comes out as
    // Ads_Coins.
    Platform::videoADType = VideoADType::TripleMoney;
    Platform::ShowVideoAds();
    EXPECT_EQ(host->ShowingAd(), DesktopHost::AdKind::Video);
    // The video is still running at 2.5 s and has ended by 3.5 s, so the reply must fall between
    // the two checks.
    Seconds(2.5f);
    EXPECT_EQ(screen.closed, 0);
    Seconds(1.f);
    EXPECT_EQ(host->ShowingAd(), DesktopHost::AdKind::None);
    EXPECT_EQ(screen.closed, 1);
    EXPECT_EQ(screen.skipped, 0);
    const auto lines = AnalyticsLines();
    // Play is written when the video starts, Success when it closes.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["value"], "Play");
    EXPECT_EQ(lines[1]["parameter"], "Ads_Coins");
    EXPECT_EQ(lines[1]["value"], "Success");
}

TEST_F(DesktopHostTest, SkippedOrUnreadyVideosRewardNothing) {
    const struct {
        const char* key;
        int value;
        bool skipNow;
    } cases[] = {
        {"DesktopVideoSkips", 1, false},  // runs to its end, then replies as skipped
        {"DesktopVideoReady", 0, false},  // nothing to show: skipped at once
        {"DesktopVideoSkips", 0, true},   // the player presses skip
    };
    for (const auto& c : cases) {
        screen = {};
        // Both settings go back to their normal values first, or the change made by the case
        // before would carry over.
        engine::Store::SetInt("DesktopVideoSkips", 0);
        engine::Store::SetInt("DesktopVideoReady", 1);
        engine::Store::SetInt(c.key, c.value);
        Platform::ShowVideoAds();
        if (c.skipNow) host->SkipAd();
        // Long enough for a full video. After an early skip it also shows that the timer does not
        // reply a second time, as skipped must be exactly 1.
        Seconds(4);
        EXPECT_EQ(screen.closed, 0) << c.key;
        EXPECT_EQ(screen.skipped, 1) << c.key;
    }
}

TEST_F(DesktopHostTest, InterstitialsAreOffByDefaultAndCloseAfterTheirTimeWhenOn) {
    engine::LogCapture log;
    Platform::ShowAdsInterstitial();
    EXPECT_EQ(host->ShowingAd(), DesktopHost::AdKind::None);
    engine::Store::SetInt("DesktopInterstitialReady", 1);
    Platform::ShowAdsInterstitial();
    // The second request is refused with a log line, not queued: after 3.5 s nothing is showing,
    // where a queued one would still be up.
    Platform::ShowAdsInterstitial();  // one at a time
    EXPECT_EQ(host->ShowingAd(), DesktopHost::AdKind::Interstitial);
    EXPECT_EQ(log.Count("already showing"), 1);
    Seconds(3.5f);
    EXPECT_EQ(host->ShowingAd(), DesktopHost::AdKind::None);
    EXPECT_EQ(screen.closed + screen.skipped, 0) << "an interstitial rewards no screen";
}

TEST_F(DesktopHostTest, EachAnalyticsEventIsOneJsonLineEvenWithOddText) {
    // Holds a quote, a backslash, a newline, two bytes that are never valid in UTF-8, and the
    // first two bytes of a three-byte character cut off at the end. The newline has to be escaped,
    // or one event would spread over two lines.
    const std::string odd = "quote\" back\\ nl\n bad\xff\xfe utf8 \xe2\x82";
    Platform::FlurryLogEventMap("Ads", "Ads_Shop", "Appear");
    Platform::FlurryLogEventMap(odd, "", std::string(5000, 'v'));
    Platform::FlurryLogEvent("Booted");
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["title"], "Ads");
    EXPECT_EQ(lines[0]["parameter"], "Ads_Shop");
    EXPECT_EQ(lines[0]["value"], "Appear");
    EXPECT_TRUE(lines[0]["time"].is_string());
    // Compares only the seven characters before the trouble starts, which leaves open how the
    // invalid bytes are replaced.
    EXPECT_EQ(lines[1]["title"].get<std::string>().substr(0, 7), "quote\" ");
    // Long values are written whole, not cut to a limit.
    EXPECT_EQ(lines[1]["value"].get<std::string>().size(), 5000u);
    EXPECT_EQ(lines[2]["title"], "Booted");
}

TEST_F(DesktopHostTest, VibrationShakesTheMainCameraAndPutsItBackExactly) {
    auto* cam = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
    cam->isMain = true;
    const glm::vec3 rest{0.1f, 2.3f, -10.f};
    cam->transform()->SetLocalPosition(rest);
    Platform::Vibrate(80, 255);
    EXPECT_TRUE(host->Shaking());
    Frames(2);
    EXPECT_NE(cam->transform()->LocalPosition(), rest);
    // The offset stays within the shake's magnitude; the extra 1% allows for float rounding.
    EXPECT_LT(glm::length(cam->transform()->LocalPosition() - rest), DesktopHost::ShakeMagnitude * 1.01f);
    Seconds(0.2f);
    EXPECT_FALSE(host->Shaking());
    // Compared exactly, with no tolerance: the resting place has to be put back as it was, since
    // adding and subtracting offsets could leave a small drift after each shake.
    EXPECT_EQ(cam->transform()->LocalPosition(), rest);

    // The layout moves the camera during a shake: the new place is where it comes to rest.
    Platform::Vibrate(60, 180);
    Frames(1);
    const glm::vec3 moved{5.f, 5.f, -10.f};
    // Someone else sets the position in mid-shake. The host must take it as the new resting place;
    // putting back the one it saved at the start would undo the layout.
    cam->transform()->SetLocalPosition(moved);
    Seconds(0.2f);
    EXPECT_EQ(cam->transform()->LocalPosition(), moved);
}

TEST_F(DesktopHostTest, BadArgumentsAndUnknownMethodsAreRefusedQuietly) {
    engine::LogCapture log;
    // A string and a float, where a real call passes two whole numbers.
    const HostArg wrong[] = {std::string_view("x"), 1.5f};
    EXPECT_FALSE(host->Call("vibrate", wrong).has_value());
    EXPECT_FALSE(host->Call("flurryLogEventMap", {}).has_value());
    EXPECT_FALSE(host->Call("fooBar", {}).has_value());
    EXPECT_FALSE(host->Shaking());
    EXPECT_EQ(log.Count("unknown method fooBar"), 1);
    const auto lines = AnalyticsLines();
    // The single line comes from the analytics call without arguments, which is still recorded,
    // with an empty title. The other two calls write nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["title"], "");
}

TEST_F(DesktopHostTest, TheStandInTakesEveryTapAndItsControlsEndTheVideo) {
    const struct {
        glm::vec2 tap;
        int closed, skipped;
    } cases[] = {
        {AdStandIn::ClosePosition, 1, 0},
        {AdStandIn::SkipPosition, 0, 1},
        {{360, 640}, 0, 0},  // the cover: swallowed, the video runs on
    };
    // Something of the game's under the whole screen, that must hear nothing while the stand-in shows.
    auto* table = engine::GameObject::Create("Table");
    engine::PointerEvents::AddRaycaster("Table", 0, [table](glm::vec2) {
        return engine::PointerEvents::Hit{table, {}};
    });
    for (const auto& c : cases) {
        screen = {};
        Platform::ShowVideoAds();
        ASSERT_NE(host->StandIn(), nullptr);
        EXPECT_EQ(engine::PointerEvents::RaycastScreen(c.tap).object->transform()->Parent(),
                  host->StandIn()->transform());
        // The tap is only queued here; the frames after it carry it to the control.
        engine::Input::QueueTap(c.tap);
        Frames(3);
        EXPECT_EQ(screen.closed, c.closed) << c.tap.x;
        EXPECT_EQ(screen.skipped, c.skipped) << c.tap.x;
        // For the cover case the video closes during this wait, after the counts were checked.
        // That late reply is wiped when the next case resets the screen.
        Seconds(4);  // a swallowed tap leaves the video to run to its end
        EXPECT_EQ(host->StandIn(), nullptr);
        EXPECT_EQ(engine::PointerEvents::RaycastScreen(c.tap).object, table) << "taps reach the game again";
    }
}

TEST_F(DesktopHostTest, AScreenshotTakesTwoFramesAndAlwaysFinishes) {
    std::vector<std::string> steps;
    host->onToast = [&](const std::string& text, float) { steps.push_back("toast " + text); };
    Platform::Instance()->TakeScreenshot([&] { steps.push_back("start"); },
                                         [&](const std::string& path) { steps.push_back("finish " + path); });
    // The start callback has already run inside the call, before a single frame has passed.
    EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
    Frames(2);
    // The null renderer has no pixels: the routine still ends, with an empty path and a log line.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"start", "toast Wait a moment, we are taking a photo..", "finish "}));
}

TEST_F(DesktopHostTest, ToastsGoToTheHook) {
    std::vector<std::string> shown;
    host->onToast = [&](const std::string& text, float) { shown.push_back(text); };
    Platform::ToastShort("hello");
    // An empty text is still handed on to the hook, not dropped.
    Platform::ToastLong("");
    EXPECT_EQ(shown, (std::vector<std::string>{"hello", ""}));
}

}  // namespace

// A crash skips every destructor and stream flush: a forked child writes and aborts, the parent reads.
TEST_F(DesktopHostTest, AnalyticsLinesWrittenBeforeACrashAreAllInTheFile) {
    // The temporary folder exists before the child starts, so both processes use the same file.
    // The parent logs nothing itself, so every line it reads was written by the child.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 20; ++i) Platform::FlurryLogEventMap("Level", "Level_Win", std::to_string(i));
            std::abort();
        },
        "");
    const auto lines = AnalyticsLines();
    // Stops the test when lines are missing, because index 19 below would then be out of range.
    ASSERT_EQ(lines.size(), 20u) << "lines were still buffered when the process died";
    EXPECT_EQ(lines[19]["value"], "19");
}
