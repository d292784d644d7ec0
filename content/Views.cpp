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

#include "content/Icons.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/BaseView.h"
#include "ui/GradientVertical.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnims.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {
// A tile on a sand card: bottle art, optional price or check.
void Tile(RectTransform* parent, glm::vec2 pos, glm::vec2 size, std::span<const Color> water,
          const char* price, bool selected) {
    // The selection ring sits behind the tile, so it is drawn first.
    if (selected)
        ImageAt(parent, "Selected", "card", UiStyle::Green, size + glm::vec2(14), {0.5f, 0.5f}, pos);
    engine::Image* card =
        ImageAt(parent, "Tile", "card", selected ? UiStyle::White : UiStyle::Sand, size, {0.5f, 0.5f}, pos);
    card->raycastTarget = true;
    BottleArt(RT(card), {0, price ? 22.f : 0.f}, water);
    if (price) {
        engine::Button* b = ButtonAt(RT(card), "PriceBtn", price, "coin", ButtonKind::Primary,
                                     {size.x - 24, 64}, {0.5f, 0}, {0, 40});
        (void)b;
    } else if (selected) {
        engine::Image* check =
            ImageAt(RT(card), "Check", "circle", UiStyle::Green, {52, 52}, {1, 1}, {-12, -12});
        ImageAt(RT(check), "Icon", "check", UiStyle::White, {32, 32}, {0.5f, 0.5f}, {0, 0});
    }
}
}  // namespace

// ---- The level screens.

GameObject* Views::GameDecor(GameObject* parent) {
    auto r = PopRoot(parent, "GameDecor");
    RectTransform* card = Card(r.rt, {660, 920});
    Ribbon(card, "Decor", UiStyle::Berry);
    UiStyle::CloseButton(card);
    Tabs(card, {0.5f, 1}, {0, -130}, {"Bottles", "Themes"}, 240);
    RectTransform* page = RectAt(card, "BottlePage", {600, 620}, {0.5f, 0.5f}, {0, -90});
    auto* mask = page->gameObject()->AddComponent<engine::Image>();
    mask->color = Color::Clear();
    page->gameObject()->AddComponent<engine::RectMask>();
    const std::array<Color, 3> art[] = {{WaterBlue, WaterRed, WaterYellow},
                                        {WaterGreen, WaterPurple, WaterBlue},
                                        {WaterOrange, WaterYellow, WaterRed},
                                        {WaterPurple, WaterBlue, WaterGreen}};
    for (int i = 0; i < 4; ++i)
        Tile(page, {(i % 2 - 0.5f) * 236.f, (i < 2 ? 1 : -1) * 150.f}, {210, 280}, art[i], nullptr, i == 0);
    RectTransform* themes = Stretched(card, "ThemePage");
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
