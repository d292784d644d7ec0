// The catalogue's view templates. Sections: the level screens; the end-of-level screens; registration.
//
// Pop-ups are a dark veil on the root (its own graphic) with a card named "Panel" that the clips pop;
// full screens fade their backdrop, slide up, or bring their bars in from the screen's edges.
#include "content/Views.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/DecorTiles.h"
#include "content/Icons.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/BaseView.h"
#include "ui/GameDecorPop.h"
#include "ui/GradientVertical.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnims.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

// ---- The level screens.

GameObject* Views::GameDecor(GameObject* parent) {
    DecorTiles::EnsureRegistered();
    auto r = PopRoot<UI::GameDecorPop>(parent, "GameDecor");
    UI::GameDecorPop* pop = r.view;
    RectTransform* card = Card(r.rt, {660, 940});
    Ribbon(card, "Decor", UiStyle::Berry);
    Wire(UiStyle::CloseButton(card), pop, &UI::GameDecorPop::Quit);
    const std::vector<engine::Toggle*> tabs =
        DecorTiles::TabRow(card, {0.5f, 1}, {0, -120}, {"Bottles", "Themes"}, 250);
    pop->BottleToggle = tabs[0];
    pop->ThemeToggle = tabs[1];

    auto page = [&](const char* name) {
        RectTransform* p = Stretched(card, name);
        p->sizeDelta = {0, -200};
        p->anchoredPosition = {0, -100};
        return p;
    };
    RectTransform* bottles = page("BottlePage");
    engine::ScrollRect* bottleList =
        DecorTiles::TileList(bottles, "BottleList", {600, 700}, {0.5f, 1}, {0, -8});
    pop->BottlePage = bottles->gameObject();
    pop->BottleScrollView = bottleList;
    pop->BottlePageRoot = bottleList->content;
    pop->BottleItemTemplate = DecorTiles::BottleItemPath;
    pop->BottleGrid = {2, {260, 300}, {20, 20}, 16, 20};

    RectTransform* themes = page("ThemePage");
    engine::ScrollRect* themeList = DecorTiles::TileList(themes, "ThemeList", {600, 700}, {0.5f, 1}, {0, -8});
    pop->ThemePage = themes->gameObject();
    pop->ThemeScrollView = themeList;
    pop->ThemePageRoot = themeList->content;
    pop->ThemeItemTemplate = DecorTiles::ThemeItemPath;
    pop->ThemeGrid = {2, {276, 280}, {16, 16}, 16, 20};
    themes->gameObject()->SetActive(false);
    return r.rt->gameObject();
}

// ---- The end-of-level screens.

GameObject* Views::ChestView(GameObject* parent) {
    auto r = PopRoot(parent, "ChestView", 0.78f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    Burst(group, {0, 170}, 720, UiStyle::Gold);
    TitleAt(group, "Title", "Treasure chest!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    ImageAt(group, "Chest", "chest", UiStyle::Gold, {300, 300}, {0.5f, 0.5f}, {0, 170});
    for (auto [name, icon, count, x] : std::vector<std::tuple<const char*, const char*, const char*, float>>{
             {"RetractReward", "undo", "x2", -120}, {"ShuffleReward", "shuffle", "x1", 120}}) {
        engine::Image* card =
            ImageAt(group, name, "card", UiStyle::Cream, {200, 200}, {0.5f, 0.5f}, {x, -110});
        ImageAt(RT(card), "Icon", icon, UiStyle::Blue, {110, 110}, {0.5f, 0.5f}, {0, 18});
        BoldLabelAt(RT(card), "Count", count, UiStyle::BodySize, UiStyle::Ink, {0.5f, 0}, {0, 34});
    }
    ButtonAt(group, "VideoBtn", "Open", "video", ButtonKind::Video, {380, 120}, {0.5f, 0.5f}, {0, -320});
    ButtonAt(group, "CloseBtn", "No thanks", "", ButtonKind::Plain, {260, 96}, {0.5f, 0.5f}, {0, -450});
    return r.rt->gameObject();
}

GameObject* Views::ThemeUnlock(GameObject* parent) {
    auto r = PopRoot(parent, "ThemeUnlockView", 0.8f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 60}, 760, UiStyle::Lilac);
    TitleAt(group, "TitleGo", "New theme!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    RectTransform* theme = RectAt(group, "ThemeGo", {400, 540}, {0.5f, 0.5f}, {0, 50});
    UiStyle::Image(theme, "Frame", "card", UiStyle::White, {0, 0})->rectTransform()->StretchOverParent();
    RectTransform* inner = Stretched(theme, "ThemeBg");
    inner->sizeDelta = {-24, -24};
    auto* ramp = inner->gameObject()->AddComponent<GradientVertical>();
    ramp->TopColor = Color::FromBytes(0xFF, 0xB3, 0x6B);
    ramp->BottomColor = Color::FromBytes(0x8A, 0x5C, 0xFF);
    ramp->raycastTarget = false;
    BottleArt(inner, {-80, -110}, std::array{WaterBlue, WaterRed, WaterYellow});
    BottleArt(inner, {80, -110}, std::array{WaterGreen, WaterPurple, WaterOrange});
    ImageAt(inner, "Sun", "circle", Alpha(UiStyle::White, 0.8f), {110, 110}, {0.5f, 0.5f}, {0, 150});
    TitleAt(group, "ThemeName", "Sunset", UiStyle::TitleSize, UiStyle::White, {0.5f, 0.5f}, {0, -270});
    ButtonAt(group, "GetItGo", "Get it!", "", ButtonKind::Primary, {340, 120}, {0.5f, 0.5f}, {0, -400});
    return r.rt->gameObject();
}

GameObject* Views::RoleUnlock(GameObject* parent) {
    auto r = PopRoot(parent, "RoleUnlockView", 0.8f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 80}, 760, UiStyle::Blue);
    TitleAt(group, "TitleGo", "New look!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    RectTransform* role = RectAt(group, "RoleGo", {400, 440}, {0.5f, 0.5f}, {0, 80});
    ImageAt(role, "Floor", "glow", Alpha(UiStyle::Night, 0.4f), {300, 70}, {0.5f, 0}, {0, 0});
    ImageAt(role, "RolePlaceholder", "role", UiStyle::White, {300, 300}, {0.5f, 0.5f}, {0, 40});
    RectTransform* caption = InfoPill(group, "StageTitle", {380, 76}, {0.5f, 0.5f}, {0, -230});
    TitleAt(caption, "StageText", "Second Grade", UiStyle::BodySize, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    ButtonAt(group, "GetItGo", "Get it!", "", ButtonKind::Primary, {340, 120}, {0.5f, 0.5f}, {0, -380});
    return r.rt->gameObject();
}

// ---- Registration.

void Views::Register() {
    RegisterViews({
        {&UIInfo::GameDecor(), &Views::GameDecor},
        {&UIInfo::ChestView(), &Views::ChestView},
        {&UIInfo::ThemeUnlock(), &Views::ThemeUnlock},
        {&UIInfo::RoleUnlock(), &Views::RoleUnlock},
    });
}
