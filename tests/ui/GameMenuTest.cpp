// The in-level menu and its pop-ups on the real table and the real templates, taps through the
// buttons, the clock stepped frame by frame; a stand-in game controller records set-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameViews.h"
#include "content/UiEffects.h"
#include "content/Views.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "platform/AdsController.h"
#include "progress/Game.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/PlayHarness.h"
#include "ui/ADSweepLight.h"
#include "ui/GameMenu.h"
#include "ui/GameOptionPop.h"
#include "ui/GamePropsPop.h"
#include "ui/GuideInfoPop.h"
#include "ui/PropUnlockFX.h"
#include "ui/PropUnlockView.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Pack;

// Sets a level up as the game controller does: the table, the allowance, the menu, the stage.
class StandInController : public IGameController {
public:
    // Borrowed from the fixture, which owns the harness and sets this before installing the
    // controller. CreateNewGame uses it without a null check, so no set-up may run before then.
    testsupport::PlayHarness* table = nullptr;
    int level = 2;
    bool replay = false;
    // Counts set-ups, the first one included, so a test tells a restart that went through from one
    // that was refused by comparing this number before and after the tap.
    int setUps = 0;

    // The level changes here only for a replay. For an ordinary start oldLevel is ignored and the
    // level stays as StartLevel left it, which is also what a restart of a fresh level relies on.
    void CreateNewGame(bool isOldLevel, int oldLevel) override {
        ++setUps;
        replay = isOldLevel;
        if (isOldLevel) level = oldLevel;
        PropsData::InitAndBottleLimit();
        if (auto* menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()))
            menu->OnNewLevelInit();
        // Two mixed bottles and an empty third. The empty one is where MakeAMove pours, and it is
        // why every fresh level here starts with a table count of 3.
        table->LoadTable({Pack({1, 2}), Pack({2, 1}), 0});
        // Entering the play stage comes last, once allowance, menu and table are in place. Outside
        // that stage the menu's buttons do nothing.
        Game::Stage_EnterPlay();
    }
    int CurrentPlayLevel() const override { return level; }
    bool CurrentPlayOldLevel() const override { return replay; }
};

class GameMenuTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        IGameController::TestAds = false;
        host = &UseRecordingHost();
        // Both kinds of ad start out ready, so a test in which an ad does not show has to supply
        // the reason itself, by level, elapsed time or by turning an answer off.
        host->answers["internalIsVideoAdsReady"] = true;
        host->answers["internalIsInterstitialAdsReady"] = true;
        table = std::make_unique<testsupport::PlayHarness>();
        ui = UIManager::BuildRoot();
        fx = UiEffects::Build(ui);
        ads = AdsController::Instance();
        // Video replies reach the open screen of their reward.
        Platform::SetViewFinder([](std::string_view name) -> IVideoADCallBack* {
            // The name leads to the screen's data and from there to its open view. An unknown
            // name, a closed screen or a view that takes no video replies all end in null.
            UIData* data = UIInfo::FindByName(name);
            return data ? dynamic_cast<IVideoADCallBack*>(data->ViewInstance.Get()) : nullptr;
        });
        controller.table = table.get();
        IGameController::Install(&controller);
        LevelController::LevelNum(2);
        // The allowance starts at nothing, so an extra bottle can only be offered after a set-up
        // has run InitAndBottleLimit.
        PropsData::CanUseAddBottleCount = 0;
    }
    void TearDown() override {
        // The controller and the stage are taken back before the table goes, so nothing can reach
        // the controller's table pointer through the installed instance once the harness is
        // destroyed.
        IGameController::Uninstall(&controller);
        IGameController::TestAds = false;
        Game::gameStage = GameStage::Ready;
        table.reset();
        PlatformTest::TearDown();
        DataManager::ResetForTests();
    }

    // Opens the menu as a level start does and lets its enter animation end.
    UI::GameMenu* StartLevel(int level, bool replay = false) {
        // This is the level being played. The level the player has reached is
        // LevelController::LevelNum, which SetUp puts at 2; tests on interstitials and
        // introductions set that one separately.
        controller.level = level;
        controller.replay = replay;
        // The menu has to be open before the set-up, because CreateNewGame looks for its view
        // instance and skips OnNewLevelInit when there is none.
        ui->ShowUIWithEnter(UIInfo::GameMenu());
        controller.CreateNewGame(replay, level);
        Frames(30);
        return Menu();
    }
    UI::GameMenu* Menu() { return dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()); }
    UI::GamePropsPop* Props() {
        return dynamic_cast<UI::GamePropsPop*>(UIInfo::GameProps().ViewInstance.Get());
    }
    UI::PropUnlockView* Unlock() {
        return dynamic_cast<UI::PropUnlockView*>(UIInfo::PropUnlock().ViewInstance.Get());
    }

    // A tap on a button through its listeners, then a frame.
    void Press(engine::Button* b) {
        // A fatal assertion in a helper returns from the helper only. A null button is reported
        // and not pressed, but the calling test carries on.
        ASSERT_NE(b, nullptr);
        b->Press();
        Frames(1);
    }
    void Press(const engine::Ref<engine::Button>& b) { Press(b.Get()); }
    // The named button of a view's template.
    engine::Button* ButtonOf(UI::BaseView* view, const std::string& name) {
        // Passing true takes in inactive buttons as well, so a lookup by name does not depend on
        // what the view shows at the moment.
        for (auto* b : view->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->Name() == name) return b;
        return nullptr;
    }
    // Taps the guide pop-up's speech box whenever it takes a tap, until the pop-up has closed.
    void AnswerGuide() {
        // At most 900 rounds of two frames, so a lesson that never ends fails at the assertion
        // below instead of hanging the run.
        for (int i = 0; i < 900 && UIInfo::GuidePop().ViewInstance; ++i) {
            // The view is fetched anew each round, since the frames stepped in the last round may
            // have closed it.
            auto* pop = dynamic_cast<UI::GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get());
            if (pop && !pop->banOp && pop->Interactable)
                engine::Input::QueueTap(ui->GetScreenPos(pop->GuideRect) + glm::vec2(0, 120));
            Frames(2);
        }
        ASSERT_FALSE(UIInfo::GuidePop().ViewInstance) << "the lesson did not close";
    }
    int HostCalls(const std::string& method) const { return CallsTo(method); }
    // Analytics events sent with that name (the map's second value).
    int Events(const std::string& name) const {
        int n = 0;
        // The argument count is tested before the name is read, so args[1] is only touched on a
        // three-argument call. It must then hold a string, or std::get throws.
        for (const auto& c : calls)
            if (c.method == "flurryLogEventMap" && c.args.size() == 3 &&
                std::get<std::string>(c.args[1]) == name)
                ++n;
        return n;
    }
    // One pour from bottle 0 into the empty bottle 2, settled.
    void MakeAMove() {
        // Needs a table with no recorded moves, as the count must end at exactly 1. Settling
        // matters too: callers go on to undo or restart and want no pour still in flight.
        table->TapBottle(0);
        table->TapBottle(2);
        ASSERT_TRUE(table->Settle());
        ASSERT_EQ(table->history->OpCount(), 1);
    }

    testsupport::RecordingHost* host = nullptr;
    // Owned here and lent to the controller as a raw pointer. TearDown destroys it before the
    // platform fixture is taken down.
    std::unique_ptr<testsupport::PlayHarness> table;
    UIManager* ui = nullptr;
    UIFXManager* fx = nullptr;
    AdsController* ads = nullptr;
    StandInController controller;
};

// ---- stage gating

TEST_F(GameMenuTest, ButtonsDoNothingOutsideThePlayStage) {
    PropsData::RetractUnlock(true);
    PropsData::ShuffleUnlock(true);
    UI::GameMenu* menu = StartLevel(4);
    // With a move made, undo has something to take back and restart has something to restart.
    // Without it both would be refused anyway and the unchanged counts below would say nothing
    // about the stage.
    MakeAMove();
    for (GameStage stage : {GameStage::Ready, GameStage::Settlement}) {
        SCOPED_TRACE(static_cast<int>(stage));
        Game::gameStage = stage;
        // Taken afresh for each stage, so each pass is judged only by what its own taps changed.
        const int setUps = controller.setUps, bottles = table->Count();
        Press(ButtonOf(menu, "RestartBtn"));
        Press(menu->RetractBtn);
        Press(menu->ShuffleBtn);
        Press(menu->AddBottleBtn);
        Press(ButtonOf(menu, "OptionBtn"));
        ui->Back();
        // Time for a pop-up to come up, had one of the taps asked for it, before its absence is
        // checked.
        Frames(30);
        EXPECT_EQ(controller.setUps, setUps);
        EXPECT_EQ(table->Count(), bottles);
        EXPECT_EQ(table->history->OpCount(), 1);
        EXPECT_EQ(UIInfo::GameProps().ViewInstance.Get(), nullptr);
        EXPECT_EQ(UIInfo::GameOption().ViewInstance.Get(), nullptr);
    }
    // Back in play the options open, once, however often they are asked for.
    Game::gameStage = GameStage::Play;
    Press(ButtonOf(menu, "OptionBtn"));
    Press(ButtonOf(menu, "OptionBtn"));
    Frames(30);
    ASSERT_NE(UIInfo::GameOption().ViewInstance.Get(), nullptr);
    // The menu and one options pop-up. A second copy from the second tap would make three.
    EXPECT_EQ(ui->ViewList().size(), 2u);
    ui->Back();
    Frames(30);
    EXPECT_EQ(UIInfo::GameOption().ViewInstance.Get(), nullptr);
}

// ---- undo and shuffle buttons

TEST_F(GameMenuTest, APropWithoutStockOffersItForCoinsOrAVideo) {
    PropsData::RetractUnlock(true);
    // One coin short of the undo's price of 100, so the buy button must be off while the video
    // stays on offer.
    GamePoint::Point(99);
    UI::GameMenu* menu = StartLevel(4);
    EXPECT_EQ(menu->RetractCountText->text, "+");
    EXPECT_TRUE(menu->RetractBtn->interactable);
    EXPECT_FALSE(menu->ShuffleBtn->interactable);  // not yet introduced

    Press(menu->RetractBtn);
    Frames(30);
    UI::GamePropsPop* pop = Props();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->CurrentShowProp, PropType::Retract);
    EXPECT_EQ(pop->BuyMoneyText->text, "100");
    EXPECT_EQ(pop->BuyMoneyDisableText->text, "100");
    EXPECT_EQ(pop->BuyCountText->text, "x1");
    EXPECT_EQ(pop->VideoCountText->text, "x2");
    EXPECT_FALSE(pop->BuyPropBtn->interactable);
    EXPECT_TRUE(pop->BuyDisableGo->ActiveSelf());
    EXPECT_TRUE(pop->VideoPropBtn->interactable);
    EXPECT_EQ(Events("Ads_Withdraw"), 1);

    // The shuffle offer shows its own price and amounts, and a later opening without a prop keeps it.
    pop->CloseUI();
    Frames(30);
    // Opened directly with the prop as its parameter, since the menu's own shuffle button is still
    // off in this test.
    ui->ShowUIWithEnter(UIInfo::GameProps(), {}, std::any(PropType::Shuffle));
    Frames(30);
    EXPECT_EQ(Props()->BuyMoneyText->text, "300");
    EXPECT_EQ(Props()->VideoCountText->text, "x1");
    Props()->CloseUI();
    Frames(30);
    // No prop is passed this time, so the pop-up has to fall back on the one it showed last, the
    // shuffle.
    ui->ShowUIWithEnter(UIInfo::GameProps());
    Frames(30);
    EXPECT_EQ(Props()->CurrentShowProp, PropType::Shuffle);
}

// The stock goes down only when the table accepts the action. Undo runs 2, refused 2, used 1,
// banned 1; shuffle runs 1, refused 1, used 0, and at 0 its label turns to a plus sign.
TEST_F(GameMenuTest, OnlyAnActingPropIsSpent) {
    PropsData::RetractUnlock(true);
    PropsData::RetractCount(2);
    PropsData::ShuffleUnlock(true);
    PropsData::ShuffleCount(1);
    UI::GameMenu* menu = StartLevel(6);
    EXPECT_EQ(menu->RetractCountText->text, "2");

    // Nothing to undo and nothing lifted: the table refuses, nothing is spent.
    Press(menu->RetractBtn);
    Press(menu->ShuffleBtn);
    EXPECT_EQ(PropsData::RetractCount(), 2);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
    EXPECT_EQ(UIInfo::GameProps().ViewInstance.Get(), nullptr);

    MakeAMove();
    Press(menu->RetractBtn);
    // The stock drops at the tap, before the undo has finished moving; the table is only settled
    // further down.
    EXPECT_EQ(PropsData::RetractCount(), 1);
    EXPECT_EQ(menu->RetractCountText->text, "1");
    // Either event name will do, but just one event may be sent. Both together would add up to 2.
    EXPECT_EQ(Events("UseRetract") + Events("PropsUse"), 1);
    // A second tap while the undo flies is banned.
    Press(menu->RetractBtn);
    EXPECT_EQ(PropsData::RetractCount(), 1);
    ASSERT_TRUE(table->Settle());
    EXPECT_EQ(table->history->OpCount(), 0);

    // A lifted bottle is what the shuffle needs to act on. The same tap on the button was refused
    // above with nothing lifted.
    table->TapBottle(0);
    Press(menu->ShuffleBtn);
    EXPECT_EQ(PropsData::ShuffleCount(), 0);
    EXPECT_EQ(menu->ShuffleCountText->text, "+");
}

// The same button is pressed twice under one ban. The first press leaves the stock at 1;
// GuideClickRetractBtn then opens the way for the next, which takes it to 0 and clears both the
// permission and the finger.
TEST_F(GameMenuTest, ATutorialsButtonIsLetThroughABan) {
    PropsData::RetractUnlock(true);
    PropsData::RetractCount(1);
    UI::GameMenu* menu = StartLevel(4);
    MakeAMove();
    // Set by hand and left on to the end of the test, so only the guide's permission can explain
    // the second press working.
    table->play->BanOperation = true;
    Press(menu->RetractBtn);
    EXPECT_EQ(PropsData::RetractCount(), 1);
    menu->GuideClickRetractBtn();
    EXPECT_TRUE(menu->GuideRetractFinger->ActiveSelf());
    Press(menu->RetractBtn);
    EXPECT_EQ(PropsData::RetractCount(), 0);
    EXPECT_FALSE(menu->canClickRetractBtn);
    EXPECT_FALSE(menu->GuideRetractFinger->ActiveSelf());
}

// ---- the prop pop-up

TEST_F(GameMenuTest, APurchaseSpendsCoinsAndFliesThePropToItsButton) {
    PropsData::RetractUnlock(true);
    // Enough for one undo at 100 and not for two: 150 leaves 50, which is what switches the buy
    // button off again while the pop-up is still open.
    GamePoint::Point(150);
    UI::GameMenu* menu = StartLevel(4);
    Press(menu->RetractBtn);
    Frames(30);
    UI::GamePropsPop* pop = Props();
    ASSERT_NE(pop, nullptr);
    Press(pop->BuyPropBtn);
    EXPECT_EQ(GamePoint::Point(), 50);
    EXPECT_EQ(PropsData::RetractCount(), 1);
    EXPECT_FALSE(pop->BuyPropBtn->interactable);                 // 50 left: not enough for another
    EXPECT_NE(UIInfo::GameProps().ViewInstance.Get(), nullptr);  // stays open
    EXPECT_EQ(menu->RetractCountText->text, "+");                // until the prop lands
    // The stored count is already 1 by now; only the button's label waits for the flight. The
    // extra tenth of a second lets the landing frame run.
    Seconds(UI::GamePropsPop::FlyDuration + 0.1f);
    EXPECT_EQ(menu->RetractCountText->text, "1");
}

TEST_F(GameMenuTest, AFailedPurchaseFliesNothing) {
    PropsData::RetractUnlock(true);
    GamePoint::Point(40);
    UI::GameMenu* menu = StartLevel(4);
    Press(menu->RetractBtn);
    Frames(30);
    // Adds up active flights over all the frames watched, so one that starts and ends inside the
    // loop is still counted.
    int flights = 0;
    // Whatever reaches the handler (a stale enabled button, a script), no coins means no prop.
    Props()->OnBuyPropBtnClick();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        for (auto* f : engine::GameObject::FindObjectsOfType<PropUnlockFX>())
            flights += f->gameObject()->ActiveInHierarchy();
    }
    EXPECT_EQ(flights, 0);
    EXPECT_EQ(GamePoint::Point(), 40);
    EXPECT_EQ(PropsData::RetractCount(), 0);
    EXPECT_EQ(menu->RetractCountText->text, "+");
}

// The test answers for the platform. The skipped reply leaves the stock at 0, the second press
// asks for a new video, and only the closed reply grants the shuffle.
TEST_F(GameMenuTest, AWatchedVideoGivesPropsAndASkippedOneNothing) {
    PropsData::ShuffleUnlock(true);
    UI::GameMenu* menu = StartLevel(6);
    Press(menu->ShuffleBtn);
    Frames(30);
    UI::GamePropsPop* pop = Props();
    ASSERT_NE(pop, nullptr);
    Press(pop->VideoPropBtn);
    EXPECT_EQ(HostCalls("internalShowVideoAds"), 1);
    Platform::Instance()->VideoAdsSkippedCallBack("");
    EXPECT_EQ(PropsData::ShuffleCount(), 0);
    Press(pop->VideoPropBtn);
    Platform::Instance()->VideoAdsClosedCallBack("");
    EXPECT_EQ(PropsData::ShuffleCount(), 1);  // template default: one shuffle a video
    Seconds(UI::GamePropsPop::FlyDuration + 0.1f);
    EXPECT_EQ(menu->ShuffleCountText->text, "1");
}

// ---- the extra bottle

TEST_F(GameMenuTest, TheFirstPlayOfLevelOneNeverOffersAnExtraBottle) {
    struct Case {
        int level;
        bool replay;
        bool offered;
    };
    for (Case c : {Case{1, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        // Packs the case into one number for the failure message: 10 is level 1 fresh, 11 level 1
        // replayed, 20 level 2 fresh.
        SCOPED_TRACE(c.level * 10 + c.replay);
        UI::GameMenu* menu = StartLevel(c.level, c.replay);
        Seconds(2.5f);  // the offer is looked at again every second
        EXPECT_EQ(menu->AddBottleBtn->interactable, c.offered);
        EXPECT_EQ(menu->hasAdShow, c.offered);
        EXPECT_EQ(menu->ADSweepAnim->IsPlaying(), c.offered);
        // The menu is closed so that the next case opens it anew instead of finding the one
        // already showing.
        ui->CloseUI(UIInfo::GameMenu(), {}, false);
    }
}

TEST_F(GameMenuTest, OneExtraBottleALevelThroughAVideoAndAgainAfterARestart) {
    UI::GameMenu* menu = StartLevel(3);
    ASSERT_TRUE(menu->AddBottleBtn->interactable);
    Press(menu->AddBottleBtn);
    EXPECT_EQ(HostCalls("internalShowVideoAds"), 1);
    // Asking for the video adds nothing yet. The bottle comes with the closed reply, taking the
    // table from 3 to 4.
    EXPECT_EQ(table->Count(), 3);
    Platform::Instance()->VideoAdsClosedCallBack("");
    ASSERT_TRUE(table->Settle());
    EXPECT_EQ(table->Count(), 4);
    EXPECT_FALSE(menu->AddBottleBtn->interactable);
    // A second reply for the same video, and more time, give nothing more.
    Platform::Instance()->VideoAdsClosedCallBack("");
    Seconds(2);
    EXPECT_EQ(table->Count(), 4);
    EXPECT_FALSE(menu->AddBottleBtn->interactable);

    // A restart without a move sets nothing up, so one is needed here. That MakeAMove still finds
    // exactly one recorded move shows the added bottle is not counted as a move.
    MakeAMove();
    ads->ResetInterstitialState();  // no interstitial in the way of this restart
    Press(ButtonOf(menu, "RestartBtn"));
    // One set-up from StartLevel and one from the restart. It reloads the table, dropping the
    // extra bottle, and renews the allowance, so the button comes back on.
    EXPECT_EQ(controller.setUps, 2);
    EXPECT_EQ(table->Count(), 3);
    EXPECT_TRUE(menu->AddBottleBtn->interactable);
}

// The allowance is spent when a bottle is placed, not when a video is asked for, so both failures
// leave CanAddBottle true.
TEST_F(GameMenuTest, ASkippedOrUnplaceableBottleVideoSpendsNothing) {
    UI::GameMenu* menu = StartLevel(3);
    Press(menu->AddBottleBtn);
    Platform::Instance()->VideoAdsSkippedCallBack("");
    EXPECT_TRUE(PropsData::CanAddBottle());
    EXPECT_TRUE(menu->AddBottleBtn->interactable);
    // A table that is full refuses the bottle: the allowance is kept.
    table->LoadTable(std::vector<int>(15, 0));
    Platform::Instance()->VideoAdsClosedCallBack("");
    EXPECT_EQ(table->Count(), 15);
    EXPECT_TRUE(PropsData::CanAddBottle());
}

// ---- restart

TEST_F(GameMenuTest, RestartWithoutAMoveOnlyReportsIt) {
    UI::GameMenu* menu = StartLevel(4);
    Press(ButtonOf(menu, "RestartBtn"));
    // Only StartLevel's own set-up; the tap on an untouched table is reported but does not rebuild
    // it.
    EXPECT_EQ(controller.setUps, 1);
    EXPECT_EQ(Events("Restart"), 1);
    // A replay sends no restart event.
    StartLevel(2, true);
    Press(ButtonOf(Menu(), "RestartBtn"));
    // Still the one event from the first level. The calls are not cleared in between, so a
    // replay's event would make it 2.
    EXPECT_EQ(Events("Restart"), 1);
}

TEST_F(GameMenuTest, RestartWaitsForTheCoverWhenAnInterstitialIsDue) {
    // An interstitial needs all of its conditions at once: a reached level of at least 3, a host
    // with an ad ready, and the spacing run out. This test meets them and asserts CanInterstitial
    // before the tap.
    LevelController::LevelNum(4);
    UI::GameMenu* menu = StartLevel(4);
    Seconds(AdsController::InterstitialSpacing + 1);
    MakeAMove();
    ASSERT_TRUE(ads->CanInterstitial());
    Press(ButtonOf(menu, "RestartBtn"));
    Press(ButtonOf(menu, "RestartBtn"));  // a second tap under the cover restarts nothing more
    EXPECT_TRUE(ui->IsCutTo);
    EXPECT_EQ(controller.setUps, 1);
    // Steps just past the moment the cover is full. The set-up has to wait until then, so the
    // table is not seen changing; before it the count is still 1.
    Seconds(fx->CutToCoverTime() + 0.05f);
    EXPECT_EQ(controller.setUps, 2);
    EXPECT_EQ(HostCalls("internalShowAdsInterstitial"), 1);
    EXPECT_EQ(controller.level, 4);
    EXPECT_TRUE(menu->Interactable);
    // Long enough for the transition to finish, so a restart held back from the second tap would
    // show up as a third set-up.
    Seconds(3);
    EXPECT_EQ(controller.setUps, 2);
}

// Each pass takes away one condition and keeps the others: first an ad is ready but the reached
// level is 2, then the level is 4 but no ad is ready. Both must restart in the same frame step,
// without a cover.
TEST_F(GameMenuTest, RestartAtOnceWhenNoInterstitialIsDue) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        host->answers["internalIsInterstitialAdsReady"] = ready;
        LevelController::LevelNum(ready ? 2 : 4);  // below level 3 an interstitial is never due
        UI::GameMenu* menu = StartLevel(ready ? 2 : 4);
        Seconds(AdsController::InterstitialSpacing + 1);
        MakeAMove();
        // The controller keeps counting across both passes, so the restart is measured from here.
        const int setUps = controller.setUps;
        Press(ButtonOf(menu, "RestartBtn"));
        EXPECT_EQ(controller.setUps, setUps + 1);
        EXPECT_FALSE(ui->IsCutTo);
        EXPECT_EQ(HostCalls("internalShowAdsInterstitial"), 0);
    }
}

// ---- options

TEST_F(GameMenuTest, HomeFromOptionsShowsAnInterstitialOnlyAfterThirtySeconds) {
    struct Case {
        float played;
        bool interstitial;
    };
    LevelController::LevelNum(4);
    // Only the playing time differs between the cases. Both values lie well clear of thirty
    // seconds, so the frames StartLevel spends on the enter animation cannot tip the result.
    for (Case c : {Case{10, false}, Case{35, true}}) {
        SCOPED_TRACE(c.played);
        // Host calls pile up over the whole test, so they are cleared for each case to be judged
        // on its own interstitial count.
        calls.clear();
        ads->ResetInterstitialState();
        // The spacing is waited out before the level starts, so it does not count as playing time
        // and cannot be what holds the ad back in the ten-second case.
        Seconds(AdsController::InterstitialSpacing + 1);
        UI::GameMenu* menu = StartLevel(4);
        Seconds(c.played);
        Press(ButtonOf(menu, "OptionBtn"));
        Frames(30);
        auto* pop = dynamic_cast<UI::GameOptionPop*>(UIInfo::GameOption().ViewInstance.Get());
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->ShouldAdBeforeToHome(), c.interstitial);
        Press(ButtonOf(pop, "HomeBtn"));
        EXPECT_EQ(ui->IsCutTo, c.interstitial);
        // Covers both ways home: at once without an ad, or behind the cover with one.
        Seconds(fx->CutToCoverTime() + 1);
        EXPECT_EQ(UIInfo::GameOption().ViewInstance.Get(), nullptr);
        EXPECT_EQ(UIInfo::GameMenu().ViewInstance.Get(), nullptr);
        EXPECT_NE(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
        EXPECT_EQ(HostCalls("internalShowAdsInterstitial"), c.interstitial ? 1 : 0);
        Seconds(2);
        // The home panel is put away so that the next case starts a level without it on screen.
        ui->CloseUI(UIInfo::HomePanel(), {}, false);
    }
}

// ---- the prop introduction

TEST_F(GameMenuTest, ReachingLevelThreeIntroducesUndoOnceAndGrantsFive) {
    LevelController::LevelNum(3);
    UI::GameMenu* menu = StartLevel(3);
    EXPECT_FALSE(menu->RetractBtn->interactable);
    // The introduction opens a moment after the set-up, not with it, so time has to pass before
    // the view is looked up.
    Seconds(0.9f);
    UI::PropUnlockView* view = Unlock();
    ASSERT_NE(view, nullptr);
    ui->Back();  // the introduction ignores the back key
    Seconds(2);
    ASSERT_EQ(Unlock(), view);
    EXPECT_EQ(view->PropCountText->text, "x5");
    EXPECT_TRUE(view->IsUnlockRetractToggle->actives[0]->ActiveSelf());
    // The teacher introduces the prop; closing the lesson takes it.
    auto* pop = dynamic_cast<UI::GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get());
    ASSERT_NE(pop, nullptr);
    // Compares addresses, which proves that the lesson running is the pop-up's own undo lesson and
    // not merely one with the same content.
    EXPECT_EQ(pop->CurrentGuideEvent, &pop->GuidePropRetract);
    EXPECT_FALSE(pop->locateDown) << "placed high, clear of the prop";
    EXPECT_FALSE(PropsData::RetractUnlock()) << "not before the lesson closes";
    AnswerGuide();
    Seconds(0.3f);
    // The closing lesson has already taken the prop. A second grant from this call would bring the
    // stock to 10 rather than 5.
    view->OnGetItBtnClick();  // once only
    Seconds(UI::PropUnlockView::FlyDuration + 0.5f);
    EXPECT_TRUE(PropsData::RetractUnlock());
    EXPECT_EQ(PropsData::RetractCount(), 5);
    EXPECT_EQ(menu->RetractCountText->text, "5");
    EXPECT_TRUE(menu->RetractBtn->interactable);
    EXPECT_EQ(Unlock(), nullptr);

    // The next set-up of the same level does not introduce it again.
    controller.CreateNewGame(false, 3);
    // The undo is now unlocked, and that flag keeps the introduction away. The wait is well past
    // the delay after which it opened the first time.
    Seconds(2);
    EXPECT_EQ(Unlock(), nullptr);
}

TEST_F(GameMenuTest, TheIntroductionWaitsForItsLevelAndItsFlag) {
    struct Case {
        int reached;
        bool replay;
        bool shuffleUnlocked;
        bool opens;
    };
    // The first case is the one that opens. The others each change a single thing: a replay, a
    // shuffle already unlocked, a reached level of 4.
    for (Case c : {Case{5, false, false, true}, Case{5, true, false, false}, Case{5, false, true, false},
                   Case{4, false, false, false}}) {
        SCOPED_TRACE(c.reached * 100 + c.replay * 10 + c.shuffleUnlocked);
        LevelController::LevelNum(c.reached);
        PropsData::ShuffleUnlock(c.shuffleUnlocked);
        // With undo already unlocked its own introduction has no reason to open, so a view seen
        // here can only be the shuffle's.
        PropsData::RetractUnlock(true);
        // A replay plays level 2 while the reached level stays 5, so it is the replay and not the
        // progress that holds the introduction back.
        StartLevel(c.replay ? 2 : c.reached, c.replay);
        Seconds(2);
        EXPECT_EQ(Unlock() != nullptr, c.opens);
        if (Unlock()) {
            EXPECT_EQ(Unlock()->PropCountText->text, "x2");
            EXPECT_FALSE(Unlock()->IsUnlockRetractToggle->actives[0]->ActiveSelf());
            ui->CloseUI(UIInfo::PropUnlock(), {}, false);
        }
        ui->CloseUI(UIInfo::GameMenu(), {}, false);
    }
}

TEST_F(GameMenuTest, AnIntroductionWithoutTheMenuGrantsNothing) {
    LevelController::LevelNum(5);
    StartLevel(5);
    Seconds(2.5f);
    UI::PropUnlockView* view = Unlock();
    ASSERT_NE(view, nullptr);
    // The menu goes away while the lesson is still open, so when the lesson closes there is no
    // button left to receive the prop. The introduction must still close, and with the flag left
    // unset it can be given again later.
    ui->CloseUI(UIInfo::GameMenu(), {}, false);
    AnswerGuide();
    Seconds(2);
    EXPECT_EQ(Unlock(), nullptr);
    EXPECT_FALSE(PropsData::ShuffleUnlock());
    EXPECT_EQ(PropsData::ShuffleCount(), 0);
}

// ---- alerts from the character

TEST_F(GameMenuTest, TheVideoAlertWaitsASecondAndTheCharactersActionCancelsIt) {
    UI::GameMenu* menu = StartLevel(3);
    // An empty bottle on the table already: no alert.
    Messenger::Broadcast(MsgType::RoleThink);
    Seconds(1.5f);
    EXPECT_FALSE(menu->VideoAlert->IsPlaying());

    // Two full bottles and no empty one, the state in which a thinking character may raise the
    // video alert.
    table->LoadTable({Pack({1, 2}), Pack({2, 1})});
    Messenger::Broadcast(MsgType::RoleThink);
    // Half the delay passes before the action. Waiting another second and a half then shows that
    // the alert was cancelled and not just put off.
    Seconds(0.5f);
    Messenger::Broadcast(MsgType::RoleAction);
    Seconds(1.5f);
    EXPECT_FALSE(menu->VideoAlert->IsPlaying());

    Messenger::Broadcast(MsgType::RoleThink);
    // The delay is pending as soon as the message is handled, with no frame stepped; the alert
    // itself starts only after the second has run out.
    EXPECT_TRUE(menu->delayPlayVideoAlert.has_value());
    EXPECT_FALSE(table->play->HasEmptyBottle());
    Seconds(1.1f);
    EXPECT_TRUE(menu->VideoAlert->IsPlaying());
    Messenger::Broadcast(MsgType::RoleAction);
    EXPECT_FALSE(menu->VideoAlert->IsPlaying());
    EXPECT_EQ(menu->VideoAlert->gameObject()->transform()->LocalScale().x, 0.f);  // at rest it is hidden

    // Unlike the video alert, the prop animation starts at once, so it is checked without stepping
    // a frame.
    Messenger::Broadcast(MsgType::RoleConfused);
    EXPECT_TRUE(menu->PropAnim->IsPlaying(UI::GameMenu::PropAnimName));
    Messenger::Broadcast(MsgType::RoleAction);
    EXPECT_FALSE(menu->PropAnim->IsPlaying());
}

}  // namespace
