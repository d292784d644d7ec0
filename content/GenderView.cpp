// The boy-or-girl pop-up as an editor would author it: a tall card titled by a green ribbon, two tiles
// side by side with a character standing on each, a "Tap me!" tag on each tile and a hint line until
// the first tap, a coloured frame, rays and a check on the chosen tile, and the confirm button below.
#include "content/GenderView.h"

#include <memory>
#include <string>

#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"

using engine::Color;
using engine::Curve;
using engine::GameObject;
using engine::RectTransform;
using namespace ViewKit;

namespace {

constexpr glm::vec2 CardSize{664, 860};
constexpr glm::vec2 TileSize{280, 500};
constexpr float TileX = 152;  // each tile's centre from the card's middle
constexpr float TileY = 20;
constexpr float Beat = 1.4f;  // seconds of one heartbeat cycle

const Color BoyTint = Color::FromBytes(0xDD, 0xF0, 0xFF), GirlTint = Color::FromBytes(0xFF, 0xE3, 0xEC);

// ---- Clips.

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
    RectTransform* tile = RectAt(parent, name, TileSize, {0.5f, 0.5f}, {x, 0});

    // The chosen look: a frame of the tile's colour around it, rays and a glow behind the character.
    engine::Image* frame =
        ImageAt(tile, "SelectFrame", "card", colour, TileSize + glm::vec2(20, 20), {0.5f, 0.5f}, {0, 0});
    frame->preserveAspect = false;
    engine::Image* face = UiStyle::Image(tile, "Face", "card", tint, {0, 0});
    face->rectTransform()->StretchOverParent();
    face->raycastTarget = true;
    auto* button = tile->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    button->colors.highlightedColor = Color(1, 1, 1, 1);
    button->colors.pressedColor = Color(0.9f, 0.9f, 0.9f, 1);

    engine::Image* rays = ImageAt(tile, "Rays", "rays", Alpha(colour, 0.6f), {300, 300}, {0.5f, 0}, {0, 290});
    ImageAt(tile, "Spot", "glow", Alpha(UiStyle::White, 0.75f), {200, 200}, {0.5f, 0}, {0, 290});
    ImageAt(tile, "Floor", "glow", Alpha(UiStyle::Night, 0.28f), {210, 56}, {0.5f, 0}, {0, 116});

    // The character frames its host by offsets from the host's anchors; the stand beneath it sets
    // where on the tile those anchors are.
    RectTransform* stand = UiStyle::Rect(tile, "RoleStand", {240, 0});
    stand->anchorMin = stand->anchorMax = {0.5f, 0};
    stand->anchoredPosition = {0, 132};
    RectTransform* host = UiStyle::Rect(stand, "RoleLocation", {240, 40});
    host->anchorMin = host->anchorMax = {0.5f, 0.5f};

    engine::Image* pill = ImageAt(tile, "Caption", "button", colour, {210, 84}, {0.5f, 0}, {0, 56});
    pill->preserveAspect = false;
    TitleAt(RT(pill), "Name", caption, 40, UiStyle::White, {0.5f, 0.5f}, {0, 4});

    engine::Image* check = ImageAt(tile, "Check", "circle", UiStyle::Green, {84, 84}, {1, 1}, {-18, -18});
    ImageAt(RT(check), "Mark", "check", UiStyle::White, {52, 52}, {0.5f, 0.5f}, {0, 0});

    // Before any choice: a tag that says what to do.
    engine::Image* tag = ImageAt(tile, "TapTag", "pill", UiStyle::Amber, {160, 60}, {0.5f, 1}, {0, 0});
    tag->preserveAspect = false;
    TitleAt(RT(tag), "Text", "Tap me!", 28, UiStyle::White, {0.5f, 0.5f}, {0, 1});

    auto* select = tile->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    select->actives = {frame->gameObject(), rays->gameObject(), check->gameObject()};
    auto* overlay = tile->gameObject()->AddComponent<OrvaneKit::ToggleActive>();
    overlay->actives = {tag->gameObject()};
    select->SetIsOn(false);
    return {button, host, overlay, select};
}

}  // namespace

GameObject* GenderView::Build(GameObject* parent) {
    // Only the card pops: the backdrop's alpha is the menu's to choose (none under the tutorial's own).
    const auto r =
        MakeRoot<UI::GenderMenu>(parent, "Gender", PanelPop("GenderIn", true), PanelPop("GenderOut", false));
    RectTransform* root = r.rt;
    UI::GenderMenu* menu = r.view;

    // The backdrop takes every tap that misses the card, even when the menu shows it at alpha 0.
    engine::Image* mask = UiStyle::Image(root, "MaskBg", "", Alpha(UiStyle::Night, 0), {0, 0});
    mask->rectTransform()->StretchOverParent();
    mask->raycastTarget = true;
    menu->MaskBg = mask;

    RectTransform* card = Card(root, CardSize, {0, 10});
    Ribbon(card, "Who are you?", UiStyle::Green);
    LabelAt(card, "Subtitle", "Choose your schoolchild", 32, UiStyle::InkSoft, {0.5f, 1}, {0, -88});

    RectTransform* choices = RectAt(card, "Choices", {CardSize.x, TileSize.y}, {0.5f, 0.5f}, {0, TileY});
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
    engine::Text* hint = LabelAt(card, "Hint", "Tap a picture to choose", UiStyle::BodySize, UiStyle::Ink,
                                 {0.5f, 0}, {0, 100});
    boy.overlay->actives.push_back(hint->gameObject());
    girl.overlay->actives.push_back(hint->gameObject());

    engine::Button* confirm = ButtonAt(card, "ConfirmBtn", "Confirm", "check", ButtonKind::Primary,
                                       {380, 120}, {0.5f, 0}, {0, 100});
    Wire(confirm, menu, &UI::GenderMenu::Confirm);
    menu->ConfirmBtnGo = confirm->gameObject();

    engine::Button* close = UiStyle::CloseButton(card);
    close->gameObject()->SetName("CloseBtn");
    Wire(close, menu, &UI::GenderMenu::Close);
    menu->QuitBtnGo = close->gameObject();
    return root->gameObject();
}

void GenderView::Register() {
    RegisterViews({{&UIInfo::Gender(), &GenderView::Build}});
}
