// The decor pop-up over a level, opened from its options pop-up: the owned bottle skins and unlocked
// themes as tiles, switched at once without leaving the level.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "kit/ToggleGroup.h"
#include "meta/GameDecorBottleItem.h"
#include "meta/GameDecorThemeItem.h"
#include "ui/BaseView.h"
#include "ui/DecorTileList.h"

namespace UI {

class GameDecorPop : public BaseView {
public:
    // Set on the template.
    engine::Ref<engine::Toggle> BottleToggle, ThemeToggle;
    engine::Ref<engine::GameObject> BottlePage, ThemePage;
    engine::Ref<engine::GameObject> BottlePageRoot, ThemePageRoot;  // the lists' contents
    std::string BottleItemTemplate, ThemeItemTemplate;
    engine::Ref<engine::ScrollRect> BottleScrollView, ThemeScrollView;
    TileGrid BottleGrid, ThemeGrid;

    // State.
    std::vector<engine::Ref<GameDecorBottleItem>> bottleItems;
    std::vector<engine::Ref<GameDecorThemeItem>> themeItems;
    engine::Ref<GameDecorBottleItem> selectBottleItem;
    engine::Ref<GameDecorThemeItem> selectThemeItem;
    bool isFirstMakeBottleCenter = true;
    bool isFirstMakeThemeCenter = true;

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnTubeToggle(bool isOn);
    void OnThemeToggle(bool isOn);
    // A skin tap: ignored while a pour runs or play is banned; a lifted bottle is put down first.
    void OnBottleItemClick(GameDecorBottleItem* item);
    void OnThemeItemClick(GameDecorThemeItem* item);
    // Closes the options pop-up at once and this one with its animation.
    void Quit();
    void Back(Callback closeFinish = {}) override;

    void MakeSelectBottleCenter();
    void MakeSelectThemeCenter();

protected:
    void Start() override;
    void Update() override;

private:
    void InitPages();

    OrvaneKit::ToggleGroup tabs_;
    bool pagesBuilt_ = false;
    bool bottleCenterPending_ = false;
    long centerFrame_ = 0;  // the frame the first centring was asked in
};

}  // namespace UI
