// The in-level decor pop-up: only owned skins and unlocked themes, each switched on the spot.
#include "ui/GameDecorPop.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "kit/DataManager.h"
#include "kit/MathHelpers.h"
#include "kit/UserLocalData.h"
#include "meta/ThemeController.h"
#include "platform/AudioManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "ui/DecorPick.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

using OrvaneKit::SceneObjectExtension;

namespace UI {

void GameDecorPop::Start() {
    BaseView::Start();
    InitPages();
}

void GameDecorPop::InitPages() {
    // Start and OnEnter both call this, and whichever comes first builds the pages. A second pass
    // would add every tile and listener again.
    if (pagesBuilt_) return;
    pagesBuilt_ = true;
    tabs_.Add(BottleToggle.Get());
    tabs_.Add(ThemeToggle.Get());
    if (BottleToggle) BottleToggle->AddValueListener([this](bool on) { OnTubeToggle(on); });
    if (ThemeToggle) ThemeToggle->AddValueListener([this](bool on) { OnThemeToggle(on); });
    // The tiles keep these handlers, so they hold a Ref and check it on each tap instead of
    // relying on a bare pointer to the pop-up.
    engine::Ref<GameDecorPop> self(this);
    BuildDecorTiles<GameDecorBottleItem>(
        DataManager::BottleData().BottleItems, BottleItemTemplate, BottlePageRoot.Get(), BottleGrid,
        [self](GameDecorBottleItem* t) {
            if (GameDecorPop* me = self.Get()) me->OnBottleItemClick(t);
        },
        bottleItems);
    BuildDecorTiles<GameDecorThemeItem>(
        DataManager::ThemeData().Themes, ThemeItemTemplate, ThemePageRoot.Get(), ThemeGrid,
        [self](GameDecorThemeItem* t) {
            if (GameDecorPop* me = self.Get()) me->OnThemeItemClick(t);
        },
        themeItems);
}

void GameDecorPop::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // The loops below need the tiles, which do not exist yet if Start has not run.
    InitPages();
    tabs_.Select(BottleToggle.Get(), false);
    // The pages are also set directly, so the pop-up opens on the skins whichever tab was left
    // open. Passing false only hides the theme page, with no pictures drawn and no centring.
    OnThemeToggle(false);
    SceneObjectExtension::SmartSetActive(BottlePage.Get(), true);

    // Locked tiles are hidden and re-packed out of the grid, so the list shows no gaps.
    const int usingBottle = UserLocalData::BottleID();
    // Cleared first: if no visible tile matches the skin in use it stays empty, and the centring
    // then does nothing.
    selectBottleItem = nullptr;
    int shown = 0;
    for (auto& ref : bottleItems) {
        GameDecorBottleItem* tile = ref.Get();
        if (!tile) continue;
        const bool owned = BottleFactory::IsUnlock(tile->HostId());
        SceneObjectExtension::SmartSetActive(tile->gameObject(), owned);
        if (!owned) continue;
        // shown counts only the owned tiles: if tiles 0, 2 and 5 are owned they take places 0, 1
        // and 2. Ownership may change between openings, so every opening packs them again.
        BottleGrid.Place(tile->mRectTransform(), shown++);
        const bool selected = tile->HostId() == usingBottle;
        tile->SetIsSelect(selected);
        if (selected) selectBottleItem = tile;
        tile->Init();
    }
    // The content was sized for all the tiles when they were built; it is now cut to the visible
    // ones. With the default grid, 4 tiles make 2 rows: 16 + 24 + 2 x 260 + 16 = 576.
    if (auto* rt =
            BottlePageRoot ? dynamic_cast<engine::RectTransform*>(BottlePageRoot->transform()) : nullptr)
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, BottleGrid.Height(shown));

    // The same packing for the themes, with the count started again from 0 because they have their
    // own grid.
    const int usingTheme = UserLocalData::ThemeID();
    selectThemeItem = nullptr;
    shown = 0;
    for (auto& ref : themeItems) {
        GameDecorThemeItem* tile = ref.Get();
        if (!tile) continue;
        const bool unlocked = ThemeController::IsUnlock(tile->HostId());
        SceneObjectExtension::SmartSetActive(tile->gameObject(), unlocked);
        if (!unlocked) continue;
        ThemeGrid.Place(tile->mRectTransform(), shown++);
        const bool selected = tile->HostId() == usingTheme;
        tile->SetIsSelect(selected);
        if (selected) selectThemeItem = tile;
        tile->Init();
    }
    if (auto* rt = ThemePageRoot ? dynamic_cast<engine::RectTransform*>(ThemePageRoot->transform()) : nullptr)
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, ThemeGrid.Height(shown));
    ShowDecorPictures(bottleItems);  // the owned ones, now that the others are hidden
    MakeSelectBottleCenter();
}

// Runs for both states of the tab: switching off only hides the page, while switching on also asks
// for the pictures and centres the tile in use.
void GameDecorPop::OnTubeToggle(bool isOn) {
    SceneObjectExtension::SmartSetActive(BottlePage.Get(), isOn);
    if (isOn) ShowDecorPictures(bottleItems);
    if (isOn) MakeSelectBottleCenter();
}

void GameDecorPop::OnThemeToggle(bool isOn) {
    SceneObjectExtension::SmartSetActive(ThemePage.Get(), isOn);
    if (isOn) ShowDecorPictures(themeItems);
    if (isOn) MakeSelectThemeCenter();
}

void GameDecorPop::MakeSelectBottleCenter() {
    if (!selectBottleItem) return;
    // The first centring is put off to a later frame and done by Update. Asked in frame 100, it
    // runs in frame 101 at the earliest; a repeat while it waits only moves the frame on. After
    // that, centring is immediate.
    if (isFirstMakeBottleCenter) {
        bottleCenterPending_ = true;
        centerFrame_ = engine::Time::FrameCount();
        return;
    }
    UIManager::TryMakeItemCenter(BottleScrollView.Get(), selectBottleItem->mRectTransform());
}

void GameDecorPop::MakeSelectThemeCenter() {
    if (selectThemeItem)
        UIManager::TryMakeItemCenter(ThemeScrollView.Get(), selectThemeItem->mRectTransform());
}

void GameDecorPop::Update() {
    BaseView::Update();
    if (bottleCenterPending_ && centerFrame_ < engine::Time::FrameCount()) {
        bottleCenterPending_ = false;
        // Must be cleared before the call below, which would otherwise postpone itself again and
        // never centre.
        isFirstMakeBottleCenter = false;
        MakeSelectBottleCenter();
    }
}

void GameDecorPop::OnBottleItemClick(GameDecorBottleItem* item) {
    if (!item) return;
    const int id = item->HostId();
    engine::Log::Info("click bottle item " + std::to_string(id));
    // Only owned tiles are shown here, but a hidden tile must not be reachable either.
    if (!BottleFactory::IsUnlock(id)) return;
    // Without a controller there is no table to disturb, and the skin can still be changed.
    PlayController* play = PlayController::RecordedInstance();
    // A skin change rebuilds every bottle: not under a pour or while play is held.
    if (play && (play->HasBottleTransfer() || play->BanOperation)) return;
    // Done before the test for the skin in use, so tapping that skin also puts a lifted bottle
    // down.
    if (play && play->HasBottleSelect) {
        if (Bottle* lifted = play->AlreadySelectBottle.Get()) lifted->TweenDownImmediately();
        play->PutDownSelectBottle();
    }
    // PutSkinInUse has no such test and would play the sound and rebuild the bottles for nothing.
    if (id == UserLocalData::BottleID()) return;
    DecorPick::PutSkinInUse(*item, selectBottleItem);
}

void GameDecorPop::OnThemeItemClick(GameDecorThemeItem* item) {
    if (!item) return;
    // A locked theme and the one in use are turned away inside, so the result is not needed here.
    // Unlike a skin, a theme may be changed while a pour runs.
    DecorPick::PutThemeInUse(*item, selectThemeItem);
}

void GameDecorPop::Quit() {
    if (!CanInteractive()) return;
    // The options pop-up that opened this one may already be gone, so it is closed only if it
    // still has a view.
    if (UIManager* ui = UIManager::RecordedInstance())
        if (UIInfo::GameOption().ViewInstance) ui->CloseUI(UIInfo::GameOption(), {}, false);
    CloseUI();
}

// Follows the same path as the close button, so it too is ignored while the view takes no input.
// The callback is dropped without being run.
void GameDecorPop::Back(Callback /*closeFinish*/) {
    Quit();
}

}  // namespace UI
