// The decor pop-up on its real template over a real table: what it lists, when a skin tap is refused,
// the lifted bottle put down before a change, and closing it with the options pop-up under it. Bottle
// taps go through the real input path and the clock steps frame by frame.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/GameViews.h"
#include "content/Views.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "kit/UserLocalData.h"
#include "meta/ThemeController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "tests/support/PictureCounter.h"
#include "tests/support/PlayHarness.h"
#include "ui/GameDecorPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"
#include "ui/ViewAnims.h"

namespace {

using testsupport::Pack;

class GameDecorPopTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        manager = UIManager::BuildRoot();
        Views::Register();
        GameViews::Register();
        BottleFactory::Unlock(2);
        BottleFactory::Unlock(4);
        ThemeController::Unlock(1);
        // Bottle 0 can pour its top 2 into bottle 1.
        h->LoadTable({Pack({1, 1, 2}), Pack({3, 2}), Pack({3, 3, 1}), 0});
    }
    void AnimFrames() { h->Frames(static_cast<int>(UI::ViewAnims::Duration * 60) + 4); }
    UI::GameDecorPop* Open() {
        manager->ShowUIWithEnter(UIInfo::GameDecor());
        AnimFrames();
        return dynamic_cast<UI::GameDecorPop*>(UIInfo::GameDecor().ViewInstance.Get());
    }
    static GameDecorBottleItem* Tile(UI::GameDecorPop* pop, int id) {
        for (auto& t : pop->bottleItems)
            if (t && t->HostId() == id) return t.Get();
        return nullptr;
    }
    static void Tap(GameDecorBottleItem* tile) {
        tile->gameObject()->GetComponent<engine::Button>()->Press();
    }

    UIManager* manager = nullptr;
};

TEST_F(GameDecorPopTest, NeverShowsALockedSkinOrTheme) {
    UserLocalData::BottleID(2);
    UI::GameDecorPop* pop = Open();
    ASSERT_NE(pop, nullptr);
    std::set<int> shownSkins, shownThemes;
    for (auto& t : pop->bottleItems)
        if (t->gameObject()->ActiveSelf()) shownSkins.insert(t->HostId());
    for (auto& t : pop->themeItems)
        if (t->gameObject()->ActiveSelf()) shownThemes.insert(t->HostId());
    EXPECT_EQ(shownSkins, (std::set<int>{0, 2, 4}));
    EXPECT_EQ(shownThemes, (std::set<int>{0, 1}));
    EXPECT_TRUE(Tile(pop, 2)->IsSelect());
    EXPECT_FALSE(Tile(pop, 0)->IsSelect());
    // The owned tiles close ranks: the third sits where the second column's first row would not.
    EXPECT_EQ(Tile(pop, 4)->mRectTransform()->anchoredPosition.y,
              Tile(pop, 0)->mRectTransform()->anchoredPosition.y - pop->BottleGrid.cell.y -
                  pop->BottleGrid.spacing.y);

    // A skin won since the last opening shows at the next one.
    BottleFactory::Unlock(5);
    pop->Quit();
    AnimFrames();
    pop = Open();
    EXPECT_TRUE(Tile(pop, 5)->gameObject()->ActiveSelf());
}

// Only what the pop-up shows is drawn: the owned skins' pictures as it opens, the unlocked themes'
// thumbnails when their tab first shows; a second opening draws nothing again.
TEST_F(GameDecorPopTest, DrawsThePicturesOfTheShownTilesOnlyAndOnlyOnce) {
    testsupport::PictureCounter pictures;
    UI::GameDecorPop* pop = Open();
    ASSERT_NE(pop, nullptr);
    for (const BottleItem& b : DataManager::BottleData().BottleItems) {
        SCOPED_TRACE(b.Id);
        const int want = BottleFactory::IsUnlock(b.Id) ? 1 : 0;
        EXPECT_EQ(pictures.Made(b.ShowSpr1), want);
        EXPECT_EQ(pictures.Made(b.BG), want);
    }
    for (const ThemeItem& t : DataManager::ThemeData().Themes) EXPECT_EQ(pictures.Made(t.Thumbnail), 0);

    pop->ThemeToggle->SetIsOn(true);
    for (const ThemeItem& t : DataManager::ThemeData().Themes) {
        SCOPED_TRACE(t.Id);
        EXPECT_EQ(pictures.Made(t.Thumbnail), ThemeController::IsUnlock(t.Id) ? 1 : 0);
    }
    const int all = pictures.Total();
    pop->Quit();
    AnimFrames();
    pop = Open();
    pop->ThemeToggle->SetIsOn(true);
    EXPECT_EQ(pictures.Total(), all);
}

TEST_F(GameDecorPopTest, SkinTapIsRefusedDuringAPourAndWhilePlayIsBanned) {
    // The pour starts before the pop-up opens: its veil takes every tap meant for the table.
    h->TapBottle(0);
    h->TapBottle(1);
    UI::GameDecorPop* pop = Open();
    ASSERT_TRUE(h->play->HasBottleTransfer());
    Tap(Tile(pop, 2));
    EXPECT_EQ(UserLocalData::BottleID(), 0);
    EXPECT_FALSE(Tile(pop, 2)->IsSelect());
    ASSERT_TRUE(h->Settle());

    h->play->BanOperation = true;
    Tap(Tile(pop, 2));
    EXPECT_EQ(UserLocalData::BottleID(), 0);
    h->play->BanOperation = false;

    const std::vector<int> waters = h->States();
    Tap(Tile(pop, 2));
    EXPECT_EQ(UserLocalData::BottleID(), 2);
    EXPECT_TRUE(Tile(pop, 2)->IsSelect());
    EXPECT_FALSE(Tile(pop, 0)->IsSelect());
    EXPECT_EQ(h->States(), waters);  // rebuilt in the new skin, same water
}

TEST_F(GameDecorPopTest, LiftedBottleIsPutDownBeforeTheSkinChanges) {
    h->TapBottle(2);
    UI::GameDecorPop* pop = Open();
    ASSERT_TRUE(h->play->HasBottleSelect);
    // Even a tap on the skin in use puts it down.
    Tap(Tile(pop, 0));
    EXPECT_FALSE(h->play->HasBottleSelect);
    EXPECT_TRUE(h->play->AllBottleIdle());
    EXPECT_EQ(h->bottle(2)->Position(), h->bottle(2)->OriginPos);

    pop->Quit();
    AnimFrames();
    h->TapBottle(2);
    pop = Open();
    ASSERT_TRUE(h->play->HasBottleSelect);
    Tap(Tile(pop, 4));
    EXPECT_EQ(UserLocalData::BottleID(), 4);
    EXPECT_FALSE(h->play->HasBottleSelect);
    h->Frames(30);
    for (int i = 0; i < h->Count(); ++i) {
        EXPECT_EQ(h->bottle(i)->Position(), h->bottle(i)->OriginPos) << i;
        EXPECT_EQ(h->bottle(i)->State, BottleState::Idle) << i;
    }
}

TEST_F(GameDecorPopTest, BackAndCloseQuitTheOptionsPopUpToo) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        manager->ShowUIWithEnter(UIInfo::GameOption());
        AnimFrames();
        UI::GameDecorPop* pop = Open();
        ASSERT_NE(pop, nullptr);
        if (backKey)
            manager->Back();
        else
            pop->Quit();
        AnimFrames();
        EXPECT_EQ(manager->GetOpenedView(UIInfo::GameDecor()), nullptr);
        EXPECT_EQ(manager->GetOpenedView(UIInfo::GameOption()), nullptr);
    }
}

}  // namespace
