// The home screen on its real templates: tabs and swipes between the pages, the coin counter, the gift
// progress, the start under the cut transition and the back key; the pointer goes through the real
// input path and the clock steps frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/HomeViews.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "progress/Game.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "tests/support/ViewFixture.h"
#include "ui/HomePanel.h"
#include "ui/MainMenu.h"
#include "ui/ShopMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Takes the game's place: a request for a new level starts nothing and is just counted, so a test
// can tell when the start came and how often.
class CountingController : public IGameController {
public:
    int newGames = 0;
    // Begins as true, so a false read later proves that CreateNewGame was called with false.
    bool lastIsOld = true;
    void CreateNewGame(bool isOldLevel, int) override {
        ++newGames;
        lastIsOld = isOldLevel;
    }
    int CurrentPlayLevel() const override { return LevelController::LevelNum(); }
    bool CurrentPlayOldLevel() const override { return false; }
};

enum class Page { Shop, Main, Role };

// Returns the entry itself by reference, so ViewInstance shows the page's state at the time of
// reading.
UIData& EntryOf(Page p) {
    return p == Page::Shop ? UIInfo::ShopMenu() : p == Page::Role ? UIInfo::RoleMenu() : UIInfo::MainMenu();
}

const char* NameOf(Page p) {
    return p == Page::Shop ? "shop" : p == Page::Role ? "role" : "main";
}

class HomeScreenTest : public testsupport::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The effects are built on manager, which belongs to the base class, so ViewTest::SetUp
        // has to run first.
        fx = UiEffects::Build(manager);
        Content::RegisterAll();
        HomeViews::Register();
        // Install is given the address of a fixture member. TearDown uninstalls it, because the
        // fixture and its controller are destroyed after the test.
        IGameController::Install(&controller);
        LevelController::LevelNum(7);
        GamePoint::Point(300);
    }
    void TearDown() override {
        IGameController::Uninstall(&controller);
        // The stage is static and outlives the test, so it is put back to Ready for the next one.
        Game::gameStage = GameStage::Ready;
        ViewTest::TearDown();
    }

    // Opens the home screen and lets every enter animation end.
    UI::HomePanel* OpenHome() {
        manager->ShowUIWithEnter(UIInfo::HomePanel());
        AnimFrames();
        return Home();
    }
    UI::HomePanel* Home() { return dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get()); }
    // Gives null while the page is not open. The tests rely on this to see that a page was closed
    // or was not opened at all.
    UI::PanelMenuBase* Open(Page p) {
        return dynamic_cast<UI::PanelMenuBase*>(EntryOf(p).ViewInstance.Get());
    }
    Page Current() {
        // Compares the panel's current view with the open view of the three pages. The check on
        // cur matters: without it a null current view would equal a closed page's null and be
        // reported as that page. With no match the test is marked as failed and Main is returned
        // just to have a value.
        UI::PanelMenuBase* cur = Home()->curShowView.Get();
        for (Page p : {Page::Shop, Page::Main, Page::Role})
            if (cur && cur == Open(p)) return p;
        ADD_FAILURE() << "no current page";
        return Page::Main;
    }
    // 0 is centred, negative lies to the left and positive to the right. A null page also reads as
    // 0, so 0 alone does not show that a page is open.
    static float X(UI::PanelMenuBase* page) { return page ? page->mRectTransform()->anchoredPosition.x : 0; }

    // Switches pages with the tab buttons and waits for the slide.
    void TapTab(Page p) {
        // Presses the button and returns at once, with the slide still to run. Callers follow with
        // SettleSlides, or with a few frames to look at the pages in mid-slide.
        UI::HomePanel* home = Home();
        engine::Button* tab = (p == Page::Shop   ? home->shopToggle
                               : p == Page::Role ? home->roleToggle
                                                 : home->homeToggle)
                                  .Get();
        // A failed ASSERT returns from this helper alone, and the calling test goes on.
        ASSERT_NE(tab, nullptr);
        tab->Press();
    }
    // 30 frames are half a second, twice the 0.25 s a swipe's slide keeps the panel busy.
    void SettleSlides() { Frames(30); }

    // Searches the view's children by object name and returns the first match, or null if no
    // button has that name.
    engine::Button* ButtonOf(UI::BaseView* view, const std::string& name) {
        for (auto* b : view->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->Name() == name) return b;
        return nullptr;
    }

    // A finger: down at from, moved by (dx, dy) in steps, up; reference-screen points.
    void Drag(glm::vec2 from, glm::vec2 delta, bool release = true, int steps = 4) {
        engine::Input::QueuePointerPress(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // With 4 steps and a delta of 100 the finger stands at 25, 50, 75 and 100, so the last
            // move lands exactly on the end point. The cast is needed because i / steps in
            // integers would be 0 until the last step.
            engine::Input::QueuePointerMove(from + delta * (static_cast<float>(i) / steps));
            Frames(1);
        }
        // Without release the finger stays down, so a test can look at the drag under way. The
        // test then queues the release itself.
        if (release) {
            engine::Input::QueuePointerRelease(from + delta);
            Frames(1);
        }
    }

    UIFXManager* fx = nullptr;
    CountingController controller;
    const glm::vec2 sky{200, 820};  // open sky on every page: no button under the finger
};

// ---- Opening.

TEST_F(HomeScreenTest, OpensOnTheMainPageWithTheReachedLevelAndItsCharacter) {
    UI::HomePanel* home = OpenHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Game::gameStage, GameStage::Ready);
    EXPECT_EQ(Current(), Page::Main);
    // The neighbour pages are not opened ahead of time; a tab or a swipe opens them when they are
    // needed.
    EXPECT_EQ(Open(Page::Shop), nullptr);
    EXPECT_EQ(Open(Page::Role), nullptr);
    auto* main = dynamic_cast<UI::MainMenu*>(Open(Page::Main));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->LevelText->text, "Level 7");
    ASSERT_NE(main->role.Get(), nullptr);
    EXPECT_EQ(main->role->mTransform()->Parent(), main->RoleLocation);
    EXPECT_TRUE(home->HomeToggleActive->actives.front()->ActiveSelf());
    EXPECT_FALSE(home->ShopToggleActive->actives.front()->ActiveSelf());
    EXPECT_EQ(home->GamePointUI->PointText->text, "300");
}

TEST_F(HomeScreenTest, AReopenedMainPageGivesItsCharacterBackButNeverOneTheTableHasTaken) {
    OpenHome();
    auto* main = dynamic_cast<UI::MainMenu*>(Open(Page::Main));
    Role* first = main->role.Get();
    ASSERT_NE(first, nullptr);
    manager->CloseUI(UIInfo::HomePanel(), {}, false);
    Frames(1);
    OpenHome();
    // main was fetched before the closing and is read again here, so the test counts on the page's
    // view object being kept and shown again.
    EXPECT_EQ(main->role.Get(), first) << "given back and taken again from the pool, not a second model";

    // A level starts: the table gives the page's character back and takes it from the pool itself.
    manager->CloseUI(UIInfo::HomePanel(), {}, false);
    // Destroy puts the character back into the pool and the object lives on, which is why NewRole
    // can hand out the same pointer on the next line.
    first->Destroy();
    Role* atTable = RoleFactory::Instance()->NewRole();
    ASSERT_EQ(atTable, first);
    engine::GameObject* table = engine::GameObject::Create("TableSpot");
    // The character now has a new parent at the table, though it is the same object the page held
    // when it closed. The reopened page must leave it there and take another one for itself.
    atTable->mTransform()->SetParent(table->transform(), false);
    Frames(1);
    OpenHome();
    EXPECT_FALSE(atTable->IsDestroyInPool) << "the table's character stays at the table";
    EXPECT_EQ(atTable->mTransform()->Parent(), table->transform());
    EXPECT_NE(main->role.Get(), atTable);
    EXPECT_EQ(main->role->mTransform()->Parent(), main->RoleLocation);
}

TEST_F(HomeScreenTest, GiftProgressCountsFiveLevelsAndMapsOntoTheBarsRange) {
    struct Case {
        int level;
        bool allFinished;
        int k;
    };
    // k is the number of finished levels modulo five. At level 13 twelve are finished, and 12 % 5
    // = 2. With CurrentLevelFinish set, the level itself counts too: 300 % 5 = 0, where 299 % 5
    // would give 4.
    for (const Case& c :
         {Case{1, false, 0}, Case{5, false, 4}, Case{6, false, 0}, Case{13, false, 2}, Case{300, true, 0}}) {
        SCOPED_TRACE(c.level);
        LevelController::LevelNum(c.level);
        LevelController::CurrentLevelFinish(c.allFinished);
        UI::HomePanel* home = OpenHome();
        EXPECT_EQ(home->GiftProgressText->text, std::to_string(c.k) + "/5");
        // The bar does not run from 0 to 1 but from range.x when empty to range.y when full. With
        // a range of 0.1 to 0.9 and k = 2 the value would be 0.1 + 0.8 * 2 / 5 = 0.42.
        const glm::vec2 range = home->RealProgressRange;
        EXPECT_NEAR(home->GiftProgress->Value(), range.x + (range.y - range.x) * c.k / 5.f, 1e-5f);
        manager->CloseUI(UIInfo::HomePanel(), {}, false);
        Frames(1);
    }
}

TEST_F(HomeScreenTest, TheGameCamerasAreOffWhileTheHomeScreenShowsAndBackOnAfter) {
    auto* table = engine::GameObject::Create("TableCam")->AddComponent<engine::Camera>();
    table->isMain = true;
    auto* idle = engine::GameObject::Create("OffCam")->AddComponent<engine::Camera>();
    idle->isMain = true;
    // Off before the home screen opens. Switching on whatever cameras exist at closing would turn
    // this one on too, so the screen has to tell apart the ones it switched off itself.
    idle->SetEnabled(false);
    OpenHome();
    EXPECT_FALSE(table->Enabled());
    manager->CloseUI(UIInfo::HomePanel());
    // The closing animation has to end before the cameras are checked.
    AnimFrames();
    EXPECT_TRUE(table->Enabled());
    EXPECT_FALSE(idle->Enabled()) << "a camera that was off before stays off";
}

// ---- Tabs.

TEST_F(HomeScreenTest, TabsSlideThePagesInFromTheirSideAndCloseTheOldOne) {
    struct Case {
        std::vector<Page> before;  // tabs tapped first to get to the start page
        Page target;
        bool entersFromLeft;
    };
    // The pages stand in a row: shop, main, characters. A target to the left of the current page
    // comes in from the left, so main enters from the right when left for from the shop, and from
    // the left when coming from the characters.
    const Case cases[] = {
        {{}, Page::Shop, true},
        {{}, Page::Role, false},
        {{Page::Shop}, Page::Main, false},
        {{Page::Role}, Page::Main, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("to ") + NameOf(c.target));
        UI::HomePanel* home = OpenHome();
        for (Page p : c.before) {
            TapTab(p);
            SettleSlides();
        }
        // Read before the tap, because curShowView already names the new page while the slide is
        // still running.
        const Page from = Current();
        UI::PanelMenuBase* old = Open(from);
        TapTab(c.target);
        Frames(3);  // mid-slide
        UI::PanelMenuBase* page = Open(c.target);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(home->curShowView.Get(), page);
        // In mid-slide the new page has not reached 0, so the sign of its x tells its side. When
        // the shop comes from the left its x is negative, and the main page is pushed to a
        // positive x.
        EXPECT_EQ(X(page) < 0, c.entersFromLeft) << X(page);
        EXPECT_EQ(X(old) > 0, c.entersFromLeft) << "the old page leaves the other way";
        EXPECT_TRUE(home->isPanelAnim);
        SettleSlides();
        EXPECT_FALSE(home->isPanelAnim);
        EXPECT_NEAR(X(page), 0, 1e-3f);
        EXPECT_EQ(Open(from), nullptr) << "the page that slid away is closed";
        const glm::vec3 want = c.target == Page::Shop   ? home->leftScale
                               : c.target == Page::Role ? home->rightScale
                                                        : home->centerScale;
        EXPECT_EQ(home->currentScale, want);
        manager->CloseUI(UIInfo::HomePanel(), {}, false);
        Frames(1);
    }
}

TEST_F(HomeScreenTest, ATabTappedDuringASlideOrOnItsOwnPageDoesNothing) {
    UI::HomePanel* home = OpenHome();
    UI::PanelMenuBase* main = Open(Page::Main);
    // The main page is already showing, so no slide starts and the same view stays open.
    TapTab(Page::Main);
    Frames(2);
    EXPECT_EQ(Open(Page::Main), main);
    EXPECT_FALSE(home->isPanelAnim);

    TapTab(Page::Shop);
    Frames(2);
    TapTab(Page::Role);  // the shop is still sliding in
    Frames(1);
    EXPECT_EQ(Current(), Page::Shop);
    EXPECT_EQ(Open(Page::Role), nullptr);
    SettleSlides();
    // Still the shop after the slide has ended: the tap on the other tab was dropped, not kept and
    // played later.
    EXPECT_EQ(Current(), Page::Shop);
}

TEST_F(HomeScreenTest, TheShopTabClearsTheBuyBottleBadgeAndThePlusOpensTheShopOnProps) {
    GamePoint::NeedAlertBuyBottle(true);
    UI::HomePanel* home = OpenHome();
    EXPECT_TRUE(home->BuyBottleAlertGo->ActiveSelf());
    home->OnGainMoneyBtnClick();
    Frames(1);
    auto* shop = dynamic_cast<UI::ShopMenu*>(Open(Page::Shop));
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->showPropsTab);
    // The wish for the props tab is used up by this opening. If the flag stayed set, the plain
    // shop tab at the end of the test would open on props as well.
    EXPECT_FALSE(home->shouldToProps);
    EXPECT_FALSE(home->BuyBottleAlertGo->ActiveSelf());
    // Opening the shop clears the stored flag as well as the badge on the screen.
    EXPECT_FALSE(GamePoint::NeedAlertBuyBottle());
    SettleSlides();
    // Back home, then the shop tab itself opens it on its first tab.
    TapTab(Page::Main);
    SettleSlides();
    TapTab(Page::Shop);
    Frames(1);
    EXPECT_FALSE(dynamic_cast<UI::ShopMenu*>(Open(Page::Shop))->showPropsTab);
}

// ---- Swipes.

TEST_F(HomeScreenTest, SwipesCommitPastATenthOfTheWidthAndReturnBelowIt) {
    const float W = manager->UIWidth();
    // settle also marks the kind of row: 0 for a drag that does not start, 0.02 for one towards a
    // side with no page, 0.2 for a slide that moves pages.
    struct Case {
        const char* name;
        Page start;
        float dx, dy;
        bool startsDrag;
        Page after;
        float settle;  // seconds the release takes
    };
    const Case cases[] = {
        {"40 units never starts", Page::Main, 40, 0, false, Page::Main, 0},
        {"right 9% returns", Page::Main, 0.09f * W, 0, true, Page::Main, 0.2f},
        {"right 11% brings the shop", Page::Main, 0.11f * W, 0, true, Page::Shop, 0.2f},
        {"left 11% brings the characters", Page::Main, -0.11f * W, 0, true, Page::Role, 0.2f},
        {"shop: left 11% back to main", Page::Shop, -0.11f * W, 0, true, Page::Main, 0.2f},
        {"characters: right 11% back to main", Page::Role, 0.11f * W, 0, true, Page::Main, 0.2f},
        {"shop: steep drag is the lists'", Page::Shop, 60, 90, false, Page::Shop, 0},
        {"main: steep drag still swipes", Page::Main, 0.3f * W, 90, true, Page::Shop, 0.2f},
        {"shop: right moves nothing", Page::Shop, 0.3f * W, 0, true, Page::Shop, 0.02f},
        {"characters: left moves nothing", Page::Role, -0.3f * W, 0, true, Page::Role, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI::HomePanel* home = OpenHome();
        if (c.start != Page::Main) {
            TapTab(c.start);
            SettleSlides();
        }
        UI::PanelMenuBase* startPage = Open(c.start);
        // The finger is left down so that the state during the drag can be checked before the
        // release.
        Drag(sky, {c.dx, c.dy}, false);
        EXPECT_EQ(home->isStartDrag, c.startsDrag);
        // An exact comparison of floats is fine here, because the value comes from the same
        // literal in the table.
        if (c.settle == 0.02f) {
            EXPECT_EQ(home->nextShowView.Get(), nullptr);
            EXPECT_NEAR(X(startPage), 0, 1e-3f) << "nothing moves";
        }
        engine::Input::QueuePointerRelease(sky + glm::vec2(c.dx, c.dy));
        Frames(1);
        if (c.startsDrag) {
            EXPECT_TRUE(home->isPanelAnim);
            // The slide runs for its time and 0.05 s more, then the screen takes swipes again.
            Seconds(c.settle + 0.05f - 1.f / 60);
            // For 0.2 s the wait is about 14 frames, after the one that took the release. The
            // panel must still be busy then and free two frames later, which pins the end of the
            // slide to a narrow window.
            EXPECT_TRUE(home->isPanelAnim);
            Frames(2);
            EXPECT_FALSE(home->isPanelAnim);
        }
        // Gives the rows without a slide time as well, so a page that wrongly started to move
        // would show up.
        Frames(20);
        EXPECT_EQ(Current(), c.after);
        EXPECT_NEAR(X(Open(c.after)), 0, 1e-3f);
        // A swipe that returns has also opened its neighbour while the finger was down, so the
        // other two pages are both checked to be closed.
        for (Page p : {Page::Shop, Page::Main, Page::Role})
            if (p != c.after) {
                EXPECT_EQ(Open(p), nullptr) << NameOf(p) << " left open";
            }
        manager->CloseUI(UIInfo::HomePanel(), {}, false);
        Frames(1);
    }
}

TEST_F(HomeScreenTest, ADragFollowsTheFingerWithTheNeighbourOnTheSideItComesFrom) {
    const float W = manager->UIWidth();
    UI::HomePanel* home = OpenHome();
    UI::PanelMenuBase* main = Open(Page::Main);
    Drag(sky, {0.25f * W, 0}, false);
    UI::PanelMenuBase* shop = Open(Page::Shop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(home->nextShowView.Get(), shop);
    // The neighbour stays one full width away from the current page: with main at 0.25 W the shop
    // stands at 0.25 W - W = -0.75 W.
    EXPECT_NEAR(X(main), 0.25f * W, 0.5f);
    EXPECT_NEAR(X(shop), -0.75f * W, 0.5f);
    // A finger past the screen's edge moves the pages no further than the edge.
    engine::Input::QueuePointerMove({W + 300, sky.y});
    Frames(1);
    // The drag began at x = 200, so the largest move to the right is W - 200: 520 on a screen 720
    // wide, although the pointer was sent 300 past the edge.
    EXPECT_NEAR(X(main), W - sky.x, 0.5f);
    // Back across the start: the shop goes, the character page comes from the right.
    engine::Input::QueuePointerMove(sky + glm::vec2(-0.2f * W, 0));
    Frames(1);
    // The neighbours are exchanged while the finger is still down, as soon as the drag points the
    // other way. The character page then stands at -0.2 W + W = 0.8 W.
    EXPECT_EQ(Open(Page::Shop), nullptr);
    UI::PanelMenuBase* role = Open(Page::Role);
    ASSERT_NE(role, nullptr);
    EXPECT_NEAR(X(role), 0.8f * W, 0.5f);
    EXPECT_NEAR(X(main), -0.2f * W, 0.5f);
    engine::Input::QueuePointerRelease(sky + glm::vec2(-0.2f * W, 0));
    SettleSlides();
    EXPECT_EQ(Current(), Page::Role);
}

TEST_F(HomeScreenTest, BlockedSwipingReleasesADragUnderWayAndIgnoresNewOnes) {
    const float W = manager->UIWidth();
    UI::HomePanel* home = OpenHome();
    Drag(sky, {0.3f * W, 0}, false);
    ASSERT_TRUE(home->isStartDrag);
    // Blocking ends the drag by itself, as if the finger had been lifted at its last point. The
    // real release that follows finds no drag under way.
    home->MaskHomePanelScroll(true);
    EXPECT_FALSE(home->isStartDrag);
    engine::Input::QueuePointerRelease(sky + glm::vec2(0.3f * W, 0));
    SettleSlides();
    EXPECT_EQ(Current(), Page::Shop) << "released where the finger was: past the tenth, it commits";

    // From the shop a drag to the left would bring the main page. It does nothing while swiping is
    // blocked, and the same drag commits once the block is lifted.
    Drag(sky, {-0.3f * W, 0});
    SettleSlides();
    EXPECT_EQ(Current(), Page::Shop);
    EXPECT_EQ(Open(Page::Main), nullptr);
    home->MaskHomePanelScroll(false);
    Drag(sky, {-0.3f * W, 0});
    SettleSlides();
    EXPECT_EQ(Current(), Page::Main);
}

TEST_F(HomeScreenTest, APopUpOverTheHomeScreenKeepsTheFingerForItself) {
    const float W = manager->UIWidth();
    UI::HomePanel* home = OpenHome();
    ButtonOf(home, "SettingBtn")->Press();
    AnimFrames();
    ASSERT_NE(UIInfo::Setting().ViewInstance.Get(), nullptr);
    // At 0.4 W this drag is far past the tenth that commits a swipe, so the main page stays put
    // just because the pop-up is open above it.
    Drag(sky, {0.4f * W, 0});
    SettleSlides();
    EXPECT_EQ(Current(), Page::Main);
    EXPECT_EQ(Open(Page::Shop), nullptr);
    EXPECT_NEAR(X(Open(Page::Main)), 0, 1e-3f);
}

// ---- The coin counter.

TEST_F(HomeScreenTest, CoinCounterCountsUpToTheStoredBalanceThroughGainsAndSpends) {
    UI::HomePanel* home = OpenHome();
    UI::GamePointUI* coins = home->GamePointUI.Get();
    auto shown = [&] { return std::stoi(coins->PointText->text); };
    // The balance goes 300 + 200 + 100 - 150 = 450. The two flights alone would bring the counter
    // to 600, so it has to follow the stored balance to end up right.
    GamePoint::Gain(200);  // the shop pays, then flies the coins in
    coins->TweenToDelta(200, 1);
    // Half of the one-second count is over, so the number must lie strictly between the old 300
    // and the new 500.
    Seconds(0.5f);
    EXPECT_GT(shown(), 300);
    EXPECT_LT(shown(), 500);
    GamePoint::Gain(100);
    coins->TweenToDelta(100, 0.5f);        // a second flight lands while the first counts
    ASSERT_TRUE(GamePoint::Consume(150));  // and a spend meanwhile
    // A spend on its own counts for 0.2 s. It must not cut the flights short: 0.4 s later the
    // count still runs, and 0.2 s after that it is over.
    Seconds(0.4f);
    EXPECT_TRUE(coins->isTween) << "the second flight made the count last longer";
    Seconds(0.2f);
    EXPECT_FALSE(coins->isTween);
    EXPECT_EQ(shown(), GamePoint::Point());
    EXPECT_EQ(shown(), 450);
}

TEST_F(HomeScreenTest, CoinsSpentWhileTheCounterShowsCountDownOverAFifthOfASecond) {
    GamePoint::Point(1000);
    UI::HomePanel* home = OpenHome();
    UI::GamePointUI* coins = home->GamePointUI.Get();
    ASSERT_TRUE(GamePoint::Consume(300));
    // Halfway through the 0.2 s, half of the 300 is gone: 1000 - 150 = 850.
    Frames(6);  // 0.1 s
    EXPECT_EQ(coins->PointText->text, "850");
    // 13 frames in total, one more than the 12 that make 0.2 s, so the count has reached its end.
    Frames(7);
    EXPECT_EQ(coins->PointText->text, "700");
    EXPECT_FALSE(coins->isTween);
}

TEST_F(HomeScreenTest, CoinFlashesReuseFinishedCopiesAndDrawOnTop) {
    UI::HomePanel* home = OpenHome();
    UI::GamePointUI* coins = home->GamePointUI.Get();
    coins->DoFlashing();
    coins->DoFlashing();
    // The first flash is still playing when the second is asked for, so a second copy is made.
    ASSERT_EQ(coins->FlashFXs.size(), 2u);
    engine::GameObject* second = coins->FlashFXs[1].Get();
    // Later siblings are drawn over earlier ones, so the newest flash has to be the last child of
    // its parent.
    EXPECT_EQ(second->transform()->Parent()->Children().back(), second->transform());
    EXPECT_TRUE(coins->FlashFXs[0]->ActiveSelf());
    Seconds(1);
    EXPECT_FALSE(coins->FlashFXs[0]->ActiveSelf()) << "the clip's end puts the copy away";
    EXPECT_FALSE(coins->FlashFXs[1]->ActiveSelf());
    coins->DoFlashing();
    // Both copies have finished, so the third flash takes one of them and the list does not grow.
    EXPECT_EQ(coins->FlashFXs.size(), 2u);
}

// ---- Into a level, the settings and the back key.

TEST_F(HomeScreenTest, StartCoversTheScreenThenStartsTheReachedLevelOnce) {
    OpenHome();
    auto* main = dynamic_cast<UI::MainMenu*>(Open(Page::Main));
    engine::Button* start = ButtonOf(main, "StartBtn");
    ASSERT_NE(start, nullptr);
    start->Press();
    EXPECT_TRUE(manager->IsCutTo);
    start->Press();  // a second tap while the cover rises
    // Stops 0.1 s short of full cover, when nothing may have started yet. The 0.15 s that follow
    // end 0.05 s after it, and by then the level has been created and the game menu is open.
    Seconds(fx->CutToCoverTime() - 0.1f);
    EXPECT_EQ(controller.newGames, 0) << "the level is set up only once the screen is covered";
    EXPECT_NE(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
    Seconds(0.15f);
    EXPECT_EQ(controller.newGames, 1);
    EXPECT_FALSE(controller.lastIsOld);
    ASSERT_NE(UIInfo::GameMenu().ViewInstance.Get(), nullptr);
    // The home screen and its page close behind the cover, after the game menu has opened.
    AnimFrames();
    EXPECT_EQ(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
    EXPECT_EQ(UIInfo::MainMenu().ViewInstance.Get(), nullptr);
    Seconds(3);
    EXPECT_FALSE(manager->IsCutTo);
    // Checked again once the transition is over: the second press has not led to a later second
    // start.
    EXPECT_EQ(controller.newGames, 1);
}

TEST_F(HomeScreenTest, SettingsButtonOpensTheSettingsPopUp) {
    OpenHome();
    ButtonOf(Home(), "SettingBtn")->Press();
    EXPECT_NE(UIInfo::Setting().ViewInstance.Get(), nullptr);
}

TEST_F(HomeScreenTest, BackOnTheMainPageOpensQuitAndBackAgainClosesIt) {
    OpenHome();
    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    ASSERT_NE(UIInfo::Quit().ViewInstance.Get(), nullptr);
    // The quit pop-up finishes its enter animation before the next key, so the second Escape meets
    // a pop-up that is fully open.
    AnimFrames();
    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    AnimFrames();
    EXPECT_EQ(UIInfo::Quit().ViewInstance.Get(), nullptr);
    // The second Escape closed the quit pop-up alone, and the main page under it is still open.
    EXPECT_NE(UIInfo::MainMenu().ViewInstance.Get(), nullptr);
}

}  // namespace
