// The nineteen view templates. Sections: the enter and exit clips; root and layout helpers; the home
// pages; the level screens; the end-of-level screens; the small pop-ups; registration.
//
// Pop-ups are a dark veil on the root (its own graphic) with a card named "Panel" that the clips pop;
// full screens fade their backdrop, slide up, or bring their bars in from the screen's edges.
#include "content/Views.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Icons.h"
#include "content/UiStyle.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/BaseView.h"
#include "ui/GradientVertical.h"
#include "ui/PanelMenuBase.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnims.h"

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using Clip = std::shared_ptr<const engine::AnimationClip>;

namespace {
constexpr float Dur = UI::ViewAnims::Duration;

// ---- Clips.

std::shared_ptr<engine::AnimationClip> EndingClip(const char* name, bool enter) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(Dur);
    clip->AddEvent(Dur, enter ? "OnOpenAnimEnd" : "OnCloseAnimEnd");
    return clip;
}

void ScaleCurve(engine::AnimationClip& clip, const std::string& path, const engine::Curve& curve) {
    clip.SetCurve(path, "localScale.x", curve);
    clip.SetCurve(path, "localScale.y", curve);
}

// The veil fades to its alpha while the card swells past its size and settles.
Clip PopIn(float veil) {
    auto clip = EndingClip("PopupIn", true);
    clip->SetCurve("", "color.a", engine::Curve::Linear(0, 0, Dur * 0.8f, veil));
    ScaleCurve(*clip, "Panel",
               engine::Curve({{0, 0.6f, 0, 3.2f}, {Dur * 0.7f, 1.05f, 0, 0}, {Dur, 1.f, 0, 0}}));
    return clip;
}

Clip PopOut(float veil) {
    auto clip = EndingClip("PopupOut", false);
    clip->SetCurve("", "color.a", engine::Curve::Linear(0, veil, Dur, 0));
    ScaleCurve(*clip, "Panel", engine::Curve::EaseInOut(0, 1.f, Dur, 0.6f));
    return clip;
}

// Bars come in from beyond the screen's edges: each (path, offset) moves from offset to 0.
Clip Bars(bool enter, std::vector<std::pair<std::string, float>> bars) {
    auto clip = EndingClip(enter ? "BarsIn" : "BarsOut", enter);
    for (auto& [path, offset] : bars)
        clip->SetCurve(path, "anchoredPosition.y",
                       enter ? engine::Curve::EaseInOut(0, offset, Dur, 0)
                             : engine::Curve::EaseInOut(0, 0, Dur, offset));
    return clip;
}

Clip Fade(bool enter, float alpha) {
    auto clip = EndingClip(enter ? "VeilIn" : "VeilOut", enter);
    clip->SetCurve("", "color.a",
                   enter ? engine::Curve::Linear(0, 0, Dur, alpha) : engine::Curve::Linear(0, alpha, Dur, 0));
    return clip;
}

// ---- Roots and layout.

struct Root {
    RectTransform* rt;
    UI::BaseView* view;
};

template <class View>
Root MakeRoot(GameObject* parent, const char* name, Clip in, Clip out) {
    RectTransform* rt =
        UiStyle::Rect(parent, name, {engine::Input::ReferenceWidth, engine::Input::ReferenceHeight});
    rt->StretchOverParent();
    UI::BaseView* view = rt->gameObject()->template AddComponent<View>();
    auto* animator = rt->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(UI::ViewAnims::MakeController(std::move(in), std::move(out)));
    view->HasEnterAnim = view->HasExitAnim = true;
    return {rt, view};
}

// A veil over everything as the root's own graphic (it takes the taps that miss the card).
Root PopRoot(GameObject* parent, const char* name, float veil = UiStyle::DimAlpha) {
    Root r = MakeRoot<UI::BaseView>(parent, name, PopIn(veil), PopOut(veil));
    auto* dim = r.rt->gameObject()->AddComponent<engine::Image>();
    dim->color = Color(UiStyle::Night.r, UiStyle::Night.g, UiStyle::Night.b, veil);
    return r;
}

// A sky backdrop on the root; its alpha is what the page's fade drives.
template <class View>
Root PageRoot(GameObject* parent, const char* name, Color top, Color bottom) {
    Root r = MakeRoot<View>(parent, name, UI::ViewAnims::FadeIn(), UI::ViewAnims::FadeOut());
    auto* sky = r.rt->gameObject()->AddComponent<GradientVertical>();
    sky->TopColor = top;
    sky->BottomColor = bottom;
    sky->sampleCount = 8;
    return r;
}

RectTransform* RT(engine::Component* c) {
    return static_cast<RectTransform*>(c->gameObject()->transform());
}

void At(RectTransform* rt, glm::vec2 anchor, glm::vec2 position) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
}

// A band the width of the parent, pinned to its top (edge 1) or bottom (edge 0).
RectTransform* Band(RectTransform* parent, const char* name, float edge, float height) {
    RectTransform* rt = UiStyle::Rect(parent, name, {0, height});
    rt->anchorMin = {0, edge};
    rt->anchorMax = {1, edge};
    rt->pivot = {0.5f, edge};
    return rt;
}

RectTransform* Stretched(RectTransform* parent, const char* name) {
    RectTransform* rt = UiStyle::Rect(parent, name, {0, 0});
    rt->StretchOverParent();
    return rt;
}

engine::Button* ButtonAt(RectTransform* parent, const char* name, std::string_view label,
                         std::string_view icon, ButtonKind kind, glm::vec2 size, glm::vec2 anchor,
                         glm::vec2 pos) {
    engine::Button* b = UiStyle::Button(parent, label, icon, kind, size);
    b->gameObject()->SetName(name);
    At(RT(b), anchor, pos);
    return b;
}

engine::Button* IconAt(RectTransform* parent, const char* name, std::string_view icon, ButtonKind kind,
                       float size, glm::vec2 anchor, glm::vec2 pos) {
    engine::Button* b = UiStyle::IconButton(parent, icon, kind, size);
    b->gameObject()->SetName(name);
    At(RT(b), anchor, pos);
    return b;
}

engine::Text* TitleAt(RectTransform* parent, const char* name, std::string_view text, float size, Color color,
                      glm::vec2 anchor, glm::vec2 pos) {
    engine::Text* t = UiStyle::Title(parent, text, size, color);
    t->gameObject()->SetName(name);
    At(t->rectTransform(), anchor, pos);
    return t;
}

engine::Text* LabelAt(RectTransform* parent, const char* name, std::string_view text, float size, Color color,
                      glm::vec2 anchor, glm::vec2 pos) {
    engine::Text* t = UiStyle::Label(parent, text, size, color);
    t->gameObject()->SetName(name);
    At(t->rectTransform(), anchor, pos);
    return t;
}

engine::Image* ImageAt(RectTransform* parent, const char* name, std::string_view sprite, Color color,
                       glm::vec2 size, glm::vec2 anchor, glm::vec2 pos) {
    engine::Image* img = UiStyle::Image(parent, name, sprite, color, size);
    img->preserveAspect = img->type == engine::Image::Type::Simple;
    At(img->rectTransform(), anchor, pos);
    return img;
}

Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// A card centred in a pop-up, named "Panel" for the pop clips.
RectTransform* Card(Root& r, glm::vec2 size, glm::vec2 pos = {0, 0}) {
    RectTransform* panel = UiStyle::Panel(r.rt, size);
    panel->anchoredPosition = pos;
    return panel;
}

// A coloured ribbon across a card's top edge with the pop-up's title on it.
void Ribbon(RectTransform* card, std::string_view title, Color color = UiStyle::Blue) {
    const float w = std::max(UiStyle::MeasureText(title, UiStyle::TitleSize) + 120, 360.f);
    engine::Image* ribbon = ImageAt(card, "Ribbon", "button", color, {w, 112}, {0.5f, 1}, {0, 0});
    TitleAt(RT(ribbon), "Title", title, UiStyle::TitleSize, UiStyle::White, {0.5f, 0.5f}, {0, 6});
}

// Soft rays and a glow behind a reward: the celebration look.
void Burst(RectTransform* parent, glm::vec2 pos, float size, Color color) {
    ImageAt(parent, "Rays", "rays", Alpha(color, 0.55f), {size, size}, {0.5f, 0.5f}, pos);
    ImageAt(parent, "Glow", "glow", Alpha(UiStyle::White, 0.7f), {size * 0.6f, size * 0.6f}, {0.5f, 0.5f},
            pos);
}

// A little bottle of coloured layers: the shop's and the decor pop-up's tile art.
void BottleArt(RectTransform* parent, glm::vec2 pos, std::initializer_list<Color> layers) {
    RectTransform* bottle = UiStyle::Rect(parent, "Bottle", {74, 168});
    At(bottle, {0.5f, 0.5f}, pos);
    UiStyle::Image(bottle, "Glass", "pill", Alpha(UiStyle::White, 0.55f), {0, 0})
        ->rectTransform()
        ->StretchOverParent();
    float y = 8;
    for (Color c : layers) {
        engine::Image* layer = ImageAt(bottle, "Water", "card", c, {58, 36}, {0.5f, 0}, {0, y + 18});
        layer->raycastTarget = false;
        y += 34;
    }
    ImageAt(bottle, "Cork", "card", Color::FromBytes(0xC9, 0x8B, 0x55), {44, 22}, {0.5f, 1}, {0, 6});
}

const Color WaterRed = Color::FromBytes(0xFF, 0x5A, 0x6E), WaterBlue = Color::FromBytes(0x3F, 0x8C, 0xFF),
            WaterGreen = Color::FromBytes(0x4C, 0xD9, 0x7B), WaterYellow = Color::FromBytes(0xFF, 0xD1, 0x4A),
            WaterPurple = Color::FromBytes(0xA8, 0x6B, 0xFF),
            WaterOrange = Color::FromBytes(0xFF, 0x98, 0x3F);

// A row of pill tabs, the first selected.
void Tabs(RectTransform* parent, glm::vec2 anchor, glm::vec2 pos, std::initializer_list<const char*> names,
          float width = 200) {
    RectTransform* row = UiStyle::Rect(parent, "Tabs", {width * names.size(), 88});
    At(row, anchor, pos);
    float x = -width * (static_cast<float>(names.size()) - 1) / 2;
    bool first = true;
    for (const char* n : names) {
        ButtonAt(row, (std::string(n) + "Tab").c_str(), n, "",
                 first ? ButtonKind::Secondary : ButtonKind::Plain, {width - 12, 88}, {0.5f, 0.5f}, {x, 0});
        x += width;
        first = false;
    }
}

// A tile on a sand card: bottle art, optional price or check.
void Tile(RectTransform* parent, glm::vec2 pos, glm::vec2 size, std::initializer_list<Color> water,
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

// A dark pill holding a short text (and an icon) over bright backdrops.
RectTransform* InfoPill(RectTransform* parent, const char* name, glm::vec2 size, glm::vec2 anchor,
                        glm::vec2 pos) {
    engine::Image* pill = ImageAt(parent, name, "pill", Alpha(UiStyle::Night, 0.4f), size, anchor, pos);
    return RT(pill);
}
}  // namespace

// ---- The home pages.

GameObject* Views::HomePanel(GameObject* parent) {
    Root r = MakeRoot<UI::BaseView>(parent, "HomePanel",
                                    Bars(true, {{"TopBar", 260}, {"BottomPanelRect/Bar", -220}}),
                                    Bars(false, {{"TopBar", 260}, {"BottomPanelRect/Bar", -220}}));
    RectTransform* top = Band(r.rt, "TopBar", 1, 240);
    RectTransform* coins = UiStyle::CoinCounter(top);
    coins->gameObject()->SetName("GamePointUI");
    At(coins, {0, 1}, {40 + 125, -72});
    IconAt(top, "SettingBtn", "settings", ButtonKind::Plain, 104, {1, 1}, {-40 - 52, -72});

    RectTransform* gift = InfoPill(top, "GiftProgress", {420, 72}, {0.5f, 1}, {20, -186});
    ImageAt(gift, "GiftIcon", "gift", UiStyle::Berry, {84, 84}, {0, 0.5f}, {34, 6});
    engine::Slider* bar = UiStyle::ProgressBar(gift, {230, 30}, UiStyle::Gold, 0.4f);
    At(RT(bar), {0.5f, 0.5f}, {10, 0});
    LabelAt(gift, "GiftProgressText", "2/5", UiStyle::SmallSize, UiStyle::White, {1, 0.5f}, {-54, 0})->font =
        engine::Font::DefaultBold();

    RectTransform* bottomRect = Band(r.rt, "BottomPanelRect", 0, 176);
    RectTransform* bar2 = Stretched(bottomRect, "Bar");
    engine::Image* back = UiStyle::Image(bar2, "Back", "panel", UiStyle::Cream, {0, 0});
    back->rectTransform()->StretchOverParent();
    back->rectTransform()->sizeDelta = {24, 60};  // past the screen's sides and bottom: only the top rounds
    back->rectTransform()->anchoredPosition = {0, -30};
    back->raycastTarget = true;

    struct Cell {
        const char* name;
        const char* icon;
        const char* caption;
        float from, to;
        bool selected;
    };
    const float s = 1 + 1.5f + 1;
    for (const Cell& c : {Cell{"LeftItem", "shop", "Shop", 0, 1 / s, false},
                          Cell{"CenterItem", "home", "Home", 1 / s, 2.5f / s, true},
                          Cell{"RightItem", "role", "Characters", 2.5f / s, 1, false}}) {
        RectTransform* cell = UiStyle::Rect(bar2, c.name, {0, 0});
        cell->anchorMin = {c.from, 0};
        cell->anchorMax = {c.to, 1};
        cell->sizeDelta = {0, 0};
        auto* hit = cell->gameObject()->AddComponent<engine::Image>();
        hit->color = Color::Clear();
        engine::Image* sel = UiStyle::Image(cell, "Selected", "button", UiStyle::Green, {0, 0});
        sel->rectTransform()->StretchOverParent();
        sel->rectTransform()->sizeDelta = {-20, -28};
        sel->rectTransform()->anchoredPosition = {0, 14};
        sel->gameObject()->SetActive(c.selected);
        const Color ink = c.selected ? UiStyle::White : UiStyle::InkSoft;
        ImageAt(cell, "Icon", c.icon, ink, glm::vec2(c.selected ? 76.f : 64.f), {0.5f, 0.5f},
                {0, c.selected ? 34.f : 22.f});
        engine::Text* caption =
            LabelAt(cell, "Caption", c.caption, 24, ink, {0.5f, 0.5f}, {0, c.selected ? -30.f : -34.f});
        caption->font = engine::Font::DefaultBold();
        if (std::string_view(c.name) == "LeftItem") {
            RectTransform* badge = UiStyle::Badge(cell, "!");
            badge->gameObject()->SetName("BuyBottleAlertGo");
            At(badge, {0.5f, 0.5f}, {44, 52});
            badge->gameObject()->SetActive(false);
        }
    }
    return r.rt->gameObject();
}

GameObject* Views::MainMenu(GameObject* parent) {
    Root r = PageRoot<UI::PanelMenuBase>(parent, "MainMenu", UiStyle::SkyTop, UiStyle::SkyBottom);
    // Soft bubbles drifting in the sky.
    for (auto [x, y, d] : std::vector<std::tuple<float, float, float>>{
             {-250, 330, 150}, {270, 170, 210}, {-300, -260, 120}, {230, -420, 90}, {40, 480, 70}})
        ImageAt(r.rt, "Bubble", "circle", Alpha(UiStyle::White, 0.14f), {d, d}, {0.5f, 0.5f}, {x, y});

    TitleAt(r.rt, "Logo", "Glassworks", UiStyle::DisplaySize, UiStyle::White, {0.5f, 1}, {0, -330});
    RectTransform* level =
        RT(ImageAt(r.rt, "LevelPill", "pill", UiStyle::Cream, {300, 84}, {0.5f, 1}, {0, -440}));
    TitleAt(level, "LevelText", "Level 1", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 0});

    RectTransform* spot = UiStyle::Rect(r.rt, "RoleLocation", {340, 420});
    At(spot, {0.5f, 0.5f}, {0, -20});
    ImageAt(spot, "Floor", "glow", Alpha(UiStyle::Night, 0.35f), {300, 70}, {0.5f, 0}, {0, 10});
    ImageAt(spot, "Spot", "glow", Alpha(UiStyle::White, 0.45f), {420, 420}, {0.5f, 0.5f}, {0, 20});

    IconAt(r.rt, "RoleBtn", "role", ButtonKind::Plain, 104, {0.5f, 0.5f}, {250, -120});
    ButtonAt(r.rt, "StartBtn", "Play", "play", ButtonKind::Primary, {440, 136}, {0.5f, 0}, {0, 420});
    ButtonAt(r.rt, "LevelBtn", "Levels", "star", ButtonKind::Secondary, {300, 108}, {0.5f, 0}, {0, 268});
    return r.rt->gameObject();
}

GameObject* Views::ShopMenu(GameObject* parent) {
    Root r = PageRoot<UI::PanelMenuBase>(parent, "ShopMenu", Color::FromBytes(0xFF, 0xC2, 0x6E),
                                         Color::FromBytes(0xFF, 0x86, 0xA8));
    TitleAt(r.rt, "Title", "Shop", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -300});
    Tabs(r.rt, {0.5f, 1}, {0, -396}, {"Bottles", "Themes", "Props"});

    RectTransform* grid = UiStyle::Rect(r.rt, "BottleGrid", {660, 560});
    At(grid, {0.5f, 1}, {0, -706});
    const std::vector<std::initializer_list<Color>> art = {
        {WaterBlue, WaterRed, WaterYellow},   {WaterGreen, WaterPurple, WaterBlue},
        {WaterOrange, WaterYellow, WaterRed}, {WaterPurple, WaterBlue, WaterGreen},
        {WaterRed, WaterOrange, WaterPurple}, {WaterYellow, WaterGreen, WaterOrange}};
    const char* prices[] = {nullptr, "500", "500", "800", "800", "1200"};
    for (int i = 0; i < 6; ++i)
        Tile(grid, {(i % 3 - 1) * 216.f, (i < 3 ? 1 : -1) * 132.f}, {196, 248}, art[i], prices[i], i == 0);

    ButtonAt(r.rt, "FreeCoinsBtn", "Free +50", "video", ButtonKind::Video, {380, 112}, {0.5f, 0}, {0, 262});
    return r.rt->gameObject();
}

GameObject* Views::RoleMenu(GameObject* parent) {
    Root r = PageRoot<UI::PanelMenuBase>(parent, "RoleMenu", Color::FromBytes(0x8E, 0xE3, 0xD0),
                                         Color::FromBytes(0x5C, 0x9D, 0xFF));
    TitleAt(r.rt, "Title", "Characters", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -300});
    RectTransform* stage = UiStyle::Rect(r.rt, "RoleStage", {460, 520});
    At(stage, {0.5f, 0.5f}, {0, 0});
    ImageAt(stage, "Spot", "glow", Alpha(UiStyle::White, 0.55f), {500, 500}, {0.5f, 0.5f}, {0, 20});
    ImageAt(stage, "Floor", "glow", Alpha(UiStyle::Night, 0.35f), {320, 70}, {0.5f, 0}, {0, 0});
    ImageAt(stage, "RolePlaceholder", "role", Alpha(UiStyle::White, 0.85f), {280, 280}, {0.5f, 0.5f},
            {0, 40});
    IconAt(r.rt, "PrevBtn", "arrow_left", ButtonKind::Plain, 96, {0.5f, 0.5f}, {-290, 0});
    IconAt(r.rt, "NextBtn", "arrow_right", ButtonKind::Plain, 96, {0.5f, 0.5f}, {290, 0});
    RectTransform* caption = InfoPill(r.rt, "StageTitle", {360, 72}, {0.5f, 0.5f}, {0, -300});
    TitleAt(caption, "StageText", "First Grade", UiStyle::BodySize, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    ButtonAt(r.rt, "SelectBtn", "Select", "check", ButtonKind::Primary, {340, 116}, {0.5f, 0}, {0, 262});
    return r.rt->gameObject();
}

// ---- The level screens.

GameObject* Views::GameMenu(GameObject* parent) {
    Root r = MakeRoot<UI::BaseView>(parent, "GameMenu",
                                    Bars(true, {{"TopBar", 240}, {"ButtonGroupRectTrans/Bar", -300}}),
                                    Bars(false, {{"TopBar", 240}, {"ButtonGroupRectTrans/Bar", -300}}));
    RectTransform* top = Band(r.rt, "TopBar", 1, 200);
    IconAt(top, "OptionBtn", "settings", ButtonKind::Plain, 104, {0, 1}, {40 + 52, -80});
    IconAt(top, "RestartBtn", "restart", ButtonKind::Plain, 104, {1, 1}, {-40 - 52, -80});
    RectTransform* title = InfoPill(top, "LevelPill", {280, 84}, {0.5f, 1}, {0, -80});
    TitleAt(title, "LevelText", "Level 1", 40, UiStyle::White, {0.5f, 0.5f}, {0, 0});

    RectTransform* group = Band(r.rt, "ButtonGroupRectTrans", 0, 260);
    RectTransform* bar = Stretched(group, "Bar");
    struct Prop {
        const char* name;
        const char* icon;
        ButtonKind kind;
        const char* badge;
        const char* badgeName;
        const char* landing;
        float x;
    };
    for (const Prop& p :
         {Prop{"RetractBtn", "undo", ButtonKind::Secondary, "3", "RetractCountText", "RetractPropRect", -200},
          Prop{"ShuffleBtn", "shuffle", ButtonKind::Secondary, "+", "ShuffleCountText", "ShufflePropRect", 0},
          Prop{"AddBottleBtn", "addbottle", ButtonKind::Video, nullptr, nullptr, nullptr, 200}}) {
        engine::Button* b = IconAt(bar, p.name, p.icon, p.kind, 132, {0.5f, 0}, {p.x, 130});
        if (p.badge) {
            RectTransform* badge = UiStyle::Badge(RT(b), p.badge);
            badge->gameObject()->SetName(p.badgeName);
            At(badge, {1, 1}, {-10, -10});
        } else {
            engine::Image* ad =
                ImageAt(RT(b), "VideoAlert", "circle", UiStyle::Berry, {52, 52}, {1, 1}, {-10, -10});
            ImageAt(RT(ad), "Icon", "video", UiStyle::White, {32, 32}, {0.5f, 0.5f}, {0, 0});
        }
        // Where the flying prop effects land.
        if (p.landing) UiStyle::Rect(RT(b), p.landing, {80, 80});
    }
    return r.rt->gameObject();
}

GameObject* Views::GameOption(GameObject* parent) {
    Root r = PopRoot(parent, "GameOption");
    RectTransform* card = Card(r, {560, 700});
    Ribbon(card, "Options");
    UiStyle::CloseButton(card);
    float y = 160;
    for (auto [name, label, icon, kind] :
         std::vector<std::tuple<const char*, const char*, const char*, ButtonKind>>{
             {"ContinueBtn", "Continue", "play", ButtonKind::Primary},
             {"DecorBtn", "Decor", "theme", ButtonKind::Secondary},
             {"SettingBtn", "Settings", "settings", ButtonKind::Secondary},
             {"HomeBtn", "Home", "home", ButtonKind::Danger}}) {
        ButtonAt(card, name, label, icon, kind, {420, 112}, {0.5f, 0.5f}, {0, y});
        y -= 132;
    }
    return r.rt->gameObject();
}

GameObject* Views::GameProps(GameObject* parent) {
    Root r = PopRoot(parent, "GameProps");
    RectTransform* card = Card(r, {600, 720});
    Ribbon(card, "Undo");
    UiStyle::CloseButton(card);
    // Two looks, retract and shuffle; the view switches them.
    for (auto [name, icon, text, on] : std::vector<std::tuple<const char*, const char*, const char*, bool>>{
             {"RetractArt", "undo", "Take back your last pour", true},
             {"ShuffleArt", "shuffle", "Mix up the colours", false}}) {
        RectTransform* art = Stretched(card, name);
        engine::Image* well =
            ImageAt(art, "Well", "circle", UiStyle::Sand, {230, 230}, {0.5f, 0.5f}, {0, 130});
        ImageAt(RT(well), "Icon", icon, UiStyle::Blue, {140, 140}, {0.5f, 0.5f}, {0, 0});
        LabelAt(art, "Hint", text, 30, UiStyle::InkSoft, {0.5f, 0.5f}, {0, -36});
        art->gameObject()->SetActive(on);
    }
    LabelAt(card, "BuyCountText", "x1", UiStyle::TitleSize, UiStyle::Ink, {0.5f, 0.5f}, {-140, -120})->font =
        engine::Font::DefaultBold();
    LabelAt(card, "VideoCountText", "x2", UiStyle::TitleSize, UiStyle::Ink, {0.5f, 0.5f}, {140, -120})->font =
        engine::Font::DefaultBold();
    ButtonAt(card, "BuyPropBtn", "100", "coin", ButtonKind::Primary, {240, 112}, {0.5f, 0.5f}, {-140, -230});
    ButtonAt(card, "VideoPropBtn", "Free", "video", ButtonKind::Video, {240, 112}, {0.5f, 0.5f}, {140, -230});
    return r.rt->gameObject();
}

GameObject* Views::GameDecor(GameObject* parent) {
    Root r = PopRoot(parent, "GameDecor");
    RectTransform* card = Card(r, {660, 920});
    Ribbon(card, "Decor", UiStyle::Berry);
    UiStyle::CloseButton(card);
    Tabs(card, {0.5f, 1}, {0, -130}, {"Bottles", "Themes"}, 240);
    RectTransform* page = UiStyle::Rect(card, "BottlePage", {600, 620});
    At(page, {0.5f, 0.5f}, {0, -90});
    auto* mask = page->gameObject()->AddComponent<engine::Image>();
    mask->color = Color::Clear();
    page->gameObject()->AddComponent<engine::RectMask>();
    const std::vector<std::initializer_list<Color>> art = {{WaterBlue, WaterRed, WaterYellow},
                                                           {WaterGreen, WaterPurple, WaterBlue},
                                                           {WaterOrange, WaterYellow, WaterRed},
                                                           {WaterPurple, WaterBlue, WaterGreen}};
    for (int i = 0; i < 4; ++i)
        Tile(page, {(i % 2 - 0.5f) * 236.f, (i < 2 ? 1 : -1) * 150.f}, {210, 280}, art[i], nullptr, i == 0);
    RectTransform* themes = Stretched(card, "ThemePage");
    themes->gameObject()->SetActive(false);
    return r.rt->gameObject();
}

GameObject* Views::PropUnlock(GameObject* parent) {
    Root r = PopRoot(parent, "PropUnlockView", 0.8f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 900});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 60}, 720, UiStyle::Gold);
    TitleAt(group, "TitleGo", "New prop!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 340});
    RectTransform* prop = UiStyle::Rect(group, "PropGo", {260, 260});
    At(prop, {0.5f, 0.5f}, {0, 60});
    ImageAt(prop, "Disc", "circle", UiStyle::White, {250, 250}, {0.5f, 0.5f}, {0, 0});
    for (auto [name, icon, on] : std::vector<std::tuple<const char*, const char*, bool>>{
             {"RetractArt", "undo", true}, {"ShuffleArt", "shuffle", false}}) {
        engine::Image* art = ImageAt(prop, name, icon, UiStyle::Blue, {150, 150}, {0.5f, 0.5f}, {0, 0});
        art->gameObject()->SetActive(on);
    }
    TitleAt(group, "PropCountText", "x5", UiStyle::HeroSize, UiStyle::Gold, {0.5f, 0.5f}, {90, -70});
    RectTransform* guide = Stretched(group, "PropGuideGo");
    guide->gameObject()->SetActive(false);
    ButtonAt(group, "GetItGo", "Get it!", "", ButtonKind::Primary, {340, 120}, {0.5f, 0.5f}, {0, -300});
    UiStyle::Rect(group, "PropRect", {100, 100})->anchoredPosition = {0, 60};
    return r.rt->gameObject();
}

GameObject* Views::LevelMenu(GameObject* parent) {
    Root r = MakeRoot<UI::BaseView>(parent, "LevelMenu", UI::ViewAnims::SlideUpIn(),
                                    UI::ViewAnims::SlideDownOut());
    auto* sky = r.rt->gameObject()->AddComponent<GradientVertical>();
    sky->TopColor = UiStyle::SkyTop;
    sky->BottomColor = UiStyle::SkyBottom;
    RectTransform* header = Band(r.rt, "Header", 1, 180);
    IconAt(header, "QuitBtn", "arrow_left", ButtonKind::Plain, 104, {0, 1}, {40 + 52, -90});
    TitleAt(header, "Title", "Levels", UiStyle::HeroSize, UiStyle::White, {0.5f, 1}, {0, -90});

    RectTransform* list = UiStyle::Rect(r.rt, "LevelLoopScroll", {0, 0});
    list->anchorMin = {0, 0};
    list->anchorMax = {1, 1};
    list->sizeDelta = {-48, -220};
    list->anchoredPosition = {0, -90};
    auto* hit = list->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    list->gameObject()->AddComponent<engine::RectMask>();
    RectTransform* content = UiStyle::Rect(list, "Content", {0, 1500});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};

    // One stage block as the list shows it: its card, title and level buttons (reached level 7).
    RectTransform* block = UiStyle::Panel(content, {660, 820});
    block->gameObject()->SetName("Stage0");
    block->anchorMin = block->anchorMax = {0.5f, 1};
    block->pivot = {0.5f, 1};
    block->anchoredPosition = {0, -76};  // room for the ribbon inside the list's mask
    Ribbon(block, "Stage 1", UiStyle::Green);
    const int reached = 7;
    for (int level = 1; level <= 15; ++level) {
        const int i = level - 1;
        const glm::vec2 pos{(i % 4 - 1.5f) * 142.f, -150.f - (i / 4) * 156.f};
        const bool open = level <= reached;
        engine::Button* b =
            UiStyle::Button(block, open ? std::to_string(level) : "", open ? "" : "lock",
                            level == reached ? ButtonKind::Primary : ButtonKind::Secondary, {116, 124});
        b->gameObject()->SetName("Level" + std::to_string(level));
        At(RT(b), {0.5f, 1}, pos);
        if (!open) {
            b->gameObject()->GetComponent<engine::Image>()->color = UiStyle::Lilac;
            b->interactable = false;
        }
        if (level == reached) {
            engine::Image* star =
                ImageAt(RT(b), "Current", "star", UiStyle::Gold, {48, 48}, {1, 1}, {-8, -8});
            (void)star;
        }
    }
    return r.rt->gameObject();
}

// ---- The end-of-level screens.

GameObject* Views::Settlement(GameObject* parent) {
    Root r = MakeRoot<UI::BaseView>(parent, "Settlement", Fade(true, 0.72f), Fade(false, 0.72f));
    auto* veil = r.rt->gameObject()->AddComponent<engine::Image>();
    veil->color = Color(UiStyle::Night.r, UiStyle::Night.g, UiStyle::Night.b, 0.72f);

    RectTransform* bg = Stretched(r.rt, "BgGo");
    Burst(bg, {0, 300}, 760, UiStyle::Gold);
    engine::Image* ribbon =
        ImageAt(r.rt, "TitleGo", "button", UiStyle::Berry, {600, 128}, {0.5f, 1}, {0, -260});
    TitleAt(RT(ribbon), "Title", "Level Complete!", 52, UiStyle::White, {0.5f, 0.5f}, {0, 6});

    RectTransform* score = UiStyle::Rect(r.rt, "ScoreGo", {480, 160});
    At(score, {0.5f, 1}, {0, -420});
    for (int i = 0; i < 3; ++i) {
        const float s = i == 1 ? 150.f : 116.f;
        ImageAt(score, "Star", "star", UiStyle::Gold, {s, s}, {0.5f, 0.5f},
                {(i - 1) * 140.f, i == 1 ? 16.f : -8.f});
    }
    RectTransform* cash = UiStyle::Rect(r.rt, "CashGo", {300, 110});
    At(cash, {0.5f, 1}, {-60, -590});
    ImageAt(cash, "Coin", "coin", UiStyle::Gold, {100, 100}, {0.5f, 0.5f}, {-70, 0});
    UiStyle::Rect(cash, "VideoGainMoneyTargetRect", {60, 60})->anchoredPosition = {-70, 0};
    RectTransform* point = UiStyle::Rect(r.rt, "PointGo", {240, 110});
    At(point, {0.5f, 1}, {80, -590});
    engine::Text* gain =
        LabelAt(point, "GainPointText", "+30", UiStyle::HeroSize, UiStyle::Gold, {0.5f, 0.5f}, {0, 0});
    gain->font = engine::Font::DefaultBold();

    RectTransform* progress = UiStyle::Rect(r.rt, "ProgressGo", {560, 90});
    At(progress, {0.5f, 1}, {-40, -730});
    for (int i = 0; i < 5; ++i) {
        engine::Slider* s = UiStyle::ProgressBar(progress, {86, 30}, UiStyle::Green, i < 2 ? 1.f : 0.f);
        s->gameObject()->SetName("LevelFinishProgress" + std::to_string(i));
        s->gameObject()->transform()->Find("Track")->gameObject()->GetComponent<engine::Image>()->color =
            Alpha(UiStyle::White, 0.2f);  // on the dark veil
        At(RT(s), {0.5f, 0.5f}, {-200 + i * 96.f, 0});
    }
    engine::Image* chest =
        ImageAt(r.rt, "ChestGo", "chest", UiStyle::Gold, {110, 110}, {0.5f, 1}, {270, -722});
    (void)chest;
    engine::Image* gift = ImageAt(r.rt, "GiftGo", "gift", UiStyle::Berry, {110, 110}, {0.5f, 1}, {270, -722});
    gift->gameObject()->SetActive(false);
    RectTransform* fake = UiStyle::Rect(r.rt, "FakeGiftGo", {110, 110});
    (void)fake;

    engine::Button* video =
        ButtonAt(r.rt, "VideoAdGo", "Coins x3", "video", ButtonKind::Video, {420, 120}, {0.5f, 0}, {0, 360});
    UiStyle::Rect(RT(video), "VideoGainMoneyStartRect", {60, 60});
    IconAt(r.rt, "HomeBtnGo", "home", ButtonKind::Plain, 116, {0.5f, 0}, {-210, 200});
    ButtonAt(r.rt, "NextBtnGo", "Next", "arrow_right", ButtonKind::Primary, {320, 120}, {0.5f, 0}, {70, 200});
    return r.rt->gameObject();
}

GameObject* Views::ChestView(GameObject* parent) {
    Root r = PopRoot(parent, "ChestView", 0.78f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    Burst(group, {0, 170}, 720, UiStyle::Gold);
    TitleAt(group, "Title", "Treasure chest!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    ImageAt(group, "Chest", "chest", UiStyle::Gold, {300, 300}, {0.5f, 0.5f}, {0, 170});
    for (auto [name, icon, count, x] : std::vector<std::tuple<const char*, const char*, const char*, float>>{
             {"RetractReward", "undo", "x2", -120}, {"ShuffleReward", "shuffle", "x1", 120}}) {
        engine::Image* card =
            ImageAt(group, name, "card", UiStyle::Cream, {200, 200}, {0.5f, 0.5f}, {x, -110});
        ImageAt(RT(card), "Icon", icon, UiStyle::Blue, {110, 110}, {0.5f, 0.5f}, {0, 18});
        LabelAt(RT(card), "Count", count, UiStyle::BodySize, UiStyle::Ink, {0.5f, 0}, {0, 34})->font =
            engine::Font::DefaultBold();
    }
    ButtonAt(group, "VideoBtn", "Open", "video", ButtonKind::Video, {380, 120}, {0.5f, 0.5f}, {0, -320});
    ButtonAt(group, "CloseBtn", "No thanks", "", ButtonKind::Plain, {260, 96}, {0.5f, 0.5f}, {0, -450});
    return r.rt->gameObject();
}

GameObject* Views::ThemeUnlock(GameObject* parent) {
    Root r = PopRoot(parent, "ThemeUnlockView", 0.8f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 60}, 760, UiStyle::Lilac);
    TitleAt(group, "TitleGo", "New theme!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    RectTransform* theme = UiStyle::Rect(group, "ThemeGo", {400, 540});
    At(theme, {0.5f, 0.5f}, {0, 50});
    UiStyle::Image(theme, "Frame", "card", UiStyle::White, {0, 0})->rectTransform()->StretchOverParent();
    RectTransform* inner = Stretched(theme, "ThemeBg");
    inner->sizeDelta = {-24, -24};
    auto* ramp = inner->gameObject()->AddComponent<GradientVertical>();
    ramp->TopColor = Color::FromBytes(0xFF, 0xB3, 0x6B);
    ramp->BottomColor = Color::FromBytes(0x8A, 0x5C, 0xFF);
    ramp->raycastTarget = false;
    BottleArt(inner, {-80, -110}, {WaterBlue, WaterRed, WaterYellow});
    BottleArt(inner, {80, -110}, {WaterGreen, WaterPurple, WaterOrange});
    ImageAt(inner, "Sun", "circle", Alpha(UiStyle::White, 0.8f), {110, 110}, {0.5f, 0.5f}, {0, 150});
    TitleAt(group, "ThemeName", "Sunset", UiStyle::TitleSize, UiStyle::White, {0.5f, 0.5f}, {0, -270});
    ButtonAt(group, "GetItGo", "Get it!", "", ButtonKind::Primary, {340, 120}, {0.5f, 0.5f}, {0, -400});
    return r.rt->gameObject();
}

GameObject* Views::RoleUnlock(GameObject* parent) {
    Root r = PopRoot(parent, "RoleUnlockView", 0.8f);
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 80}, 760, UiStyle::Blue);
    TitleAt(group, "TitleGo", "New look!", UiStyle::HeroSize, UiStyle::White, {0.5f, 0.5f}, {0, 420});
    RectTransform* role = UiStyle::Rect(group, "RoleGo", {400, 440});
    At(role, {0.5f, 0.5f}, {0, 80});
    ImageAt(role, "Floor", "glow", Alpha(UiStyle::Night, 0.4f), {300, 70}, {0.5f, 0}, {0, 0});
    ImageAt(role, "RolePlaceholder", "role", UiStyle::White, {300, 300}, {0.5f, 0.5f}, {0, 40});
    RectTransform* caption = InfoPill(group, "StageTitle", {380, 76}, {0.5f, 0.5f}, {0, -230});
    TitleAt(caption, "StageText", "Second Grade", UiStyle::BodySize, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    ButtonAt(group, "GetItGo", "Get it!", "", ButtonKind::Primary, {340, 120}, {0.5f, 0.5f}, {0, -380});
    return r.rt->gameObject();
}

// ---- The small pop-ups.

GameObject* Views::Setting(GameObject* parent) {
    Root r = PopRoot(parent, "Setting");
    r.rt->gameObject()->GetComponent<engine::Image>()->raycastTarget =
        true;  // MaskBg: the view sets its alpha
    RectTransform* card = Card(r, {600, 820});
    Ribbon(card, "Settings");
    UiStyle::CloseButton(card);
    float y = 240;
    for (auto [name, icon, label, on] : std::vector<std::tuple<const char*, const char*, const char*, bool>>{
             {"VibrateToggle", "vibrate", "Vibration", true},
             {"SoundToggle", "sound", "Sound", true},
             {"MusicToggle", "music", "Music", false}}) {
        engine::Image* row = ImageAt(card, name, "card", UiStyle::Sand, {500, 112}, {0.5f, 0.5f}, {0, y});
        row->raycastTarget = true;
        engine::Image* disc =
            ImageAt(RT(row), "IconBack", "circle", UiStyle::Blue, {80, 80}, {0, 0.5f}, {58, 0});
        ImageAt(RT(disc), "Icon", icon, UiStyle::White, {50, 50}, {0.5f, 0.5f}, {0, 0});
        engine::Text* t =
            LabelAt(RT(row), "Label", label, UiStyle::BodySize, UiStyle::Ink, {0, 0.5f}, {0, 0});
        t->alignment = engine::TextAnchor::MiddleLeft;
        t->rectTransform()->pivot = {0, 0.5f};
        t->rectTransform()->anchoredPosition = {116, 0};
        At(UiStyle::Switch(RT(row), on), {1, 0.5f}, {-84, 0});
        y -= 136;
    }
    ButtonAt(card, "GenderBtn", "Boy or girl", "role", ButtonKind::Secondary, {420, 112}, {0.5f, 0.5f},
             {0, -180});
    ButtonAt(card, "QuitGameBtn", "Quit game", "close", ButtonKind::Danger, {420, 112}, {0.5f, 0.5f},
             {0, -310});
    return r.rt->gameObject();
}

GameObject* Views::Quit(GameObject* parent) {
    Root r = PopRoot(parent, "Quit");
    RectTransform* card = Card(r, {580, 480});
    Ribbon(card, "Quit");
    UiStyle::CloseButton(card);
    LabelAt(card, "Message", "Leaving so soon?", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 70})->font =
        engine::Font::DefaultBold();
    LabelAt(card, "Hint", "Your bottles will wait for you.", 28, UiStyle::InkSoft, {0.5f, 0.5f}, {0, 10});
    ButtonAt(card, "StayBtn", "Stay", "", ButtonKind::Primary, {230, 112}, {0.5f, 0.5f}, {-130, -130});
    ButtonAt(card, "QuitBtn", "Quit", "", ButtonKind::Danger, {230, 112}, {0.5f, 0.5f}, {130, -130});
    return r.rt->gameObject();
}

GameObject* Views::Rate(GameObject* parent) {
    Root r = PopRoot(parent, "Rate");
    RectTransform* card = Card(r, {620, 660});
    Ribbon(card, "Rate us", UiStyle::Amber);
    UiStyle::CloseButton(card);
    LabelAt(card, "Question", "Enjoying the game?", 40, UiStyle::Ink, {0.5f, 0.5f}, {0, 180})->font =
        engine::Font::DefaultBold();
    RectTransform* stars = UiStyle::Rect(card, "Stars", {540, 110});
    At(stars, {0.5f, 0.5f}, {0, 50});
    for (int i = 0; i < 5; ++i) {
        RectTransform* star = UiStyle::Rect(stars, "Star" + std::to_string(i), {100, 100});
        At(star, {0.5f, 0.5f}, {(i - 2) * 106.f, 0});
        ImageAt(star, "Off", "star", Color(0.86f, 0.83f, 0.78f, 1), {96, 96}, {0.5f, 0.5f}, {0, 0});
        ImageAt(star, "On", "star", UiStyle::Gold, {96, 96}, {0.5f, 0.5f}, {0, 0})
            ->gameObject()
            ->SetActive(i < 4);
    }
    auto* slider = UiStyle::Rect(stars, "StarSlider", {0, 0});
    slider->StretchOverParent();
    auto* hit = slider->gameObject()->AddComponent<engine::Image>();
    hit->color = Color::Clear();
    slider->gameObject()->AddComponent<engine::Slider>();
    LabelAt(card, "Hint", "Tap a star to rate it", 28, UiStyle::InkSoft, {0.5f, 0.5f}, {0, -40});
    ButtonAt(card, "SubmitBtn", "Submit", "check", ButtonKind::Primary, {360, 112}, {0.5f, 0.5f}, {0, -150});
    ButtonAt(card, "NotNowBtn", "Not now", "", ButtonKind::Plain, {240, 88}, {0.5f, 0.5f}, {0, -260});
    RectTransform* love = Stretched(card, "RateUsPanel");
    love->gameObject()->SetActive(false);
    return r.rt->gameObject();
}

GameObject* Views::GuidePop(GameObject* parent) {
    Root r = PopRoot(parent, "GuidePop", 0.35f);
    RectTransform* card = Card(r, {660, 280});
    card->anchorMin = card->anchorMax = {0.5f, 0};
    card->anchoredPosition = {0, 330};
    engine::Image* avatar = ImageAt(card, "Teacher", "circle", UiStyle::Blue, {150, 150}, {0, 1}, {90, 10});
    ImageAt(RT(avatar), "Figure", "role", UiStyle::White, {100, 100}, {0.5f, 0.5f}, {0, 0});
    engine::Text* speech = LabelAt(card, "Speech", "Tap a bottle, then another one to pour the water across!",
                                   34, UiStyle::Ink, {0.5f, 0.5f}, {0, -10});
    speech->wrap = true;
    speech->alignment = engine::TextAnchor::MiddleLeft;
    speech->rectTransform()->sizeDelta = {560, 170};
    ImageAt(card, "NextMark", "arrow_right", UiStyle::Amber, {44, 44}, {1, 0}, {-44, 40});
    return r.rt->gameObject();
}

GameObject* Views::Gender(GameObject* parent) {
    Root r = PopRoot(parent, "Gender");
    RectTransform* card = Card(r, {620, 600});
    Ribbon(card, "Who are you?", UiStyle::Green);
    for (auto [name, label, color, x] : std::vector<std::tuple<const char*, const char*, Color, float>>{
             {"BoyBtn", "Boy", UiStyle::Blue, -140}, {"GirlBtn", "Girl", UiStyle::Berry, 140}}) {
        engine::Button* b = UiStyle::IconButton(card, "role", ButtonKind::Secondary, 240);
        b->gameObject()->SetName(name);
        b->gameObject()->GetComponent<engine::Image>()->color = color;
        At(RT(b), {0.5f, 0.5f}, {x, 20});
        LabelAt(card, "Caption", label, 40, UiStyle::Ink, {0.5f, 0.5f}, {x, -170})->font =
            engine::Font::DefaultBold();
    }
    return r.rt->gameObject();
}

// ---- Registration.

void Views::Register() {
    using Builder = GameObject* (*)(GameObject*);
    const std::vector<std::pair<UIData*, Builder>> table = {
        {&UIInfo::HomePanel(), &Views::HomePanel},
        {&UIInfo::RoleMenu(), &Views::RoleMenu},
        {&UIInfo::ShopMenu(), &Views::ShopMenu},
        {&UIInfo::MainMenu(), &Views::MainMenu},
        {&UIInfo::GameMenu(), &Views::GameMenu},
        {&UIInfo::GameOption(), &Views::GameOption},
        {&UIInfo::GameProps(), &Views::GameProps},
        {&UIInfo::GameDecor(), &Views::GameDecor},
        {&UIInfo::PropUnlock(), &Views::PropUnlock},
        {&UIInfo::Settlement(), &Views::Settlement},
        {&UIInfo::ChestView(), &Views::ChestView},
        {&UIInfo::ThemeUnlock(), &Views::ThemeUnlock},
        {&UIInfo::RoleUnlock(), &Views::RoleUnlock},
        {&UIInfo::LevelMenu(), &Views::LevelMenu},
        {&UIInfo::Setting(), &Views::Setting},
        {&UIInfo::Quit(), &Views::Quit},
        {&UIInfo::Rate(), &Views::Rate},
        {&UIInfo::GuidePop(), &Views::GuidePop},
        {&UIInfo::Gender(), &Views::Gender},
    };
    for (const auto& [data, build] : table)
        engine::Templates::Register("UI/" + data->Path,
                                    [build](GameObject* parent) { return build(parent); });
}
