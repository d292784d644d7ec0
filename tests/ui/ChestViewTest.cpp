// The chest of props over the results, on its real template, the real effects layer and the in-level
// menu, with a recording host: the bundle table, the video that grants it and flies it to the prop
// buttons, turning it down, and the replies a host may send twice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "platform/Platform.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/PlayHarness.h"
#include "ui/ChestView.h"
#include "ui/GameMenu.h"
#include "ui/PropUnlockFX.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

using UI::ChestView;
using Bundle = ChestView::Bundle;

// Plays the chest pop-up frame by frame, with the buttons and the host's replies driven by hand. A
// test opens it through Open, or through OpenRevealed when the buttons must be there, then presses
// a button or sends a reply through Platform. The outcome is read from three places: the stock in
// PropsData, the order of entries in events, and the number of flights in the air. Reached level,
// stock, test switch and stage are static, so the fixture sets or resets them around each test.
// The controller here starts no game and reports level 10 as played, which keeps it apart from the
// reached level.
class NoGame : public IGameController {
public:
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return 10; }
    bool CurrentPlayOldLevel() const override { return false; }
};

class ChestViewTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        IGameController::TestAds = false;
        host = &UseRecordingHost();
        // A video is ready by default; a test that wants none must change this answer before it
        // opens the chest.
        host->answers["internalIsVideoAdsReady"] = true;
        table = std::make_unique<testsupport::PlayHarness>();
        ui = UIManager::BuildRoot();
        UiEffects::Build(ui);
        // This is how a video reply finds its receiver. An unknown name gives nullptr, and so does
        // a view that is not open, because dynamic_cast of a null pointer is null; a reply that
        // comes after the chest has closed then has nobody to reach.
        Platform::SetViewFinder([](std::string_view name) -> IVideoADCallBack* {
            UIData* data = UIInfo::FindByName(name);
            return data ? dynamic_cast<IVideoADCallBack*>(data->ViewInstance.Get()) : nullptr;
        });
        IGameController::Install(&game);
        // Up to level 30 the draw does not matter and the bundle is 2 undo and 1 shuffle, so tests
        // that stay at 11 can expect exact counts without seeding the generator.
        LevelController::LevelNum(11);  // level 10 was just won
    }
    // The controller is uninstalled while the member it points to still exists. The switch and the
    // stage are put back because they are static and would carry over into the next test.
    void TearDown() override {
        IGameController::Uninstall(&game);
        IGameController::TestAds = false;
        Game::gameStage = GameStage::Ready;
        table.reset();
        PlatformTest::TearDown();
        DataManager::ResetForTests();
    }

    // Opens the chest as the results do, with callbacks that write down when they ran.
    ChestView* Open() {
        // The callbacks are attached while the view is being entered, before anything can close
        // it. The assertion inside the lambda leaves only the lambda, so callers check the
        // returned pointer themselves.
        ui->ShowUIWithEnter(UIInfo::ChestView(), [this](UI::BaseView* view, const std::any&) {
            auto* chest = dynamic_cast<ChestView*>(view);
            ASSERT_NE(chest, nullptr);
            chest->SetBeforeClosedAction([this] {
                // Each entry also records whether the view instance still existed. A proper
                // closing therefore reads "before (open)" and then "closed (gone)", which checks
                // the order and the moment of both calls at once.
                events.push_back(UIInfo::ChestView().ViewInstance ? "before (open)" : "before (closed)");
            });
            chest->SetOnClosedAction([this] {
                events.push_back(UIInfo::ChestView().ViewInstance ? "closed (open)" : "closed (gone)");
            });
        });
        return Chest();
    }
    ChestView* OpenRevealed() {
        ChestView* chest = Open();
        EXPECT_NE(chest, nullptr);
        // At most 360 frames, 6 seconds at 60 a second, so a reveal that never finishes fails the
        // test instead of hanging it. The null check is needed because EXPECT_NE does not stop the
        // function.
        for (int i = 0; i < 60 * 6 && chest && !chest->RevealDone(); ++i) Frames(1);
        EXPECT_TRUE(chest && chest->RevealDone());
        return chest;
    }
    static ChestView* Chest() { return dynamic_cast<ChestView*>(UIInfo::ChestView().ViewInstance.Get()); }
    UI::GameMenu* OpenMenu() {
        ui->ShowUIWithEnter(UIInfo::GameMenu());
        Frames(30);
        return dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
    }
    static engine::Button* ButtonOf(UI::BaseView* view, const std::string& name) {
        for (auto* b : view->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->Name() == name) return b;
        return nullptr;
    }
    // Counts only effects active in the hierarchy; one that exists but is switched off adds 0.
    static int FlightsInAir() {
        int n = 0;
        for (auto* f : engine::GameObject::FindObjectsOfType<PropUnlockFX>())
            n += f->gameObject()->ActiveInHierarchy();
        return n;
    }

    NoGame game;
    testsupport::RecordingHost* host = nullptr;
    std::unique_ptr<testsupport::PlayHarness> table;
    UIManager* ui = nullptr;
    std::vector<std::string> events;
};

// ---- the bundle

TEST_F(ChestViewTest, TheBundleFollowsTheLevelReachedAndTheDrawAtItsBoundaries) {
    // Cases sit on both sides of each limit, and the limits belong to the lower part: at level 96
    // a draw of 0.5 still gives 5+2, while 0.5001 gives 8+1. At level 30 draws of 0 and 1 give the
    // same bundle.
    const struct {
        int level;
        float r;
        Bundle bundle;
    } cases[] = {
        {1, 0.9f, {2, 1}},  {30, 0.f, {2, 1}},     {30, 1.f, {2, 1}},   {31, 0.f, {3, 1}},
        {31, 0.7f, {3, 1}}, {31, 0.7001f, {2, 2}}, {95, 1.f, {2, 2}},   {96, 0.f, {5, 2}},
        {96, 0.5f, {5, 2}}, {96, 0.5001f, {8, 1}}, {96, 0.75f, {8, 1}}, {96, 0.7501f, {3, 3}},
        {300, 1.f, {3, 3}},
    };
    for (const auto& c : cases) {
        const Bundle b = ChestView::DrawBundle(c.level, c.r);
        EXPECT_EQ(b, c.bundle) << "level " << c.level << " r " << c.r << ": " << b.retract << "+"
                               << b.shuffle;
    }
}

TEST_F(ChestViewTest, EachOpeningDrawsForTheReachedLevelAndShowsTheCounts) {
    // The reached level, not the one played (a stand-in that says 10): at 96 the draw decides.
    for (int level : {31, 96}) {
        LevelController::LevelNum(level);
        // The first value after the seed is taken to work out the expected bundle, then the same
        // seed is set again so the chest draws that value too. This holds as long as the bundle is
        // the first thing drawn after seeding.
        engine::Random::Seed(7);
        const Bundle expected = ChestView::DrawBundle(level, engine::Random::Value());
        engine::Random::Seed(7);
        ChestView* chest = OpenRevealed();
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->retractPropCount, expected.retract) << level;
        EXPECT_EQ(chest->shufflePropCount, expected.shuffle) << level;
        EXPECT_EQ(chest->Prop1CountText->text, "x" + std::to_string(expected.retract)) << level;
        EXPECT_EQ(chest->Prop2CountText->text, "x" + std::to_string(expected.shuffle)) << level;
        // Closed before the next level, so that the next opening makes a draw of its own.
        ui->CloseUI(UIInfo::ChestView(), {}, false);
        Frames(1);
    }
}

// ---- the reveal and the video offer

TEST_F(ChestViewTest, TheRevealShowsTheChestThenTheBundlesThenTheTwoButtons) {
    ChestView* chest = Open();
    ASSERT_NE(chest, nullptr);
    const float start = engine::Time::GameTime();
    // Steps frames until the object is active and returns the time since the opening. After 6
    // seconds it gives up, and the late time then fails the comparison.
    auto shownAt = [&](const engine::Ref<engine::GameObject>& go) {
        while (!go->ActiveSelf() && engine::Time::GameTime() - start < 6) Frames(1);
        return engine::Time::GameTime() - start;
    };
    // Each object appears at its step (times from the opening, one frame's tolerance).
    const struct {
        const engine::Ref<engine::GameObject>* go;
        float at;
    } steps[] = {{&chest->BgGo, 0},       {&chest->ChestOpenPsGo, 1.2f}, {&chest->Prop1Go, 1.7f},
                 {&chest->Prop2Go, 1.9f}, {&chest->VideoAdGo, 2.4f},     {&chest->NoThanksGo, 3.4f}};
    // The steps must stay in order of time, because the clock only moves forward: with Prop2Go
    // asked first, Prop1Go would read about 1.9 instead of 1.7.
    for (const auto& s : steps) EXPECT_NEAR(shownAt(*s.go), s.at, 1.5f / 60) << (*s.go)->Name();
    EXPECT_TRUE(chest->VideoAdBtn->interactable);
}

TEST_F(ChestViewTest, WithoutAVideoTheButtonIsDisabledTheGiveUpComesSoonerAndTheOfferIsCheckedOnceASecond) {
    host->answers["internalIsVideoAdsReady"] = false;
    ChestView* chest = Open();
    ASSERT_NE(chest, nullptr);
    while (!chest->VideoAdGo->ActiveSelf()) Frames(1);
    const float shown = engine::Time::GameTime();
    EXPECT_FALSE(chest->VideoAdBtn->interactable);
    while (!chest->NoThanksGo->ActiveSelf()) Frames(1);
    // With a video ready the same gap is 1 second, from 2.4 to 3.4.
    EXPECT_NEAR(engine::Time::GameTime() - shown, 0.5f, 1.5f / 60);
    const int asked = CallsTo("internalIsVideoAdsReady");
    // Two checks fit into 2.05 seconds; the extra 0.05 keeps the second one from falling just
    // outside the wait.
    Seconds(2.05f);
    EXPECT_EQ(CallsTo("internalIsVideoAdsReady") - asked, 2) << "once a second";
    host->answers["internalIsVideoAdsReady"] = true;
    Seconds(1.05f);
    EXPECT_TRUE(chest->VideoAdBtn->interactable);
    const int settled = CallsTo("internalIsVideoAdsReady");
    Seconds(2);
    EXPECT_EQ(CallsTo("internalIsVideoAdsReady"), settled) << "no more checks once a video is there";
}

// ---- granting and turning down

TEST_F(ChestViewTest, TurningTheChestDownGrantsNothingAndRunsTheCallbacksInOrder) {
    // A stock of 1 rather than 0 would show a prop taken away as well as one granted.
    PropsData::RetractCount(1);
    PropsData::ShuffleCount(1);
    ChestView* chest = OpenRevealed();
    ASSERT_NE(chest, nullptr);
    ButtonOf(chest, "NoThanksBtn")->Press();
    ButtonOf(chest, "NoThanksBtn")->Press();  // a second tap while it closes
    Seconds(1);
    EXPECT_FALSE(UIInfo::ChestView().ViewInstance);
    EXPECT_EQ(events, (std::vector<std::string>{"before (open)", "closed (gone)"}));
    EXPECT_EQ(PropsData::RetractCount(), 1);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 0);
    EXPECT_EQ(FlightsInAir(), 0);
    // A late reply for a video never watched finds no chest to pay.
    Platform::Instance()->VideoAdsClosedCallBack("");
    // Replies are handled at the start of a frame, so without stepping the check below would pass
    // before the reply had been looked at.
    Frames(2);
    EXPECT_EQ(PropsData::RetractCount(), 1);
}

TEST_F(ChestViewTest, TheVideoGrantsBothBundlesBeforeThePropsFlyAndEachLandingRefreshesItsButton) {
    // Different starting stocks keep the sums apart: 1 + 2 gives 3 undo, 0 + 1 gives 1 shuffle.
    PropsData::RetractCount(1);
    PropsData::ShuffleCount(0);
    UI::GameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ChestView* chest = OpenRevealed();
    ASSERT_NE(chest, nullptr);  // level 11 reached: 2 undo and 1 shuffle
    chest->VideoAdBtn->Press();
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 1);
    EXPECT_EQ(PropsData::RetractCount(), 1) << "nothing before the video has been watched";
    Platform::Instance()->VideoAdsClosedCallBack("");
    Frames(1);  // the reply arrives at the start of a frame
    EXPECT_EQ(PropsData::RetractCount(), 3);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
    EXPECT_EQ(FlightsInAir(), 0) << "granted first, flown after";
    EXPECT_FALSE(chest->VideoAdBtn->interactable);
    EXPECT_TRUE(events.empty());

    // The undo prop leaves 0.37 s after the grant, the shuffle prop 0.57 s after that.
    int most = 0;
    // Negative means no flight seen yet; if none ever starts, the value stays -1 and the
    // comparison below fails.
    float firstFlight = -1;
    const float granted = engine::Time::GameTime();
    while (UIInfo::ChestView().ViewInstance && engine::Time::GameTime() - granted < 5) {
        Frames(1);
        const int n = FlightsInAir();
        if (n > 0 && firstFlight < 0) firstFlight = engine::Time::GameTime() - granted;
        // The second prop leaves about 0.94 seconds after the grant, so a peak of 2 means the
        // first was still active 0.57 seconds into its flight.
        most = std::max(most, n);
    }
    EXPECT_NEAR(firstFlight, 0.37f, 2.f / 60);
    EXPECT_EQ(most, 2) << "both props in the air together";
    EXPECT_EQ(events, (std::vector<std::string>{"before (open)", "closed (gone)"}));
    Seconds(1);
    EXPECT_EQ(menu->RetractCountText->text, "3");
    EXPECT_EQ(menu->ShuffleCountText->text, "1");
    EXPECT_EQ(PropsData::RetractCount(), 3) << "the landings grant nothing more";
}

TEST_F(ChestViewTest, ASecondVideoClosedReplyForTheSameChestGrantsNothingMore) {
    ChestView* chest = OpenRevealed();
    ASSERT_NE(chest, nullptr);
    chest->VideoAdBtn->Press();
    Platform::Instance()->VideoAdsClosedCallBack("");
    Platform::Instance()->VideoAdsClosedCallBack("");  // the same reply twice in one frame
    Frames(1);
    Platform::Instance()->VideoAdsClosedCallBack("");  // and once more while the props fly
    Frames(1);
    // Called directly, past the button and the platform, so the view itself has to refuse a
    // repeat.
    chest->OnVideoADClosed();
    chest->OnVideoAdBtnClick();
    // Exactly one bundle; a second grant would show 4 and 2.
    EXPECT_EQ(PropsData::RetractCount(), 2);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 1) << "no second video once the bundle is granted";
    Seconds(3);
    EXPECT_EQ(events, (std::vector<std::string>{"before (open)", "closed (gone)"})) << "closed once";
}

TEST_F(ChestViewTest, WithTheTestSwitchTheVideoButtonGrantsAtOnce) {
    IGameController::TestAds = true;
    ChestView* chest = OpenRevealed();
    ASSERT_NE(chest, nullptr);
    chest->VideoAdBtn->Press();
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 0);
    // No frame is stepped after the press, so the grant has to happen inside the click itself.
    EXPECT_EQ(PropsData::RetractCount(), 2);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
}

}  // namespace
