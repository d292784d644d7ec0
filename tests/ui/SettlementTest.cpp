// The win screen on its real template and the real effects layer, with a stand-in game controller and
// a recording host, the clock stepped frame by frame: the coins shown and paid, the progress bar and
// the chest's turn, the tripling video, and the two ways out under the cut transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/SettingViews.h"
#include "content/SettlementView.h"
#include "content/UiEffects.h"
#include "content/ViewKit.h"
#include "content/Views.h"
#include "engine/BackKey.h"
#include "engine/GameObject.h"
#include "engine/Store.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "platform/AudioManager.h"
#include "platform/Platform.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewFixture.h"
#include "ui/ChestView.h"
#include "ui/RateMenu.h"
#include "ui/SettlementMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

using UI::SettlementMenu;

// Plays whatever level the test says, and records the level set-ups asked of it.
class FakeGame : public IGameController {
public:
    int level = 1;
    bool old = false;
    struct Call {
        bool isOldLevel;
        int oldLevel;
        float time;
    };
    std::vector<Call> created;

    void CreateNewGame(bool isOldLevel, int oldLevel) override {
        created.push_back({isOldLevel, oldLevel, engine::Time::GameTime()});
        old = false;
        ++level;
    }
    int CurrentPlayLevel() const override { return level; }
    bool CurrentPlayOldLevel() const override { return old; }
};

class SettlementTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        IGameController::TestAds = false;
        UIFXManager::DebugKeys = false;
        ASSERT_TRUE(engine::Store::Open(dir / "settings.db"));
        ui = UIManager::BuildRoot();
        fx = UiEffects::Build(ui);
        SettlementView::Register();
        testsupport::RegisterView(UIInfo::HomePanel().Path);
        testsupport::RegisterView(UIInfo::GameMenu().Path);
        // A frame with no chest view in it: the results go on without the chest (a test that wants it
        // registers the real one), whatever an earlier test left registered.
        testsupport::RegisterView(UIInfo::ChestView().Path);
        IGameController::Install(&game);
        host = &UseRecordingHost();
        host->answers["internalIsVideoAdsReady"] = true;
        // The bridge hands a video's outcome to the open screen of that name, as the game wires it.
        Platform::SetViewFinder([this](std::string_view name) -> IVideoADCallBack* {
            UIData* entry = UIInfo::FindByName(name);
            return entry ? dynamic_cast<IVideoADCallBack*>(ui->GetOpenedView(*entry)) : nullptr;
        });
        AudioManager::Instance()->ClearRequests();
    }
    void TearDown() override {
        IGameController::Uninstall(&game);
        IGameController::TestAds = false;
        PlatformTest::TearDown();
        engine::Store::Close();
        DataManager::ResetForTests();
    }

    // Wins `level` (or replays it) and opens the screen as the finish flow does; steps through the
    // whole reveal unless told not to.
    SettlementMenu* Open(int level, bool replay = false, bool reveal = true) {
        game.level = level;
        game.old = replay;
        ui->ShowUIWithEnter(UIInfo::Settlement(), {}, {}, true);
        auto* view = dynamic_cast<SettlementMenu*>(UIInfo::Settlement().ViewInstance.Get());
        EXPECT_NE(view, nullptr) << "the template carries the settlement view";
        if (view && reveal) {
            StepUntil([view] { return view->RevealDone(); }, 10);
            EXPECT_TRUE(view->RevealDone());
        }
        return view;
    }
    template <class Pred>
    float StepUntil(Pred pred, float maxSeconds) {
        const float start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < maxSeconds) {
            Frames(1);
            if (pred()) return engine::Time::GameTime() - start;
        }
        return -1;
    }
    int Plays(SoundType type) const {
        int n = 0;
        for (const auto& r : AudioManager::Instance()->Requests())
            n += r.kind == AudioManager::Request::Kind::Play && r.type == type;
        return n;
    }
    std::vector<float> Sliders(SettlementMenu* view) const {
        std::vector<float> out;
        for (auto& s : view->LevelFinishProgresses) out.push_back(s ? s->Value() : -1.f);
        return out;
    }
    // A tap on the button as the pointer would deliver it (nothing when it is not interactable).
    static void Tap(engine::Button* b) { b->Press(); }

    testsupport::TempDir dir;
    UIManager* ui = nullptr;
    UIFXManager* fx = nullptr;
    FakeGame game;
    testsupport::RecordingHost* host = nullptr;
};

// ---- what the screen shows for the level won

TEST_F(SettlementTest, TheCoinTextShowsTheBaseRewardOfTheLevelsBand) {
    struct Case {
        int level;
        bool replay;
        const char* text;
    };
    for (const Case c : {Case{1, false, "+30"},
                         {30, false, "+30"},
                         {31, false, "+50"},
                         {70, false, "+50"},
                         {71, false, "+70"},
                         {100, false, "+70"},
                         {101, false, "+150"},
                         {300, false, "+150"},
                         {45, true, "+50"}}) {
        SettlementMenu* view = Open(c.level, c.replay);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GainPointText->text, c.text) << "level " << c.level;
        EXPECT_EQ(SettlementMenu::GetLevelBaseReward(c.level), LevelController::GetLevelBaseReward(c.level))
            << "the screen and the payment read one table";
        ui->CloseUI(UIInfo::Settlement(), {}, false);
        Frames(1);
    }
}

TEST_F(SettlementTest, TheProgressBarFillsTheLevelsSlotAndOnlyEveryFifthNewLevelBringsTheChest) {
    struct Case {
        int level;
        bool replay;
        std::vector<float> sliders;  // after the fill
        bool bar, chest;
    };
    const std::vector<Case> cases = {
        {10, false, {1, 1, 1, 1, 1}, true, true},  // the fifth slot fills and the chest follows
        {11, false, {1, 0, 0, 0, 0}, true, false},
        {13, false, {1, 1, 1, 0, 0}, true, false},
        {5, true, {}, false, false},  // a replay: no bar, no chest
    };
    for (const Case& c : cases) {
        AudioManager::Instance()->ClearRequests();
        SettlementMenu* view = Open(c.level, c.replay);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->hasPropsReward, c.chest) << "level " << c.level;
        EXPECT_EQ(view->ProgressGo->ActiveSelf(), c.bar) << "level " << c.level;
        // The same cached instance serves every case: nothing of the gift is left over for a replay.
        EXPECT_EQ(view->ChestGo->ActiveSelf(), c.bar) << "level " << c.level;
        EXPECT_EQ(view->FakeGiftGo->ActiveSelf(), c.bar) << "level " << c.level;
        if (c.bar) {
            EXPECT_EQ(Sliders(view), c.sliders) << "level " << c.level;
        }
        EXPECT_EQ(Plays(SoundType::ProgressUp), c.bar ? 1 : 0) << "level " << c.level;
        EXPECT_EQ(Plays(SoundType::ProgressFill), c.chest ? 1 : 0) << "level " << c.level;
        // The next button says whether the player moves on or goes back to the reached level.
        EXPECT_EQ(view->NextBtn->gameObject()->ActiveSelf(), !c.replay) << "level " << c.level;
        ui->CloseUI(UIInfo::Settlement(), {}, false);
        Frames(1);
    }
}

TEST_F(SettlementTest, TheRevealWaitsForTheChestAndPutsTheGiftBackBeforeItCloses) {
    ViewKit::RegisterViews({{&UIInfo::ChestView(), &Views::ChestView}});  // the real one, this time
    LevelController::LevelNum(11);
    SettlementMenu* view = Open(10, false, false);
    ASSERT_NE(view, nullptr);
    auto chest = [] { return dynamic_cast<UI::ChestView*>(UIInfo::ChestView().ViewInstance.Get()); };
    StepUntil([&] { return chest() && chest()->RevealDone(); }, 10);
    ASSERT_TRUE(chest() && chest()->RevealDone());
    // While the chest is open the gift is open at the centre and the reveal waits.
    EXPECT_FALSE(view->ChestGo->ActiveSelf());
    EXPECT_FALSE(view->FakeGiftGo->ActiveSelf());
    EXPECT_TRUE(view->GiftGo->ActiveSelf());
    Seconds(3);
    EXPECT_FALSE(view->VideoAdGo->ActiveSelf()) << "the results wait for the chest";

    chest()->OnGiveUpBtnClick();
    EXPECT_TRUE(view->ChestGo->ActiveSelf()) << "put back as the chest starts closing";
    const float closed = StepUntil([] { return !UIInfo::ChestView().ViewInstance; }, 2);
    ASSERT_GE(closed, 0);
    // Then the gift goes home (0.3 s) and the video is offered.
    const float offered = StepUntil([view] { return view->VideoAdGo->ActiveSelf(); }, 2);
    EXPECT_NEAR(offered, 0.3f, 1.5f / 60);
    StepUntil([view] { return view->RevealDone(); }, 5);
    EXPECT_TRUE(view->RevealDone());
}

TEST_F(SettlementTest, TheRevealShowsTheButtonsLastAndTheBackKeyDoesNothing) {
    SettlementMenu* view = Open(12, false, false);
    ASSERT_NE(view, nullptr);
    Frames(2);
    EXPECT_TRUE(view->BgGo->ActiveSelf());
    EXPECT_FALSE(view->TitleGo->ActiveSelf());
    EXPECT_FALSE(view->NextBtnGo->ActiveSelf());
    const float took = StepUntil([view] { return view->NextBtnGo->ActiveSelf(); }, 10);
    // 0.5 + 1 + 0.7 + 0.3 + 0.3 + 1 (the bar) + 1 (a video is ready) + 0.3
    EXPECT_NEAR(took, 5.1f, 0.05f);
    EXPECT_TRUE(view->HomeBtnGo->ActiveSelf());
    EXPECT_TRUE(view->VideoAdGo->ActiveSelf());
    EXPECT_EQ(Plays(SoundType::GameWin), 1);
    EXPECT_EQ(Plays(SoundType::ButtonShow), 3);

    ui->Back();
    Frames(5);
    EXPECT_EQ(UIInfo::Settlement().ViewInstance.Get(), view) << "the back key leaves the results open";
}

// ---- the tripling video

TEST_F(SettlementTest, TheVideoPaysTwiceTheBaseOnceAndTheTextCountsUpToThreeTimes) {
    SettlementMenu* view = Open(5);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->VideoAdBtn->interactable);
    Tap(view->VideoAdBtn.Get());
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 1);
    EXPECT_EQ(Platform::videoADType, VideoADType::TripleMoney);
    EXPECT_EQ(GamePoint::Point(), 0) << "nothing is paid before the video has been watched";

    Platform::Instance()->VideoAdsClosedCallBack("");
    EXPECT_EQ(GamePoint::Point(), 60) << "base 30 paid before the screen, the video adds 2 x 30";
    EXPECT_FALSE(view->VideoAdBtn->interactable);
    EXPECT_EQ(Plays(SoundType::CollectMoney), 1);
    EXPECT_EQ(view->GainPointText->text, "+30") << "the count waits for the first coin to land";

    StepUntil([view] { return view->GainPointText->text == "+90"; }, 3);
    EXPECT_EQ(view->GainPointText->text, "+90");
    EXPECT_FALSE(VibrateController::Requests().empty()) << "each landing coin buzzes lightly";

    // A duplicate reply from the host, or a tap on the spent button, pays nothing more.
    Platform::Instance()->VideoAdsClosedCallBack("");
    Tap(view->VideoAdBtn.Get());
    Seconds(1.5f);
    EXPECT_EQ(GamePoint::Point(), 60);
    EXPECT_EQ(CallsTo("internalShowVideoAds"), 1);
    EXPECT_EQ(view->GainPointText->text, "+90");
}

TEST_F(SettlementTest, ASkippedVideoPaysNothingAndKeepsTheOffer) {
    SettlementMenu* view = Open(31);
    ASSERT_NE(view, nullptr);
    Tap(view->VideoAdBtn.Get());
    Platform::Instance()->VideoAdsSkippedCallBack("");
    Seconds(2);
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_EQ(view->GainPointText->text, "+50");
    EXPECT_TRUE(view->VideoAdBtn->interactable) << "the offer stands while a video is ready";

    Tap(view->VideoAdBtn.Get());
    Platform::Instance()->VideoAdsClosedCallBack("");
    EXPECT_EQ(GamePoint::Point(), 100) << "a later watched video still triples";
}

TEST_F(SettlementTest, WithoutAVideoTheButtonIsDisabledAndReCheckedOnceASecond) {
    host->answers["internalIsVideoAdsReady"] = false;
    SettlementMenu* view = Open(7);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->VideoAdBtn->interactable);
    const int before = CallsTo("internalIsVideoAdsReady");
    Seconds(3.05f);
    const int checks = CallsTo("internalIsVideoAdsReady") - before;
    EXPECT_GE(checks, 2);
    EXPECT_LE(checks, 4) << "once a second, not once a frame";

    host->answers["internalIsVideoAdsReady"] = true;
    const float took = StepUntil([view] { return view->VideoAdBtn->interactable; }, 2);
    EXPECT_GE(took, 0.f) << "a video that becomes ready is offered";
    EXPECT_LE(took, 1.05f);
    const int settled = CallsTo("internalIsVideoAdsReady");
    Seconds(3);
    EXPECT_EQ(CallsTo("internalIsVideoAdsReady"), settled) << "no more checks once one is ready";
}

TEST_F(SettlementTest, TheVideoCoinsAreStoredTheMomentTheyArePaid) {
    SettlementMenu* view = Open(20);
    ASSERT_NE(view, nullptr);
    GamePoint::Point(30);  // the level's base, as the win paid it
    Tap(view->VideoAdBtn.Get());
    Platform::Instance()->VideoAdsClosedCallBack("");

    // As if the app were killed now: whatever reached the file is what the next start reads.
    const auto file = engine::Store::File();
    engine::Store::Close();
    ASSERT_TRUE(engine::Store::Open(file));
    EXPECT_EQ(engine::Store::GetInt("GamePoint", -1), 90);
}

// ---- leaving

TEST_F(SettlementTest, NextAndHomeSwapScreensOnlyOnceTheCutTransitionCoversThem) {
    for (bool toNext : {true, false}) {
        SCOPED_TRACE(toNext ? "next" : "home");
        game.created.clear();
        ui->ShowUIWithEnter(UIInfo::GameMenu());
        SettlementMenu* view = Open(12);
        ASSERT_NE(view, nullptr);
        const float tapped = engine::Time::GameTime();
        Tap(toNext ? view->NextBtn.Get() : view->HomeBtn.Get());
        Tap(toNext ? view->NextBtn.Get() : view->HomeBtn.Get());  // a second tap starts nothing more
        EXPECT_TRUE(ui->IsCutTo);

        Seconds(fx->CutToCoverTime() - 0.05f);
        EXPECT_TRUE(game.created.empty());
        EXPECT_NE(UIInfo::Settlement().ViewInstance.Get(), nullptr) << "still showing under the rising cover";
        EXPECT_EQ(UIInfo::HomePanel().ViewInstance.Get(), nullptr);

        StepUntil([] { return !UIInfo::Settlement().ViewInstance; }, 2);
        Frames(2);
        EXPECT_EQ(UIInfo::Settlement().ViewInstance.Get(), nullptr);
        EXPECT_TRUE(ui->IsCutTo) << "the swap happens while the screen is covered";
        if (toNext) {
            ASSERT_EQ(game.created.size(), 1u);
            EXPECT_FALSE(game.created[0].isOldLevel) << "the reached level, not a replay";
            EXPECT_GE(game.created[0].time - tapped, fx->CutToCoverTime() - 0.02f);
            EXPECT_NE(UIInfo::GameMenu().ViewInstance.Get(), nullptr) << "the level goes on in its menu";
            EXPECT_EQ(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
        } else {
            EXPECT_TRUE(game.created.empty());
            StepUntil([] { return !UIInfo::GameMenu().ViewInstance; }, 2);
            EXPECT_EQ(UIInfo::GameMenu().ViewInstance.Get(), nullptr);
            EXPECT_NE(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
        }
        StepUntil([this] { return !ui->IsCutTo; }, 3);
        if (UIInfo::HomePanel().ViewInstance) ui->CloseUI(UIInfo::HomePanel(), {}, false);
        if (UIInfo::GameMenu().ViewInstance) ui->CloseUI(UIInfo::GameMenu(), {}, false);
        Frames(2);
    }
}

TEST_F(SettlementTest, LeavingShowsAnInterstitialOnlyWhenTheAdvertRulesAllowIt) {
    host->answers["internalIsInterstitialAdsReady"] = true;
    // In order, on one clock: the spacing counts from the last interstitial shown.
    struct Case {
        int level;
        float waitBefore;  // seconds of play before the win
        int shown;         // interstitials shown by leaving
        const char* why;
    };
    for (const Case c : {Case{1, 40, 0, "never while the reached level is 2 or less"},
                         {12, 0, 1, "beyond level 2, 30 s after the start"},
                         {13, 5, 0, "within 30 s of the last one"},
                         {14, 30, 1, "30 s later again"}}) {
        SCOPED_TRACE(c.why);
        LevelController::LevelNum(c.level + 1);  // the win has advanced the reached level
        Seconds(c.waitBefore);
        SettlementMenu* view = Open(c.level);
        ASSERT_NE(view, nullptr);
        const int before = CallsTo("internalShowAdsInterstitial");
        Tap(view->NextBtn.Get());
        StepUntil([this] { return !ui->IsCutTo; }, 4);
        EXPECT_EQ(CallsTo("internalShowAdsInterstitial") - before, c.shown);
    }
}

TEST_F(SettlementTest, OnAListedLevelTheRatingWaitsForItsAnswerAndReplacesTheInterstitial) {
    SettingViews::Register();
    host->answers["internalIsInterstitialAdsReady"] = true;
    struct Case {
        const char* answer;  // the rating pop-up's button
        int ratings;
    };
    for (const Case c : {Case{"NotNowBtn", 0}, Case{"SubmitBtn", 1}}) {
        SCOPED_TRACE(c.answer);
        LevelController::LevelNum(9);
        Seconds(40);  // an interstitial would be due
        SettlementMenu* view = Open(8);
        ASSERT_NE(view, nullptr);
        game.created.clear();
        Tap(view->NextBtn.Get());
        Seconds(1);
        auto* rate = dynamic_cast<UI::RateMenu*>(UIInfo::Rate().ViewInstance.Get());
        ASSERT_NE(rate, nullptr) << "level 8 asks for a rating";
        EXPECT_FALSE(ui->IsCutTo) << "the screen waits for the answer";
        EXPECT_TRUE(game.created.empty());
        rate->StarSlider->SetValue(1);
        const int before = CallsTo("internalShowAdsInterstitial");
        for (auto* b : rate->gameObject()->GetComponentsInChildren<engine::Button>())
            if (b->gameObject()->Name() == c.answer) Tap(b);
        StepUntil([this] { return !ui->IsCutTo && !game.created.empty(); }, 4);
        EXPECT_EQ(UIInfo::Rate().ViewInstance.Get(), nullptr);
        EXPECT_EQ(game.created.size(), 1u) << "the way on continues once the pop-up has closed";
        EXPECT_EQ(CallsTo("internalRating"), c.ratings);
        EXPECT_EQ(CallsTo("internalShowAdsInterstitial"), before) << "no interstitial after a rating";
    }
    // Rated with five stars: the next listed level asks no more.
    SettlementMenu* view = Open(13);
    ASSERT_NE(view, nullptr);
    Tap(view->NextBtn.Get());
    Seconds(1);
    EXPECT_EQ(UIInfo::Rate().ViewInstance.Get(), nullptr);
}

TEST(SettlementRateRule, TheRatingIsAskedAfterTheListedNewLevelsUntilThePlayerHasRated) {
    struct Case {
        int level;
        bool replay, rated, ask;
    };
    for (const Case c : {Case{3, false, false, true},
                         {8, false, false, true},
                         {23, false, false, true},
                         {4, false, false, false},
                         {28, false, false, false},
                         {3, true, false, false},
                         {13, false, true, false}})
        EXPECT_EQ(SettlementMenu::NeedPopRateMenu(c.level, c.replay, c.rated), c.ask)
            << "level " << c.level << (c.replay ? " replayed" : "") << (c.rated ? " rated" : "");
}

}  // namespace
