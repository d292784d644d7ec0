// The skin and theme tiles shared by the shop page and the in-level decor pop-up. Sections: clips; the
// bottle tile; the theme tile; registration.
//
// Each tile is laid out by its owner's grid (it fills whatever rectangle it is given). The pictures come
// from the sprite library by the configuration's paths; until they can be had, a tinted card with a
// drawn bottle (or a little scene) and the name stand in.
#include "content/DecorTiles.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kit/ToggleActive.h"
#include "meta/GameDecorBottleItem.h"
#include "meta/GameDecorThemeItem.h"
#include "ui/GradientVertical.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {

// Card tints while a skin's backdrop picture is missing: soft pastels, one per skin id.
const std::vector<Color> SkinTints = {Color::FromBytes(0xE4, 0xF3, 0xFF), Color::FromBytes(0xE6, 0xFB, 0xEA),
                                      Color::FromBytes(0xFF, 0xEE, 0xDD), Color::FromBytes(0xF1, 0xE7, 0xFF),
                                      Color::FromBytes(0xFF, 0xF6, 0xD9), Color::FromBytes(0xFF, 0xE4, 0xEC)};
// And the ramps of the themes' stand-in scenes.
const std::vector<Color> ThemeTints = {
    Color::FromBytes(0xFF, 0xC9, 0x8A), Color::FromBytes(0xFF, 0xA3, 0x8F),
    Color::FromBytes(0x9B, 0xE3, 0x9A), Color::FromBytes(0x8F, 0xD3, 0xFF),
    Color::FromBytes(0xC7, 0xA6, 0xFF), Color::FromBytes(0xFF, 0xE0, 0x82),
    Color::FromBytes(0x7F, 0xE0, 0xD2), Color::FromBytes(0xFF, 0xB3, 0xD1)};

// ---- clips

// The tile swells and settles as it is picked (and at every step of the random unlock's run).
std::shared_ptr<engine::AnimationClip> SelectClip() {
    auto clip = std::make_shared<engine::AnimationClip>(GameDecorBottleItem::SelectAnimName);
    ScaleCurve(*clip, "Body", Curve({{0, 1, 0, 0}, {0.1f, 1.08f, 0, 0}, {0.25f, 1, 0, 0}}));
    return clip;
}

// A locked theme shakes its head.
std::shared_ptr<engine::AnimationClip> LockClip() {
    auto clip = std::make_shared<engine::AnimationClip>(GameDecorThemeItem::LockAnimName);
    clip->SetCurve("Body", "anchoredPosition.x",
                   Curve({{0, 0, 0, 0},
                          {0.06f, -12, 0, 0},
                          {0.14f, 10, 0, 0},
                          {0.22f, -7, 0, 0},
                          {0.3f, 4, 0, 0},
                          {0.38f, 0, 0, 0}}));
    return clip;
}

// A glow band crosses the tile, then rests; looping.
std::shared_ptr<engine::AnimationClip> SweepClip() {
    auto clip = std::make_shared<engine::AnimationClip>("TileSweep");
    clip->wrapMode = engine::ClipWrap::Loop;
    clip->SetLength(2.f);
    clip->SetCurve("Band", "anchoredPosition.x",
                   Curve({{0, -110, 0, 0}, {0.7f, 110, 0, 0}, {2.f, 110, 0, 0}}));
    clip->SetCurve(
        "Band", "color.a",
        Curve({{0, 0, 0, 0}, {0.2f, 0.85f, 0, 0}, {0.5f, 0.85f, 0, 0}, {0.7f, 0, 0, 0}, {2.f, 0, 0, 0}}));
    return clip;
}

// The pieces both tiles share: the green ring behind (selected), the body that the clips move, its
// button, and the check badge.
struct Frame {
    RectTransform* root;
    RectTransform* body;
    engine::Image* ring;
    engine::Image* card;
    engine::Button* button;
    RectTransform* check;
};

Frame MakeFrame(GameObject* parent, const char* name) {
    Frame f{};
    f.root = UiStyle::Rect(parent, name, {200, 260});
    f.ring = UiStyle::Image(f.root, "SelectRing", "card", UiStyle::Green, {0, 0});
    f.ring->rectTransform()->StretchOverParent();
    f.ring->rectTransform()->sizeDelta = {14, 14};
    f.ring->raycastTarget = false;
    f.body = Stretched(f.root, "Body");
    f.card = UiStyle::Image(f.body, "Card", "card", UiStyle::Sand, {0, 0});
    f.card->rectTransform()->StretchOverParent();
    f.card->raycastTarget = true;
    f.button = f.root->gameObject()->AddComponent<engine::Button>();
    f.button->targetGraphic = f.card;
    engine::Image* check = ImageAt(f.body, "Check", "circle", UiStyle::Green, {52, 52}, {1, 1}, {-14, -14});
    ImageAt(RT(check), "Icon", "check", UiStyle::White, {32, 32}, {0.5f, 0.5f}, {0, 0});
    f.check = RT(check);
    return f;
}

// A veil over the card with a lock, for a tile not yet owned.
RectTransform* LockCover(RectTransform* body, const char* caption) {
    engine::Image* veil = UiStyle::Image(body, "LockCover", "card", Alpha(UiStyle::Night, 0.38f), {0, 0});
    veil->rectTransform()->StretchOverParent();
    veil->raycastTarget = false;
    engine::Image* badge = ImageAt(RT(veil), "LockBadge", "circle", Alpha(UiStyle::Night, 0.55f), {92, 92},
                                   {0.5f, 0.5f}, {0, 30});
    ImageAt(RT(badge), "Lock", "lock", UiStyle::White, {56, 56}, {0.5f, 0.5f}, {0, 0});
    if (caption && *caption)
        BoldLabelAt(RT(veil), "LockText", caption, UiStyle::SmallSize, UiStyle::White, {0.5f, 0.5f},
                    {0, -30});
    return RT(veil);
}

// The looks both tiles share: the ring and check of the one in use, the lock cover of one not owned,
// and the animation that plays the select clip (a tile adds its own clips to it).
template <class Item>
engine::Animation* WireLooks(const Frame& f, RectTransform* cover, Item& item) {
    auto* select = f.root->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    select->actives = {f.ring->gameObject(), f.check->gameObject()};
    select->SetIsOn(false);
    item.IsSelectToggle = select;
    auto* unlock = f.root->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    unlock->deactives = {cover->gameObject()};
    item.IsUnlockToggle = unlock;
    auto* anim = f.root->gameObject()->AddComponent<engine::Animation>();
    anim->AddClip(SelectClip());
    return anim;
}

// ---- the bottle tile

GameObject* BottleTile(GameObject* parent) {
    Frame f = MakeFrame(parent, "BottleItem");
    auto* item = f.root->gameObject()->AddComponent<GameDecorBottleItem>();
    item->BGImage = f.card;
    item->FallbackTints = SkinTints;

    // The skin's own pictures: the front bottle, and two of the second picture behind it.
    // The pictures come at their native size, the bottle's full height on the table, and stand on
    // their pivot (the bottle's foot): the group stands above the name, scaled to the card.
    RectTransform* art = RectAt(f.body, "Art", {0, 0}, {0.5f, 0}, {0, 64});
    art->SetLocalScale({0.8f, 0.8f, 1});
    const glm::vec2 places[] = {{0, 0}, {-56, 6}, {56, 6}};
    for (int i : {1, 2, 0}) {  // the front one drawn last
        engine::Image* img =
            ImageAt(art, i == 0 ? "Show1" : "Show2", "", UiStyle::White, {80, 160}, {0.5f, 0.5f}, places[i]);
        img->preserveAspect = false;
        item->BottleImages[static_cast<std::size_t>(i)] = img;
        img->gameObject()->SetActive(false);
    }
    // The stand-in: a bottle of the game's water colours.
    RectTransform* fallback = RectAt(f.body, "FallbackArt", {0, 0}, {0.5f, 0.5f}, {0, 22});
    BottleArt(fallback, {0, 0}, std::array{WaterBlue, WaterRed, WaterYellow});
    item->FallbackArtGo = fallback->gameObject();

    engine::Text* name = BoldLabelAt(f.body, "Name", "", 24, UiStyle::Ink, {0.5f, 0}, {0, 30});
    name->rectTransform()->sizeDelta = {184, 36};
    item->NameText = name;

    RectTransform* cover = LockCover(f.body, "");
    BoldLabelAt(cover, "Mystery", "?", UiStyle::TitleSize, UiStyle::White, {0.5f, 0.5f}, {0, -44});

    // The light that crosses a skin just won: a slanted glow band, again and again.
    RectTransform* sweepRoot = Stretched(f.body, "SweepLight");
    engine::Image* band =
        ImageAt(sweepRoot, "Band", "glow", Alpha(UiStyle::White, 0), {90, 280}, {0.5f, 0.5f}, {0, 0});
    band->preserveAspect = false;
    band->rectTransform()->SetLocalEulerAngles({0, 0, -18});
    auto* sweep = sweepRoot->gameObject()->AddComponent<engine::Animation>();
    sweep->AddClip(SweepClip());
    sweep->defaultClip = "TileSweep";
    sweep->playAutomatically = true;
    sweepRoot->gameObject()->SetActive(false);
    item->SweepLightGo = sweepRoot->gameObject();

    engine::Animation* anim = WireLooks(f, cover, *item);
    item->SelectAnim = anim;
    f.button->AddListener([item] { item->OnButtonClick(); });
    return f.root->gameObject();
}

// ---- the theme tile

GameObject* ThemeTile(GameObject* parent) {
    Frame f = MakeFrame(parent, "ThemeItem");
    f.card->color = UiStyle::Cream;
    auto* item = f.root->gameObject()->AddComponent<GameDecorThemeItem>();
    item->ClickBtn = f.button;

    // The picture fills the card above the name band.
    RectTransform* frame = Stretched(f.body, "Picture");
    frame->sizeDelta = {-24, -84};
    frame->anchoredPosition = {0, 24};
    engine::Image* bg = UiStyle::Image(frame, "ThemeBg", "card", UiStyle::White, {0, 0});
    bg->rectTransform()->StretchOverParent();
    bg->raycastTarget = false;
    item->ThemeBg = bg;
    item->FallbackTints = ThemeTints;
    // The stand-in scene: a soft sun over a table edge with two bottles.
    RectTransform* scene = Stretched(frame, "FallbackArt");
    ImageAt(scene, "Sun", "glow", Alpha(UiStyle::White, 0.85f), {120, 120}, {0.75f, 0.78f}, {0, 0});
    engine::Image* table = UiStyle::Image(scene, "Table", "card", Alpha(UiStyle::Night, 0.18f), {0, 56});
    table->rectTransform()->anchorMin = {0, 0};
    table->rectTransform()->anchorMax = {1, 0};
    table->rectTransform()->pivot = {0.5f, 0};
    table->rectTransform()->anchoredPosition = {0, 0};
    table->raycastTarget = false;
    RectTransform* bottles = RectAt(scene, "Bottles", {0, 0}, {0.5f, 0}, {0, 92});
    bottles->SetLocalScale({0.6f, 0.6f, 1});
    BottleArt(bottles, {-50, 0}, std::array{WaterGreen, WaterPurple, WaterBlue});
    BottleArt(bottles, {50, 0}, std::array{WaterOrange, WaterYellow, WaterRed});
    item->FallbackArtGo = scene->gameObject();

    engine::Text* name = BoldLabelAt(f.body, "Name", "", 26, UiStyle::Ink, {0.5f, 0}, {0, 34});
    name->rectTransform()->sizeDelta = {260, 40};
    item->NameText = name;

    RectTransform* cover = LockCover(frame, "");
    RectTransform* pill = InfoPill(cover, "RequirePill", {262, 64}, {0.5f, 0}, {0, 40});
    engine::Text* require = BoldLabelAt(pill, "Require", "", 20, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    require->rectTransform()->sizeDelta = {244, 56};
    require->wrap = true;
    item->RequireText = require;

    engine::Animation* anim = WireLooks(f, cover, *item);
    anim->AddClip(LockClip());
    item->SelectAnim = anim;
    item->LockAnim = anim;
    f.button->AddListener([item] { item->OnButtonClick(); });
    return f.root->gameObject();
}

}  // namespace

// ---- registration

void DecorTiles::EnsureRegistered() {
    if (!engine::Templates::Has(BottleItemPath)) engine::Templates::Register(BottleItemPath, &BottleTile);
    if (!engine::Templates::Has(ThemeItemPath)) engine::Templates::Register(ThemeItemPath, &ThemeTile);
}

std::vector<engine::Toggle*> DecorTiles::TabRow(RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
                                                std::initializer_list<const char*> names, float width) {
    std::vector<engine::Toggle*> out;
    RectTransform* row = RectAt(parent, "Tabs", {width * static_cast<float>(names.size()), 88}, anchor, pos);
    float x = -width * (static_cast<float>(names.size()) - 1) / 2;
    for (const char* n : names) {
        RectTransform* tab =
            RectAt(row, (std::string(n) + "Tab").c_str(), {width - 12, 88}, {0.5f, 0.5f}, {x, 0});
        auto* hit = tab->gameObject()->AddComponent<engine::Image>();
        hit->color = Color::Clear();
        hit->raycastTarget = true;
        // The faces are the stock buttons with their own button switched off: the tab's toggle takes
        // the tap.
        engine::Button* on = UiStyle::Button(tab, n, "", ButtonKind::Secondary, {width - 12, 88});
        engine::Button* off = UiStyle::Button(tab, n, "", ButtonKind::Plain, {width - 12, 88});
        on->gameObject()->SetName("On");
        off->gameObject()->SetName("Off");
        for (engine::Button* face : {on, off}) {
            face->SetEnabled(false);
            for (auto* g : face->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
                g->raycastTarget = false;
        }
        auto* toggle = tab->gameObject()->AddComponent<engine::Toggle>();
        toggle->targetGraphic = hit;
        auto* look = tab->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
        look->actives = {on->gameObject()};
        look->deactives = {off->gameObject()};
        const bool first = out.empty();
        toggle->SetIsOn(first, false);
        look->SetIsOn(first);
        toggle->AddValueListener([look](bool v) { look->SetIsOn(v); });
        out.push_back(toggle);
        x += width;
    }
    return out;
}

engine::ScrollRect* DecorTiles::TileList(RectTransform* parent, const char* name, glm::vec2 size,
                                         glm::vec2 anchor, glm::vec2 pos) {
    engine::Image* well = ImageAt(parent, name, "card", Alpha(UiStyle::Night, 0.12f), size, anchor, pos);
    well->preserveAspect = false;
    well->raycastTarget = true;  // the list's drags start anywhere on it
    RectTransform* view = RT(well);
    view->pivot = {0.5f, anchor.y};  // placed by its edge on the anchor's side
    view->gameObject()->AddComponent<engine::RectMask>();
    RectTransform* content = UiStyle::Rect(view, "Content", {0, size.y});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->anchoredPosition = {0, 0};
    content->sizeDelta = {0, size.y};
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content = content->gameObject();
    scroll->viewport = view->gameObject();
    scroll->horizontal = false;
    scroll->vertical = true;
    return scroll;
}
