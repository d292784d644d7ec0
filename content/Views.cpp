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

#include "content/Content.h"
#include "content/DecorTiles.h"
#include "content/Icons.h"
#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kit/ToggleActive.h"
#include "ui/BaseView.h"
#include "ui/ChestView.h"
#include "ui/GameDecorPop.h"
#include "ui/GradientVertical.h"
#include "ui/RoleUnlockView.h"
#include "ui/ThemeUnlockView.h"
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

namespace {
// A system of soft droplets on the interface layer, started by its view.
engine::ParticleSystem* UiParticles(RectTransform* parent, const char* name, glm::vec2 pos) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->gameObject());
    go->SetLayer(engine::kUiLayer);
    At(static_cast<RectTransform*>(go->transform()), {0.5f, 0.5f}, pos);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    Content::AddParticleRenderer(ps, true);
    ps->main.playOnAwake = false;
    ps->main.looping = false;
    ps->shape.type = engine::ShapeType::Circle;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = engine::Curve({{0, 0.4f, 0, 4}, {0.3f, 1, 0, 0}, {1, 0, 0, 0}});
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.alphaKeys = {{1, 0}, {1, 0.6f}, {0, 1}};
    return ps;
}

// One ring of sparks flung out at once, then a few more drifting after.
engine::ParticleSystem* SparkBurst(RectTransform* parent, const char* name, glm::vec2 pos, float radius,
                                   engine::Color a, engine::Color b) {
    engine::ParticleSystem* ps = UiParticles(parent, name, pos);
    ps->main.duration = 1.2f;
    ps->main.startLifetime = engine::MinMaxFloat::Between(0.7f, 1.4f);
    ps->main.startSpeed = engine::MinMaxFloat::Between(260, 620);
    ps->main.startSize = engine::MinMaxFloat::Between(16, 34);
    ps->main.startColor = engine::MinMaxColor::Between(a, b);
    ps->main.maxParticles = 90;
    ps->emission.rateOverTime = 20;
    ps->emission.bursts = {{0, 48}};
    ps->shape.radius = radius;
    ps->limitVelocity.enabled = true;
    ps->limitVelocity.drag = 2.5f;
    return ps;
}

// The celebration's light shrinks away as the screen clears for the results (the view poses it back
// at the start when it opens again).
std::shared_ptr<engine::AnimationClip> BgHideClip() {
    auto clip = std::make_shared<engine::AnimationClip>(UI::UnlockView::BgHideClip);
    clip->wrapMode = engine::ClipWrap::Once;
    ScaleCurve(*clip, "", engine::Curve::EaseInOut(0, 1, 0.2f, 0));
    return clip;
}

engine::Animation* AddClips(GameObject* go,
                            std::initializer_list<std::shared_ptr<engine::AnimationClip>> clips) {
    auto* anim = go->AddComponent<engine::Animation>();
    for (const auto& c : clips) anim->AddClip(c);
    return anim;
}

// The two bundles hop as they leave for their buttons.
std::shared_ptr<engine::AnimationClip> PropJumpClip() {
    auto clip = std::make_shared<engine::AnimationClip>(UI::ChestView::PropJumpClip);
    ScaleCurve(*clip, "",
               engine::Curve({{0, 1, 0, 0}, {0.12f, 1.25f, 0, 0}, {0.26f, 0.9f, 0, 0}, {0.36f, 1, 0, 0}}));
    return clip;
}

// The bundles pop in, as each is revealed.
std::shared_ptr<engine::AnimationClip> PopInClip(const char* name) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    // Once: the clip rewinds as it ends (keeping its last pose), so the next opening plays it anew.
    clip->wrapMode = engine::ClipWrap::Once;
    ScaleCurve(*clip, "", engine::Curve({{0, 0.2f, 0, 0}, {0.16f, 1.15f, 0, 0}, {0.28f, 1, 0, 0}}));
    return clip;
}

// A title on a ribbon, in a rectangle of its own so the reveal can show it alone.
RectTransform* TitleRibbon(RectTransform* parent, const char* name, const char* text, Color color, float y) {
    RectTransform* title = RectAt(parent, name, {560, 112}, {0.5f, 0.5f}, {0, y});
    Ribbon(title, text, color, 560, UiStyle::HeroSize);
    return title;
}
}  // namespace

GameObject* Views::ChestView(GameObject* parent) {
    auto r = PopRoot<UI::ChestView>(parent, "ChestView", 0.78f);
    UI::ChestView* view = r.view;
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});

    // The chest under its title, in a burst of light.
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 170}, 760, UiStyle::Gold);
    TitleRibbon(bg, "Title", "Treasure chest!", UiStyle::Berry, 420);
    ImageAt(bg, "Chest", "chest", UiStyle::Gold, {300, 300}, {0.5f, 0.5f}, {0, 170});
    view->BgGo = bg->gameObject();

    // The chest bursts open: a flash and sparks flung out of it.
    RectTransform* open = RectAt(group, "ChestOpenPsGo", {0, 0}, {0.5f, 0.5f}, {0, 170});
    ImageAt(open, "Flash", "glow", Alpha(UiStyle::White, 0.9f), {360, 360}, {0.5f, 0.5f}, {0, 20});
    SparkBurst(open, "Sparks", {0, 20}, 60, UiStyle::Gold, UiStyle::White);
    SparkBurst(open, "Stars", {0, 20}, 40, UiStyle::Berry, UiStyle::Gold)->main.startSize =
        engine::MinMaxFloat::Between(10, 20);
    view->ChestOpenPsGo = open->gameObject();

    // The two bundles, each a card with its prop and count; the flights start at the prop.
    struct BundleArt {
        const char* name;
        const char* icon;
        Color color;
        float x;
    };
    for (const BundleArt& b : {BundleArt{"Prop1Go", "undo", UiStyle::Blue, -130},
                               BundleArt{"Prop2Go", "shuffle", UiStyle::Green, 130}}) {
        RectTransform* prop = RectAt(group, b.name, {220, 220}, {0.5f, 0.5f}, {b.x, -110});
        ImageAt(prop, "Card", "card", UiStyle::Cream, {220, 220}, {0.5f, 0.5f}, {0, 0});
        ImageAt(prop, "Icon", b.icon, b.color, {120, 120}, {0.5f, 0.5f}, {0, 16});
        RectTransform* from = UiStyle::Rect(prop, "PropRect", {80, 80});
        from->anchoredPosition = {0, 16};
        RectTransform* pill =
            RT(ImageAt(prop, "CountBubble", "pill", UiStyle::Berry, {110, 64}, {0.5f, 0.5f}, {64, -78}));
        engine::Text* count = BoldLabelAt(pill, "Count", "x3", 40, UiStyle::White, {0.5f, 0.5f}, {0, 2});
        engine::Animation* anim = AddClips(prop->gameObject(), {PropJumpClip(), PopInClip("Reveal")});
        anim->defaultClip = "Reveal";
        anim->playAutomatically = true;
        const bool first = b.x < 0;
        (first ? view->Prop1Go : view->Prop2Go) = prop->gameObject();
        (first ? view->Prop1CountText : view->Prop2CountText) = count;
        (first ? view->PropAnim1 : view->PropAnim2) = anim;
        (first ? view->PropRect1 : view->PropRect2) = from;
    }

    RectTransform* video = RectAt(group, "VideoAdGo", {420, 130}, {0.5f, 0.5f}, {0, -330});
    engine::Button* videoBtn = UiStyle::Button(video, "Claim", "video", ButtonKind::Video, {400, 124});
    videoBtn->gameObject()->SetName("VideoAdBtn");
    Wire(videoBtn, view, &UI::ChestView::OnVideoAdBtnClick);
    view->VideoAdGo = video->gameObject();
    view->VideoAdBtn = videoBtn;

    RectTransform* giveUp = RectAt(group, "NoThanksGo", {280, 100}, {0.5f, 0.5f}, {0, -460});
    engine::Button* noThanks = UiStyle::Button(giveUp, "No thanks", "", ButtonKind::Plain, {260, 96});
    noThanks->gameObject()->SetName("NoThanksBtn");
    Wire(noThanks, view, &UI::ChestView::OnGiveUpBtnClick);
    view->NoThanksGo = giveUp->gameObject();
    return r.rt->gameObject();
}

GameObject* Views::ThemeUnlock(GameObject* parent) {
    auto r = PopRoot<UI::ThemeUnlockView>(parent, "ThemeUnlockView", 0.8f);
    UI::ThemeUnlockView* view = r.view;
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 60}, 760, UiStyle::Lilac);
    view->BgGo = bg->gameObject();
    view->BGAnim = AddClips(bg->gameObject(), {BgHideClip()});
    view->TitleGo = TitleRibbon(group, "TitleGo", "New theme!", UiStyle::Berry, 420)->gameObject();

    // The theme's picture in a white frame, its name under it.
    // Kept above the teacher's box, which stands low over the screen while it speaks.
    RectTransform* theme = RectAt(group, "ThemeGo", {320, 380}, {0.5f, 0.5f}, {0, 110});
    UiStyle::Image(theme, "Frame", "card", UiStyle::White, {0, 0})->rectTransform()->StretchOverParent();
    RectTransform* inner = Stretched(theme, "ThemeArtGo");
    inner->sizeDelta = {-24, -24};
    // Without the theme's own picture: an evening sky over two bottles on a table.
    auto* ramp = inner->gameObject()->AddComponent<GradientVertical>();
    ramp->TopColor = Color::FromBytes(0xFF, 0xB3, 0x6B);
    ramp->BottomColor = Color::FromBytes(0x8A, 0x5C, 0xFF);
    ramp->raycastTarget = false;
    BottleArt(inner, {-64, -70}, std::array{WaterBlue, WaterRed, WaterYellow});
    BottleArt(inner, {64, -70}, std::array{WaterGreen, WaterPurple, WaterOrange});
    ImageAt(inner, "Sun", "circle", Alpha(UiStyle::White, 0.8f), {90, 90}, {0.5f, 0.5f}, {0, 110});
    view->ThemeArtGo = inner->gameObject();
    RectTransform* picture = Stretched(theme, "ThemeBgHolder");
    picture->sizeDelta = {-24, -24};
    engine::Image* thumb = ImageAt(picture, "ThemeBg", "", UiStyle::White, {296, 356}, {0.5f, 0.5f}, {0, 0});
    thumb->preserveAspect = true;
    thumb->gameObject()->SetActive(false);
    view->ThemeBg = thumb;
    view->ThemeName =
        TitleAt(theme, "ThemeName", "Sunset", UiStyle::TitleSize, UiStyle::White, {0.5f, 1}, {0, 36});
    view->ThemeGo = theme->gameObject();

    engine::Button* getIt = ButtonAt(group, "GetItBtn", "Get it!", "check", ButtonKind::Primary, {340, 120},
                                     {0.5f, 0.5f}, {0, -400});
    Wire(getIt, view, &UI::ThemeUnlockView::OnGetItBtnClick);
    view->GetItGo = getIt->gameObject();
    return r.rt->gameObject();
}

GameObject* Views::RoleUnlock(GameObject* parent) {
    auto r = PopRoot<UI::RoleUnlockView>(parent, "RoleUnlockView", 0.8f);
    UI::RoleUnlockView* view = r.view;
    RectTransform* group = UiStyle::Rect(r.rt, "Panel", {720, 1000});
    RectTransform* bg = Stretched(group, "BgGo");
    Burst(bg, {0, 80}, 760, UiStyle::Blue);
    view->BgGo = bg->gameObject();
    view->BGAnim = AddClips(bg->gameObject(), {BgHideClip()});

    // "New school!" for a school change, "New look!" for an outfit.
    RectTransform* title = RectAt(group, "TitleGo", {560, 112}, {0.5f, 0.5f}, {0, 420});
    RectTransform* school = TitleRibbon(title, "NewSchool", "New school!", UiStyle::Berry, 0);
    RectTransform* outfit = TitleRibbon(title, "NewLook", "New look!", UiStyle::Berry, 0);
    auto* kind = group->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    kind->actives.emplace_back(school->gameObject());
    kind->deactives.emplace_back(outfit->gameObject());
    view->IsNewStageToggle = kind;
    view->TitleGo = title->gameObject();

    // The character stands on a soft floor spot; its host's origin is at the feet.
    RectTransform* role = RectAt(group, "RoleGo", {420, 480}, {0.5f, 0.5f}, {0, 60});
    ImageAt(role, "Floor", "glow", Alpha(UiStyle::Night, 0.45f), {320, 80}, {0.5f, 0}, {0, 0});
    RectTransform* host = RectAt(role, "RoleLocation", {0, 0}, {0.5f, 0}, {0, 40});
    view->RoleLocation = host;
    // The stage's name under the title, clear of the teacher's box below.
    RectTransform* caption = InfoPill(role, "StageTitle", {340, 72}, {0.5f, 1}, {0, 10});
    view->StageText =
        TitleAt(caption, "StageText", "Primary 2", UiStyle::BodySize, UiStyle::White, {0.5f, 0.5f}, {0, 0});
    view->RoleGo = role->gameObject();

    // A new school: a shower of stars around the character.
    RectTransform* show = RectAt(group, "ShowPs", {0, 0}, {0.5f, 0.5f}, {0, 200});
    engine::ParticleSystem* stars = SparkBurst(show, "Stars", {0, 0}, 120, UiStyle::Gold, UiStyle::White);
    stars->main.duration = 2.2f;
    stars->emission.rateOverTime = 40;
    SparkBurst(show, "Confetti", {0, 0}, 80, UiStyle::Berry, UiStyle::Blue);
    view->ShowPs = show->gameObject();

    // A new outfit: the curtain draws over the old one and opens on the new, with a twinkle.
    RectTransform* curtain = RectAt(group, "CurtainGo", {440, 470}, {0.5f, 0.5f}, {0, 50});
    auto* curtainCanvas = curtain->gameObject()->AddComponent<engine::Canvas>();
    curtainCanvas->overrideSorting = true;
    view->CurtainCanvas = curtainCanvas;
    curtain->gameObject()->AddComponent<engine::RectMask>();
    auto* curtainMask = curtain->gameObject()->AddComponent<engine::Image>();
    curtainMask->color = Color::Clear();
    curtainMask->raycastTarget = false;
    auto curtainClip = std::make_shared<engine::AnimationClip>("Curtain");
    curtainClip->wrapMode = engine::ClipWrap::Once;  // drawn anew at every opening
    constexpr Color Drape = Color::FromBytes(0xD9, 0x3A, 0x5C);
    for (auto [name, side] : {std::pair{"Left", -1.f}, std::pair{"Right", 1.f}}) {
        RectTransform* drape = RectAt(curtain, name, {230, 470}, {0.5f, 0.5f}, {side * 340, 0});
        UiStyle::Image(drape, "Cloth", "", Drape, {0, 0})->rectTransform()->StretchOverParent();
        for (int f = 0; f < 4; ++f)
            ImageAt(drape, "Fold", "pill", Alpha(UiStyle::Night, 0.16f), {22, 480}, {0.5f, 0.5f},
                    {-86 + f * 57.f, 0});
        ImageAt(drape, "Tie", "pill", UiStyle::Gold, {240, 26}, {0.5f, 0.5f}, {0, -60});
        // Shut 0.4 s after it shows, open again from 1.1 s: the new outfit is in place at 1 s.
        curtainClip->SetCurve(name, "anchoredPosition.x",
                              engine::Curve({{0, side * 340, 0, 0},
                                             {0.4f, side * 110, 0, 0},
                                             {1.1f, side * 110, 0, 0},
                                             {1.6f, side * 340, 0, 0}}));
    }
    SparkBurst(curtain, "Twinkle", {0, 0}, 140, UiStyle::Gold, UiStyle::White)->main.startDelay = 1.1f;
    engine::Animation* curtainAnim = AddClips(curtain->gameObject(), {curtainClip});
    curtainAnim->defaultClip = "Curtain";
    curtainAnim->playAutomatically = true;
    view->CurtainGo = curtain->gameObject();

    engine::Button* getIt = ButtonAt(group, "GetItBtn", "Get it!", "check", ButtonKind::Primary, {340, 120},
                                     {0.5f, 0.5f}, {0, -400});
    Wire(getIt, view, &UI::RoleUnlockView::OnGetItBtnClick);
    view->GetItGo = getIt->gameObject();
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
