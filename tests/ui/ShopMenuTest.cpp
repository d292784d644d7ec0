// The shop page on its real template over the real home screen, with a recording host: its button
// rules, the tab it opens on, picking skins and themes, buying props, the random unlock stepped frame by
// frame, and coins from the gift and the video.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Store.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "kit/UserLocalData.h"
#include "meta/SpecialReward.h"
#include "meta/ThemeController.h"
#include "platform/AudioManager.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "puzzle/BottleFactory.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/PictureCounter.h"
#include "ui/HomePanel.h"
#include "ui/ShopMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"
#include "ui/ViewAnims.h"

namespace {

// Gives the pages a controller to ask while no game runs: the level is read back from
// LevelController, so a test that changes LevelNum changes this answer too, and a request for a
// new game does nothing.
class StillController : public IGameController {
public:
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return LevelController::LevelNum(); }
    bool CurrentPlayOldLevel() const override { return false; }
};

class ShopMenuTest : public testsupport::PlatformTest {
protected:
    // The statics are set again here because they outlive a test. The root comes before
    // UiEffects::Build, which takes it. Level 7 is past both lesson levels (4 for the retract
    // prop, 6 for the shuffle), so neither prop is held back while the price rules are tested.
    void SetUp() override {
        PlatformTest::SetUp();
        UIFXManager::DebugKeys = false;
        IGameController::TestAds = false;
        ui = UIManager::BuildRoot();
        UiEffects::Build(ui);
        Content::RegisterAll();
        IGameController::Install(&controller);
        LevelController::LevelNum(7);
        UseRecordingHost();
        // The lambda reads nowMs through the fixture at each call, so time stands still until a
        // test changes the field. It must not outlive the fixture, hence the reset in TearDown.
        SpecialReward::SetClock([this] { return nowMs; });
    }
    // The clock and the controller both point into this fixture, so they are taken out before it
    // is destroyed.
    void TearDown() override {
        SpecialReward::SetClock(nullptr);
        IGameController::TestAds = false;
        IGameController::Uninstall(&controller);
        PlatformTest::TearDown();
    }

    // Turns the animation's seconds into frames at 60 a second and adds four to be past the end: a
    // Duration of 0.5 would give 34 frames.
    void AnimFrames() { Frames(static_cast<int>(UI::ViewAnims::Duration * 60) + 4); }
    UI::HomePanel* OpenHome() {
        ui->ShowUIWithEnter(UIInfo::HomePanel());
        AnimFrames();
        // The cast gives null when no view was made or it has another type, so a failed opening
        // reaches the test as a null pointer.
        return dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    }
    // The shop reached as a player reaches it: the home screen's shop tab (or its "+", for props).
    UI::ShopMenu* OpenShop(bool props = false) {
        // Kept in the fixture because later checks look at the home screen under the shop: its
        // scroll ban, its Interactable flag and its coin counter. It stays null in tests that open
        // the shop directly.
        home = OpenHome();
        if (props)
            home->OnGainMoneyBtnClick();
        else
            home->OnShopBtnClick();
        Frames(30);
        return Shop();
    }
    static UI::ShopMenu* Shop() { return dynamic_cast<UI::ShopMenu*>(UIInfo::ShopMenu().ViewInstance.Get()); }
    // Skins become owned through BottleFactory alone, without going through the shop's purchase.
    static void UnlockAllSkins() {
        for (const BottleItem& b : DataManager::BottleData().BottleItems) BottleFactory::Unlock(b.Id);
    }
    // Analytics lines reported with that value ("FreeGain", "Shop"...).
    int Reported(const std::string& value) const {
        // Counts calls, not matches: a call that holds the value in two arguments adds one. The
        // value has to equal a whole argument, so "Unlock" does not match a longer text containing
        // it.
        int n = 0;
        for (const auto& c : calls)
            n += std::count(c.args.begin(), c.args.end(), HostValue{value}) > 0 ? 1 : 0;
        return n;
    }
    // Pressing the tile's own button takes the same path as a tap, so the tile's lock check runs
    // before the shop hears of it.
    static engine::Button* TileButton(engine::Component* tile) {
        return tile->gameObject()->GetComponent<engine::Button>();
    }
    // Steps until the random unlock ends, writing down the highlight value of every frame.
    std::vector<int> RunUnlock(UI::ShopMenu* shop) {
        std::vector<int> values;
        // The limit of 600 frames, ten seconds at 60 a second, ends the loop if the unlock never
        // finishes. The checks after it then fail instead of the test hanging.
        for (int i = 0; i < 600 && shop->RandomUnlockRunning(); ++i) {
            Frames(1);
            // A negative value means no highlight yet. A value held over several frames is written
            // once, so the list shows the steps taken, and a skipped step would appear as a gap.
            if (shop->highlightValue >= 0 && (values.empty() || values.back() != shop->highlightValue))
                values.push_back(shop->highlightValue);
        }
        return values;
    }

    UIManager* ui = nullptr;
    UI::HomePanel* home = nullptr;
    StillController controller;
    // Milliseconds. The LL makes the product 64 bits wide, as it does not fit in 32.
    std::int64_t nowMs = 1798230919LL * 1000;
};

// ---- button rules and tabs

TEST_F(ShopMenuTest, BuyButtonsFollowTheBalanceAtEachPriceAndTheRandomUnlockNeedsALockedSkin) {
    struct Case {
        int coins;
        bool allOwned;
        bool retract, shuffle, random;
    };
    // Each price is tried one coin short and exactly met: 99 and 100, 299 and 300, 499 and 500.
    // The row with all skins owned must stay last, since the loop never locks them again.
    const Case cases[] = {
        {99, false, false, false, false}, {100, false, true, false, false}, {299, false, true, false, false},
        {300, false, true, true, false},  {499, false, true, true, false},  {500, false, true, true, true},
        {5000, true, true, true, false},
    };
    UI::ShopMenu* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + (c.allOwned ? " all owned" : ""));
        GamePoint::Point(c.coins);
        if (c.allOwned) UnlockAllSkins();
        // Run by hand after the balance and the skins were changed from outside, so the result
        // does not depend on when the shop next checks for itself.
        shop->CheckBuyPropBtn();
        EXPECT_EQ(shop->AddRetractBtn->interactable, c.retract);
        EXPECT_EQ(shop->AddShuffleBtn->interactable, c.shuffle);
        EXPECT_EQ(shop->RandomUnlockBtn->interactable, c.random);
    }
}

TEST_F(ShopMenuTest, OpeningParameterPicksTheTab) {
    struct Case {
        const char* name;
        std::any parm;
        bool props;
    };
    // The props row comes first, so the rows after it also prove that a reopened shop does not
    // keep the last tab. The 7 shows that a parameter of another type falls back to the skins tab
    // without throwing.
    const std::vector<Case> cases = {{"true", std::any(true), true},
                                     {"false", std::any(false), false},
                                     {"nothing", std::any(), false},
                                     {"not a bool", std::any(7), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->ShowUIWithEnter(UIInfo::ShopMenu(), {}, c.parm);
        Frames(2);
        UI::ShopMenu* shop = Shop();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->PropsPage->ActiveSelf(), c.props);
        EXPECT_EQ(shop->BottlePage->ActiveSelf(), !c.props);
        EXPECT_FALSE(shop->ThemePage->ActiveSelf());
        // The random unlock belongs to the skins, so its button goes away with their page.
        EXPECT_EQ(shop->RandomUnlockBtn->gameObject()->ActiveSelf(), !c.props);
        EXPECT_EQ(shop->PropsToggle->IsOn(), c.props);
        EXPECT_EQ(shop->BottleToggle->IsOn(), !c.props);
        // Closed in each round so that the next one is a real opening that reads its own
        // parameter.
        ui->CloseUI(UIInfo::ShopMenu(), {}, false);
        Frames(1);
    }
}

TEST_F(ShopMenuTest, TabsShowOnePageAndTappingTheShownTabKeepsIt) {
    UI::ShopMenu* shop = OpenShop();
    shop->ThemeToggle->SetIsOn(true);  // as a tap flips it
    EXPECT_TRUE(shop->ThemePage->ActiveSelf());
    EXPECT_FALSE(shop->BottlePage->ActiveSelf());
    // Nothing switched this toggle off directly: turning one tab on turns the others off.
    EXPECT_FALSE(shop->BottleToggle->IsOn());
    shop->ThemeToggle->SetIsOn(false);  // a second tap on the shown tab
    // The toggle goes back on by itself. If it stayed off, no tab would be on and no page would
    // have a reason to show.
    EXPECT_TRUE(shop->ThemeToggle->IsOn());
    EXPECT_TRUE(shop->ThemePage->ActiveSelf());
}

// The shop is made under the loading bar and its tiles as it first opens; their pictures are drawn
// only as a tab first shows them.
TEST_F(ShopMenuTest, PicturesAreDrawnWhenTheirTabFirstShowsAndOnlyOnce) {
    // Made before the shop, so that pictures drawn while the shop is being built are counted too.
    testsupport::PictureCounter pictures;
    ui->ShowUI(UIInfo::ShopMenu(), [this](UI::BaseView* view, const std::any&) {
        // Closes the view as soon as it is made, which leaves it built but never seen. The
        // callback may be handed a null view, so it is checked first.
        if (view) ui->CloseUI(view, {}, false);
    });
    Frames(2);
    EXPECT_EQ(pictures.Total(), 0) << "made under the loading bar, never shown: no picture drawn";

    UI::ShopMenu* shop = OpenShop(true);  // the props tab
    // Without tiles the zero count below would prove nothing.
    ASSERT_FALSE(shop->bottleItems.empty());
    ASSERT_FALSE(shop->themeItems.empty());
    EXPECT_EQ(pictures.Total(), 0) << "the tiles are made, but the props tab shows no picture";

    shop->BottleToggle->SetIsOn(true);
    const auto& bottles = DataManager::BottleData().BottleItems;
    for (const BottleItem& b : bottles) {
        SCOPED_TRACE(b.Id);
        EXPECT_EQ(pictures.Made(b.ShowSpr1), 1);
        EXPECT_EQ(pictures.Made(b.ShowSpr2), 1);
        EXPECT_EQ(pictures.Made(b.BG), 1);
    }
    // Showing the skins must not draw the pictures of the theme tab, which is still unseen.
    for (const ThemeItem& t : DataManager::ThemeData().Themes) EXPECT_EQ(pictures.Made(t.Thumbnail), 0);
    EXPECT_TRUE(shop->bottleItems.front()->BottleImages[0]->gameObject()->ActiveSelf())
        << "the tile shows its pictures";

    shop->ThemeToggle->SetIsOn(true);
    for (const ThemeItem& t : DataManager::ThemeData().Themes) EXPECT_EQ(pictures.Made(t.Thumbnail), 1);
    // Taken once both tabs have been shown, so whatever is drawn from here on would be a second
    // drawing.
    const int all = pictures.Total();

    // Tabs switched back and forth and the shop opened again: nothing is drawn twice.
    shop->BottleToggle->SetIsOn(true);
    shop->ThemeToggle->SetIsOn(true);
    ui->CloseUI(UIInfo::ShopMenu(), {}, false);
    Frames(2);
    OpenShop();
    // The reopened shop starts on the skins, so the themes are switched to again to cover both
    // tabs. The view is fetched anew, since the shop was closed in between.
    Shop()->ThemeToggle->SetIsOn(true);
    EXPECT_EQ(pictures.Total(), all);
}

// ---- picking

TEST_F(ShopMenuTest, LockedSkinCannotBePutInUseForFree) {
    // Owned before the shop opens, so its tile is already built as an owned one. Skin 1 stays
    // locked for comparison.
    BottleFactory::Unlock(2);
    UI::ShopMenu* shop = OpenShop();
    GameDecorBottleItem* locked = shop->GetBottleItem(1);
    GameDecorBottleItem* owned = shop->GetBottleItem(2);
    ASSERT_TRUE(locked && owned);
    EXPECT_FALSE(locked->IsUnlockShown());
    TileButton(locked)->Press();
    // Skin 0 is the one in use from the start, so 0 here means that the press changed nothing.
    EXPECT_EQ(UserLocalData::BottleID(), 0);
    EXPECT_FALSE(locked->IsSelect());
    EXPECT_TRUE(shop->GetBottleItem(0)->IsSelect());

    // The same press on an owned tile does work, which shows that the locked one was refused and
    // not merely deaf.
    TileButton(owned)->Press();
    EXPECT_EQ(UserLocalData::BottleID(), 2);
    EXPECT_TRUE(owned->IsSelect());
    EXPECT_FALSE(shop->GetBottleItem(0)->IsSelect());
}

TEST_F(ShopMenuTest, LockedThemeTileShakesAndChangesNothing) {
    ThemeController::Unlock(1);
    UI::ShopMenu* shop = OpenShop();
    shop->ThemeToggle->SetIsOn(true);
    GameDecorThemeItem* locked = shop->GetThemeItem(2);
    ASSERT_NE(locked, nullptr);
    TileButton(locked)->Press();
    EXPECT_EQ(UserLocalData::ThemeID(), 0);
    // The animation played by the tile is the player's only answer to a refused tap.
    EXPECT_TRUE(locked->LockAnim->IsPlaying(GameDecorThemeItem::LockAnimName));
    EXPECT_FALSE(locked->IsSelect());
    // A call that skips the tile is refused by the shop too.
    shop->OnThemeItemClick(locked);
    EXPECT_EQ(UserLocalData::ThemeID(), 0);

    TileButton(shop->GetThemeItem(1))->Press();
    EXPECT_EQ(UserLocalData::ThemeID(), 1);
    // Read with a default of 0, so a 1 proves that the choice was written to the store and not
    // just kept in memory.
    EXPECT_EQ(engine::Store::GetInt("UsingThemeID", 0), 1);
    EXPECT_TRUE(shop->GetThemeItem(1)->IsSelect());
    EXPECT_FALSE(shop->GetThemeItem(0)->IsSelect());
}

// ---- props

TEST_F(ShopMenuTest, BuyingAtExactlyThePriceLeavesNothingAndDisablesTheButtons) {
    // The retract prop costs 100, so this balance allows one purchase: 100 - 100 = 0.
    GamePoint::Point(100);
    UI::ShopMenu* shop = OpenShop(true);
    ASSERT_TRUE(shop->AddRetractBtn->interactable);
    shop->OnBuyRetractBtnClick();
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_EQ(PropsData::RetractCount(), 1);
    EXPECT_FALSE(shop->AddRetractBtn->interactable);
    EXPECT_FALSE(shop->AddShuffleBtn->interactable);
    // Short of the price nothing is spent nor given.
    shop->OnBuyShuffleBtnClick();
    // The button is off by now, but the handler is called past it, so its own check of the balance
    // is what refuses.
    shop->OnBuyRetractBtnClick();
    EXPECT_EQ(PropsData::RetractCount(), 1);
    EXPECT_EQ(PropsData::ShuffleCount(), 0);
}

TEST_F(ShopMenuTest, PropPanelsOpenPastTheirLessonLevelOrOnceTaught) {
    struct Case {
        int level;
        bool retractTaught, shuffleTaught;
        bool retractOpen, shuffleOpen;
    };
    // Untaught, the retract prop opens at level 4 and the shuffle at level 6. The taught flag
    // opens a prop below its level: the shuffle at 5 and the retract at 2.
    const Case cases[] = {{3, false, false, false, false}, {4, false, false, true, false},
                          {5, false, false, true, false},  {5, false, true, true, true},
                          {6, false, false, true, true},   {2, true, false, true, false}};
    UI::ShopMenu* shop = OpenShop(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelController::LevelNum(c.level);
        PropsData::RetractUnlock(c.retractTaught);
        PropsData::ShuffleUnlock(c.shuffleTaught);
        // The shop stays open through all the rows, so the panels are worked out again after each
        // change. That also proves they can close again, as the retract panel opens and closes
        // between rows.
        shop->CheckPropLimit();
        EXPECT_EQ(shop->IsRetractUnlock->actives.front()->ActiveSelf(), c.retractOpen);
        EXPECT_EQ(shop->IsShuffleUnlock->actives.front()->ActiveSelf(), c.shuffleOpen);
    }
}

// ---- the random unlock

TEST_F(ShopMenuTest, RandomUnlockAmongThreeRunsTheHighlightTwiceRoundAndStopsOnTheLuckySkin) {
    BottleFactory::Unlock(1);
    BottleFactory::Unlock(2);  // locked: 3, 4, 5
    GamePoint::Point(650);
    UI::ShopMenu* shop = OpenShop();
    // The argument is a position in the list of locked skins, not a skin's id: position 1 in {3,
    // 4, 5} is skin 4.
    shop->RandomUnlock(1);
    // Paid and owned before any animation.
    EXPECT_EQ(GamePoint::Point(), 150);
    EXPECT_TRUE(BottleFactory::IsUnlock(4));
    EXPECT_FALSE(BottleFactory::IsUnlock(3));
    EXPECT_FALSE(BottleFactory::IsUnlock(5));
    EXPECT_EQ(shop->allLockBottleIds, (std::vector<int>{3, 4, 5}));
    // The mask and the home screen's two locks are set together when the run starts. They must all
    // be undone at its end, or the player would be left with a dead screen.
    EXPECT_TRUE(shop->OpMaskGo->ActiveSelf());
    EXPECT_TRUE(home->banScroll);
    EXPECT_FALSE(home->Interactable);
    EXPECT_FALSE(shop->RandomUnlockBtn->interactable);

    const std::vector<int> values = RunUnlock(shop);
    // Two rounds over three skins use the values 0 to 5, then the run goes on to the lucky
    // position: 6 is skin 3 again and 7 is skin 4, as 7 % 3 = 1.
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GamePoint::Point(), 150);  // spent once
    EXPECT_EQ(UserLocalData::BottleID(), 4);
    EXPECT_TRUE(shop->GetBottleItem(4)->IsSelect());
    EXPECT_TRUE(shop->GetBottleItem(4)->IsUnlockShown());
    EXPECT_TRUE(shop->GetBottleItem(4)->SweepLightGo->ActiveSelf());
    for (int id : {0, 1, 2, 3, 5}) EXPECT_FALSE(shop->GetBottleItem(id)->IsSelect()) << id;
    EXPECT_FALSE(shop->OpMaskGo->ActiveSelf());
    EXPECT_FALSE(home->banScroll);
    EXPECT_TRUE(home->Interactable);
    EXPECT_EQ(Reported("Unlock"), 1);
}

TEST_F(ShopMenuTest, RandomUnlockOfTheLastLockedSkinRevealsAtOnceWithoutARun) {
    UnlockAllSkins();
    // Locks one skin again by clearing its stored flag, leaving exactly one to draw.
    engine::Store::SetInt(BottleFactory::UnlockKey(5), 0);
    GamePoint::Point(500);
    UI::ShopMenu* shop = OpenShop();
    shop->OnRandomUnlockBtnClick();
    EXPECT_TRUE(BottleFactory::IsUnlock(5));
    EXPECT_EQ(GamePoint::Point(), 0);
    const std::vector<int> values = RunUnlock(shop);
    // With one candidate there is nothing to run between, so the highlight never takes a value and
    // the skin is simply revealed.
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(UserLocalData::BottleID(), 5);
    // Every skin owned now: the button stays off whatever the balance.
    GamePoint::Point(900);
    shop->CheckBuyPropBtn();
    // 900 coins would cover the price of 500, so only the lack of a locked skin keeps the button
    // off.
    EXPECT_FALSE(shop->RandomUnlockBtn->interactable);
}

TEST_F(ShopMenuTest, RandomUnlockWhoseCoinsCannotBeSpentUnlocksNothing) {
    // One coin short of the price.
    GamePoint::Point(499);
    UI::ShopMenu* shop = OpenShop();
    shop->RandomUnlock(0);  // as a stale button would call it
    for (const BottleItem& b : DataManager::BottleData().BottleItems)
        EXPECT_EQ(BottleFactory::IsUnlock(b.Id), b.Id == 0) << b.Id;
    EXPECT_EQ(GamePoint::Point(), 499);
    // The refusal has to come before the mask and the locks are set, since without a run nothing
    // would take them off again.
    EXPECT_FALSE(shop->RandomUnlockRunning());
    EXPECT_FALSE(shop->OpMaskGo->ActiveSelf());
    EXPECT_FALSE(home->banScroll);
}

// ---- coins

TEST_F(ShopMenuTest, FreeGiftPaysWithTheHomeScreenAndRestartsTheWait) {
    // The gift is worth 50, so 60 becomes 110 and passes the retract price of 100. This lets the
    // test see the buy button turn on.
    GamePoint::Point(60);
    UI::ShopMenu* shop = OpenShop(true);
    ASSERT_TRUE(shop->Gift->CanGain());
    shop->Gift->RewardBtn->Press();
    EXPECT_EQ(GamePoint::Point(), 110);
    EXPECT_EQ(Reported("FreeGain"), 1);
    EXPECT_EQ(SpecialReward::GainSpecialRewardCount(), 1);
    EXPECT_FALSE(shop->Gift->CanGain());
    // The counter counts up as the coins land, and the buy button follows.
    Seconds(2.5f);
    // The balance is paid at once, while the number on screen follows the flying coins, so it is
    // compared only after the flight.
    EXPECT_EQ(home->GamePointUI->currentPoint, 110);
    EXPECT_TRUE(shop->AddRetractBtn->interactable);
    // Not ready again: a second press gives nothing.
    shop->OnFreeGainPoint();
    EXPECT_EQ(GamePoint::Point(), 110);
    EXPECT_EQ(Reported("FreeGain"), 1);
}

TEST_F(ShopMenuTest, FreeGainMoneyIsReportedOnlyWhenCoinsWereGiven) {
    // The shop without the home screen under it: no counter to fly to, so no coins.
    ui->ShowUIWithEnter(UIInfo::ShopMenu(), {}, std::any(true));
    Frames(2);
    UI::ShopMenu* shop = Shop();
    ASSERT_NE(shop, nullptr);
    shop->OnFreeGainPoint();
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_EQ(Reported("FreeGain"), 0);
    // The gift's count stays at zero, so a failed payment does not use the gift up or start its
    // wait.
    EXPECT_EQ(SpecialReward::GainSpecialRewardCount(), 0);
    EXPECT_TRUE(shop->Gift->CanGain());  // the gift is kept for later
}

TEST_F(ShopMenuTest, VideoCoinsWithTheTestAdsSwitchAndTheBadgeCleared) {
    // Switched on before the shop opens, so its first look for a video already finds one.
    IGameController::TestAds = true;
    GamePoint::NeedAlertBuyBottle(true);
    UI::ShopMenu* shop = OpenShop(true);
    EXPECT_TRUE(shop->VideoBtn->interactable);
    shop->OnVideoGainPoint();
    EXPECT_EQ(GamePoint::Point(), UI::ShopMenu::VideoRewardPoint);
    // The badge that points the player to the shop is off by the time the coins are paid.
    EXPECT_FALSE(GamePoint::NeedAlertBuyBottle());
    Seconds(2.5f);
    EXPECT_EQ(home->GamePointUI->currentPoint, UI::ShopMenu::VideoRewardPoint);
}

TEST_F(ShopMenuTest, WithoutAVideoTheButtonIsOffAndIsCheckedAgainEverySecond) {
    UI::ShopMenu* shop = OpenShop(true);
    EXPECT_FALSE(shop->hasAdShow);
    EXPECT_FALSE(shop->VideoBtn->interactable);
    // The time of the last look for a video. Half a second later it must be unchanged, and after
    // 1.1 s in all it must have moved on.
    const float first = shop->lastCheckAdStateTime;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(shop->lastCheckAdStateTime, first);
    Seconds(0.6f);
    EXPECT_GT(shop->lastCheckAdStateTime, first);
    IGameController::TestAds = true;  // a video becomes ready
    // Slightly more than the one-second period, so at least one check falls after the switch.
    Seconds(1.1f);
    EXPECT_TRUE(shop->hasAdShow);
    EXPECT_TRUE(shop->VideoBtn->interactable);
}

}  // namespace
