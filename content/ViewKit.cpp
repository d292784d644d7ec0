// The shared builders of the view templates: clips, layout and the pieces several screens show.
#include "content/ViewKit.h"

#include <algorithm>

#include "engine/Templates.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"

using engine::Color;
using engine::Curve;
using engine::RectTransform;

namespace ViewKit {

namespace {
constexpr float Dur = UI::ViewAnims::Duration;
}

// ---- Clips.

std::shared_ptr<engine::AnimationClip> EndingClip(const char* name, bool enter) {
    // The length is set explicitly so that the event at the end falls inside the clip even when
    // its curves stop earlier, as PopIn's veil does. Clamping holds the last pose after that.
    // Curves added by the callers should stay within Dur.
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

std::shared_ptr<engine::AnimationClip> PanelPop(const char* name, bool enter) {
    auto clip = EndingClip(name, enter);
    // The path is the name UiStyle::Panel gives its card; a card that is renamed or nested deeper
    // is not found by it. On enter the scale runs from 0.6 to 1.05 at 70% of the time, then back
    // to 1; on exit it eases from 1 to 0.6.
    ScaleCurve(*clip, "Panel",
               enter ? Curve({{0, 0.6f, 0, 3.2f}, {Dur * 0.7f, 1.05f, 0, 0}, {Dur, 1.f, 0, 0}})
                     : Curve::EaseInOut(0, 1.f, Dur, 0.6f));
    return clip;
}

Clip PopIn(float veil) {
    auto clip = PanelPop("PopupIn", true);
    // The empty path is the root itself, whose image PopRoot adds with this same alpha. The veil
    // is complete at 80% of the clip, just before the card settles.
    clip->SetCurve("", "color.a", Curve::Linear(0, 0, Dur * 0.8f, veil));
    return clip;
}

Clip PopOut(float veil) {
    auto clip = PanelPop("PopupOut", false);
    clip->SetCurve("", "color.a", Curve::Linear(0, veil, Dur, 0));
    return clip;
}

// The curves write absolute y positions, so each bar must rest at 0 as a Band does; a bar placed
// elsewhere would end up at 0. An offset of 200 runs 200 to 0 on enter and 0 to 200 on exit. Use
// positive offsets for bars at the top, negative ones at the bottom.
Clip Bars(bool enter, const std::vector<std::pair<std::string, float>>& bars) {
    auto clip = EndingClip(enter ? "BarsIn" : "BarsOut", enter);
    for (const auto& [path, offset] : bars)
        clip->SetCurve(path, "anchoredPosition.y",
                       enter ? Curve::EaseInOut(0, offset, Dur, 0) : Curve::EaseInOut(0, 0, Dur, offset));
    return clip;
}

Clip PageClip(bool enter) {
    auto clip = EndingClip(enter ? "PageIn" : "PageOut", enter);
    clip->SetCurve("", "color.a", Curve::Constant(0, Dur, 1));
    return clip;
}

// ---- Layout.

RectTransform* RT(engine::Component* c) {
    // An unchecked cast: c must not be null and must sit on an object made with a RectTransform,
    // as everything from UiStyle::Rect does.
    return static_cast<RectTransform*>(c->gameObject()->transform());
}

// Unlike UiStyle::Place this leaves the size alone, so the box a builder measured survives being
// moved. A stretched rectangle with a sizeDelta of 0 would collapse to nothing here, as its size
// came from its anchors.
void At(RectTransform* rt, glm::vec2 anchor, glm::vec2 position) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
}

RectTransform* RectAt(RectTransform* parent, std::string name, glm::vec2 size, glm::vec2 anchor,
                      glm::vec2 pos) {
    RectTransform* rt = UiStyle::Rect(parent, std::move(name), size);
    At(rt, anchor, pos);
    return rt;
}

RectTransform* Band(RectTransform* parent, const char* name, float edge, float height) {
    RectTransform* rt = UiStyle::Rect(parent, name, {0, height});
    rt->anchorMin = {0, edge};
    rt->anchorMax = {1, edge};
    // The pivot follows the edge, so the band grows inwards: at edge 1 it hangs down from the
    // parent's top, at edge 0 it stands on the bottom. The width of 0 is a difference from the
    // parent's width.
    rt->pivot = {0.5f, edge};
    return rt;
}

RectTransform* Stretched(RectTransform* parent, const char* name) {
    RectTransform* rt = UiStyle::Rect(parent, name, {0, 0});
    rt->StretchOverParent();
    return rt;
}

Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// ---- Widgets.

engine::Button* ButtonAt(RectTransform* parent, const char* name, std::string_view label,
                         std::string_view icon, ButtonKind kind, glm::vec2 size, glm::vec2 anchor,
                         glm::vec2 pos) {
    engine::Button* b = UiStyle::Button(parent, label, icon, kind, size);
    // Only the root is renamed; its children "Content/Label" keep their names, which LabelOf
    // relies on.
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

engine::Text* BoldLabelAt(RectTransform* parent, const char* name, std::string_view text, float size,
                          Color color, glm::vec2 anchor, glm::vec2 pos) {
    engine::Text* t = LabelAt(parent, name, text, size, color, anchor, pos);
    t->font = engine::Font::DefaultBold();
    return t;
}

engine::Image* ImageAt(RectTransform* parent, const char* name, std::string_view sprite, Color color,
                       glm::vec2 size, glm::vec2 anchor, glm::vec2 pos) {
    engine::Image* img = UiStyle::Image(parent, name, sprite, color, size);
    // Read after UiStyle::Image has chosen the type. Sliced sprites are meant to stretch to any
    // shape, so keeping their aspect would defeat the slicing.
    img->preserveAspect = img->type == engine::Image::Type::Simple;
    At(img->rectTransform(), anchor, pos);
    return img;
}

RectTransform* InfoPill(RectTransform* parent, const char* name, glm::vec2 size, glm::vec2 anchor,
                        glm::vec2 pos) {
    return RT(ImageAt(parent, name, "pill", Alpha(UiStyle::Night, 0.4f), size, anchor, pos));
}

// ---- Pieces.

RectTransform* Card(RectTransform* root, glm::vec2 size, glm::vec2 pos) {
    // UiStyle::Panel names the card "Panel" and centres it, so pos counts from the root's centre.
    // The pop clips scale it but never move it, so any pos is kept.
    RectTransform* panel = UiStyle::Panel(root, size);
    panel->anchoredPosition = pos;
    return panel;
}

RectTransform* Ribbon(RectTransform* card, std::string_view title, Color color, float width,
                      float titleSize) {
    // Leaves 60 on each side of the title: a title 300 wide gives 420, one of 100 gets the minimum
    // of 360.
    if (width <= 0) width = std::max(UiStyle::MeasureText(title, titleSize) + 120, 360.f);
    // Centred on the card's top edge, so 56 of its 112 stand above the card. The title is raised
    // by 6 because the button sprite's face sits above its lip.
    RectTransform* ribbon = RT(ImageAt(card, "Ribbon", "button", color, {width, 112}, {0.5f, 1}, {0, 0}));
    TitleAt(ribbon, "Title", title, titleSize, UiStyle::White, {0.5f, 0.5f}, {0, 6});
    return ribbon;
}

// Add it before the reward's own art, so that the art is drawn over it. The glow is 60% of the
// rays: a size of 400 gives a glow of 240.
void Burst(RectTransform* parent, glm::vec2 pos, float size, Color color) {
    ImageAt(parent, "Rays", "rays", Alpha(color, 0.55f), {size, size}, {0.5f, 0.5f}, pos);
    ImageAt(parent, "Glow", "glow", Alpha(UiStyle::White, 0.7f), {size * 0.6f, size * 0.6f}, {0.5f, 0.5f},
            pos);
}

void Tabs(RectTransform* parent, glm::vec2 anchor, glm::vec2 pos, std::initializer_list<const char*> names,
          float width) {
    RectTransform* row = RectAt(parent, "Tabs", {width * names.size(), 88}, anchor, pos);
    // Centre of the first tab, so that the row is centred: three tabs of 200 stand at -200, 0 and
    // 200. Each is built 12 narrower than its slot, which makes the gap. The count becomes a float
    // before 1 is taken off, so an empty list does not wrap around.
    float x = -width * (static_cast<float>(names.size()) - 1) / 2;
    bool first = true;
    for (const char* n : names) {
        // The tab's name is its label plus "Tab", so "Hats" gives "HatsTab". Which tab looks
        // selected is fixed here; changing it later is up to the caller.
        ButtonAt(row, (std::string(n) + "Tab").c_str(), n, "",
                 first ? ButtonKind::Secondary : ButtonKind::Plain, {width - 12, 88}, {0.5f, 0.5f}, {x, 0});
        x += width;
        first = false;
    }
}

void BottleArt(RectTransform* parent, glm::vec2 pos, std::span<const Color> layers) {
    RectTransform* bottle = RectAt(parent, "Bottle", {74, 168}, {0.5f, 0.5f}, pos);
    UiStyle::Image(bottle, "Glass", "pill", Alpha(UiStyle::White, 0.55f), {0, 0})
        ->rectTransform()
        ->StretchOverParent();
    // Layers stack from 8 above the bottom. Each is 36 high but the next starts 34 up, so they
    // overlap by 2 and no seam shows. Four layers reach 8 + 3 * 34 + 36 = 146 of the bottle's 168.
    float y = 8;
    for (Color c : layers) {
        ImageAt(bottle, "Water", "card", c, {58, 36}, {0.5f, 0}, {0, y + 18});
        y += 34;
    }
    // Centred 6 above the rim: of its 22, 5 sit inside the neck and 17 stand out.
    ImageAt(bottle, "Cork", "card", Color::FromBytes(0xC9, 0x8B, 0x55), {44, 22}, {0.5f, 1}, {0, 6});
}

// ---- Registration.

void RegisterViews(std::initializer_list<std::pair<UIData*, Builder>> views) {
    // build is copied by an init-capture: clang before 16 (the browser build's) cannot capture a
    // structured binding itself.
    for (const auto& [data, build] : views)
        engine::Templates::Register(std::string(UIManager::ViewPrefix) + data->Path,
                                    [build = build](engine::GameObject* parent) { return build(parent); });
}

// ---- Wiring.

engine::Text* LabelOf(engine::Button* b) {
    // The path is the one UiStyle::Button builds. An icon button has no "Content", and a button
    // without a label has no "Label", so both give null. Setting the text found here does not fit
    // its size to the face again.
    engine::Transform* t = b->gameObject()->transform()->Find("Content/Label");
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace ViewKit
