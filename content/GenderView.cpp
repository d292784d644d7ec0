// The boy-or-girl pop-up as an editor would author it: a tall card titled by a green ribbon, two tiles
// side by side with a character standing on each, a "Tap me!" tag on each tile and a hint line until
// the first tap, a coloured frame, rays and a check on the chosen tile, and the confirm button below.
#include "content/GenderView.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/UiStyle.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnims.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;

namespace {

constexpr float Dur = UI::ViewAnims::Duration;
constexpr glm::vec2 CardSize{664, 860};
constexpr glm::vec2 TileSize{280, 500};
constexpr float TileX = 152;  // each tile's centre from the card's middle
constexpr float TileY = 20;
constexpr float Beat = 1.4f;  // seconds of one heartbeat cycle

const Color BoyTint = Color::FromBytes(0xDD, 0xF0, 0xFF), GirlTint = Color::FromBytes(0xFF, 0xE3, 0xEC);

RectTransform* RT(engine::Component* c) {
    return static_cast<RectTransform*>(c->gameObject()->transform());
}

void At(RectTransform* rt, glm::vec2 anchor, glm::vec2 position) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
}

Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

engine::Image* Picture(RectTransform* parent, const char* name, std::string_view sprite, Color color,
                       glm::vec2 size, glm::vec2 anchor, glm::vec2 pos) {
    engine::Image* img = UiStyle::Image(parent, name, sprite, color, size);
    img->preserveAspect = img->type == engine::Image::Type::Simple;
    img->raycastTarget = false;
    At(img->rectTransform(), anchor, pos);
    return img;
}

engine::Text* Words(RectTransform* parent, const char* name, std::string_view text, float size, Color color,
                    bool bold, glm::vec2 anchor, glm::vec2 pos) {
    engine::Text* t =
        bold ? UiStyle::Title(parent, text, size, color) : UiStyle::Label(parent, text, size, color);
    t->gameObject()->SetName(name);
    t->raycastTarget = false;
    At(t->rectTransform(), anchor, pos);
    return t;
}

template <class Handler>
void Wire(engine::Button* b, UI::GenderMenu* menu, Handler handler) {
    b->AddListener([menu, handler] {
        menu->PlayButtonClickSound();
        (menu->*handler)();
    });
}

// ---- Clips.

std::shared_ptr<engine::AnimationClip> EndingClip(const char* name, bool enter) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->wrapMode = engine::ClipWrap::ClampForever;
    clip->SetLength(Dur);
    clip->AddEvent(Dur, enter ? "OnOpenAnimEnd" : "OnCloseAnimEnd");
    return clip;
}

void ScaleCurve(engine::AnimationClip& clip, const std::string& path, const Curve& curve) {
    clip.SetCurve(path, "localScale.x", curve);
    clip.SetCurve(path, "localScale.y", curve);
}

// Only the card pops: the backdrop's alpha is the menu's to choose (none under the tutorial's own).
std::shared_ptr<const engine::AnimationClip> CardIn() {
    auto clip = EndingClip("GenderIn", true);
    ScaleCurve(*clip, "Panel", Curve({{0, 0.6f, 0, 3.2f}, {Dur * 0.7f, 1.05f, 0, 0}, {Dur, 1.f, 0, 0}}));
    return clip;
}

std::shared_ptr<const engine::AnimationClip> CardOut() {
    auto clip = EndingClip("GenderOut", false);
    ScaleCurve(*clip, "Panel", Curve::EaseInOut(0, 1.f, Dur, 0.6f));
    return clip;
}

// Two quick swells and a rest, the girl's tile half a cycle after the boy's, so the pair keeps
// inviting a tap until one comes. At time 0 both rest at their own size.
std::shared_ptr<engine::AnimationClip> HeartbeatClip() {
    auto clip = std::make_shared<engine::AnimationClip>(std::string(UI::GenderMenu::heartbeatAnimName));
    clip->wrapMode = engine::ClipWrap::Loop;
    clip->SetLength(Beat);
    auto beat = [](float t0) {
        return Curve({{0, 1, 0, 0},
                      {t0, 1, 0, 0},
                      {t0 + 0.12f, 1.06f, 0, 0},
                      {t0 + 0.24f, 1.f, 0, 0},
                      {t0 + 0.36f, 1.04f, 0, 0},
                      {t0 + 0.5f, 1.f, 0, 0},
                      {Beat, 1, 0, 0}});
    };
    ScaleCurve(*clip, "BoyBtn", beat(0.05f));
    ScaleCurve(*clip, "GirlBtn", beat(0.05f + Beat / 2));
    return clip;
}

// ---- The tiles.

struct TileParts {
    engine::Button* button;
    RectTransform* host;
    OrvaneKit::ToggleActive* overlay;
    OrvaneKit::ToggleActive* select;
};

TileParts Tile(RectTransform* parent, const char* name, const char* caption, Color colour, Color tint,
               float x) {
    RectTransform* tile = UiStyle::Rect(parent, name, TileSize);
    At(tile, {0.5f, 0.5f}, {x, 0});

    // The chosen look: a frame of the tile's colour around it, rays and a glow behind the character.
    engine::Image* frame =
        Picture(tile, "SelectFrame", "card", colour, TileSize + glm::vec2(20, 20), {0.5f, 0.5f}, {0, 0});
    frame->preserveAspect = false;
    engine::Image* face = UiStyle::Image(tile, "Face", "card", tint, {0, 0});
    face->rectTransform()->StretchOverParent();
    face->raycastTarget = true;
    auto* button = tile->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    button->colors.highlightedColor = Color(1, 1, 1, 1);
    button->colors.pressedColor = Color(0.9f, 0.9f, 0.9f, 1);

    engine::Image* rays = Picture(tile, "Rays", "rays", Alpha(colour, 0.6f), {300, 300}, {0.5f, 0}, {0, 290});
    Picture(tile, "Spot", "glow", Alpha(UiStyle::White, 0.75f), {200, 200}, {0.5f, 0}, {0, 290});
    Picture(tile, "Floor", "glow", Alpha(UiStyle::Night, 0.28f), {210, 56}, {0.5f, 0}, {0, 116});

    // The character frames its host by offsets from the host's anchors; the stand beneath it sets
    // where on the tile those anchors are.
    RectTransform* stand = UiStyle::Rect(tile, "RoleStand", {240, 0});
    stand->anchorMin = stand->anchorMax = {0.5f, 0};
    stand->anchoredPosition = {0, 132};
    RectTransform* host = UiStyle::Rect(stand, "RoleLocation", {240, 40});
    host->anchorMin = host->anchorMax = {0.5f, 0.5f};

    engine::Image* pill = Picture(tile, "Caption", "button", colour, {210, 84}, {0.5f, 0}, {0, 56});
    pill->preserveAspect = false;
    Words(RT(pill), "Name", caption, 40, UiStyle::White, true, {0.5f, 0.5f}, {0, 4});

    engine::Image* check = Picture(tile, "Check", "circle", UiStyle::Green, {84, 84}, {1, 1}, {-18, -18});
    Picture(RT(check), "Mark", "check", UiStyle::White, {52, 52}, {0.5f, 0.5f}, {0, 0});

    // Before any choice: a tag that says what to do.
    engine::Image* tag = Picture(tile, "TapTag", "pill", UiStyle::Amber, {160, 60}, {0.5f, 1}, {0, 0});
    tag->preserveAspect = false;
    Words(RT(tag), "Text", "Tap me!", 28, UiStyle::White, true, {0.5f, 0.5f}, {0, 1});

    auto* select = tile->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    select->actives = {frame->gameObject(), rays->gameObject(), check->gameObject()};
    auto* overlay = tile->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    overlay->actives = {tag->gameObject()};
    select->SetIsOn(false);
    return {button, host, overlay, select};
}

}  // namespace

GameObject* GenderView::Build(GameObject* parent) {
    RectTransform* root =
        UiStyle::Rect(parent, "Gender", {engine::Input::ReferenceWidth, engine::Input::ReferenceHeight});
    root->StretchOverParent();
    auto* menu = root->gameObject()->AddComponent<UI::GenderMenu>();
    auto* animator = root->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(UI::ViewAnims::MakeController(CardIn(), CardOut()));
    menu->HasEnterAnim = menu->HasExitAnim = true;

    // The backdrop takes every tap that misses the card, even when the menu shows it at alpha 0.
    engine::Image* mask = UiStyle::Image(root, "MaskBg", "", Alpha(UiStyle::Night, 0), {0, 0});
    mask->rectTransform()->StretchOverParent();
    mask->raycastTarget = true;
    menu->MaskBg = mask;

    RectTransform* card = UiStyle::Panel(root, CardSize);
    At(card, {0.5f, 0.5f}, {0, 10});
    const float w = std::max(UiStyle::MeasureText("Who are you?", UiStyle::TitleSize) + 120, 360.f);
    engine::Image* ribbon = Picture(card, "Ribbon", "button", UiStyle::Green, {w, 112}, {0.5f, 1}, {0, 0});
    ribbon->preserveAspect = false;
    Words(RT(ribbon), "Title", "Who are you?", UiStyle::TitleSize, UiStyle::White, true, {0.5f, 0.5f},
          {0, 6});
    Words(card, "Subtitle", "Choose your schoolchild", 32, UiStyle::InkSoft, false, {0.5f, 1}, {0, -88});

    RectTransform* choices = UiStyle::Rect(card, "Choices", {CardSize.x, TileSize.y});
    At(choices, {0.5f, 0.5f}, {0, TileY});
    TileParts boy = Tile(choices, "BoyBtn", "Boy", UiStyle::Blue, BoyTint, -TileX);
    TileParts girl = Tile(choices, "GirlBtn", "Girl", UiStyle::Berry, GirlTint, TileX);
    Wire(boy.button, menu, &UI::GenderMenu::OnMaleBtnClick);
    Wire(girl.button, menu, &UI::GenderMenu::OnFemaleBtnClick);
    menu->MaleRoleLocation = boy.host;
    menu->FemaleRoleLocation = girl.host;
    menu->MaleSelect = boy.select;
    menu->FemaleSelect = girl.select;
    menu->MaleOverride = boy.overlay;
    menu->FemaleOverride = girl.overlay;

    auto* heartbeat = choices->gameObject()->AddComponent<engine::Animation>();
    heartbeat->AddClip(HeartbeatClip());
    menu->HeartbeatAnim = heartbeat;

    // Until the first tap the hint stands where the confirm button will appear.
    engine::Text* hint = Words(card, "Hint", "Tap a picture to choose", UiStyle::BodySize, UiStyle::Ink,
                               false, {0.5f, 0}, {0, 100});
    boy.overlay->actives.push_back(hint->gameObject());
    girl.overlay->actives.push_back(hint->gameObject());

    engine::Button* confirm = UiStyle::Button(card, "Confirm", "check", ButtonKind::Primary, {380, 120});
    confirm->gameObject()->SetName("ConfirmBtn");
    At(RT(confirm), {0.5f, 0}, {0, 100});
    Wire(confirm, menu, &UI::GenderMenu::Confirm);
    menu->ConfirmBtnGo = confirm->gameObject();

    engine::Button* close = UiStyle::CloseButton(card);
    close->gameObject()->SetName("CloseBtn");
    Wire(close, menu, &UI::GenderMenu::Close);
    menu->QuitBtnGo = close->gameObject();
    return root->gameObject();
}

void GenderView::Register() {
    engine::Templates::Register("UI/" + UIInfo::Gender().Path,
                                [](GameObject* parent) { return Build(parent); });
}
