// The interface builders. Every object they make sits on the interface layer; graphics that only
// decorate take no taps, so a tap always lands on the control it was meant for.
#include "content/UiStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "content/Icons.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::Color;
using engine::RectTransform;

namespace {
// The button sprite's face is raised this share of its height above its lip.
constexpr float ButtonLipShare = 12.f / 144.f;
constexpr float LabelPadding = 28;  // each side, between the face's edge and its label
constexpr float MinLabelSize = 20;  // below this a label wraps rather than shrinks

// The one place a text is made. It starts stretched over its parent with wrapping off and no taps,
// so a tap on a button's label falls through to the face beneath. Badge keeps that rectangle as it
// is; Button, Title and Label give it a fixed box.
engine::Text* MakeText(RectTransform* parent, std::string name, std::string_view text, float size,
                       Color color, engine::TextAnchor alignment, bool bold) {
    RectTransform* rt = UiStyle::Rect(parent, std::move(name), {0, 0});
    rt->StretchOverParent();  // callers that size it themselves re-anchor it
    auto* t = rt->gameObject()->AddComponent<engine::Text>();
    t->text = std::string(text);
    t->font = bold ? engine::Font::DefaultBold() : engine::Font::Default();
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->wrap = false;
    t->raycastTarget = false;
    return t;
}

// A soft drop beneath light text on a coloured face, so it reads on any tint.
void TextShadow(engine::Text* t, float depth = 3) {
    // The offset is negative because y grows upwards here: a depth of 3 puts the shadow 3 below
    // the glyphs.
    auto* s = t->gameObject()->AddComponent<engine::Shadow>();
    s->effectColor = Color(UiStyle::Night.r, UiStyle::Night.g, UiStyle::Night.b, 0.35f);
    s->effectDistance = {0, -depth};
}

// The face and the button component share one object, which is the root both kinds of button
// return. Image() turns taps off for everything it builds, so they are turned on again here;
// without that the button would never be hit.
engine::Button* RaisedButton(RectTransform* parent, std::string name, ButtonKind kind, glm::vec2 size) {
    engine::Image* face = UiStyle::Image(parent, std::move(name), "button", UiStyle::KindColor(kind), size);
    face->raycastTarget = true;
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->colors.highlightedColor = Color(1, 1, 1, 1);
    button->colors.pressedColor = Color(0.86f, 0.86f, 0.86f, 1);
    button->colors.disabledColor = Color(0.7f, 0.7f, 0.74f, 0.8f);
    return button;
}

// Builds an object name from the label, or from the icon when there is no label, keeping letters
// and digits only: "Play now!" gives "BtnPlaynow". Equal labels give equal names, so code that
// looks a button up by name should rename it first, as ButtonAt does.
std::string NameFor(std::string_view label, std::string_view icon) {
    std::string name = "Btn";
    for (char c : label.empty() ? icon : label)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}
}  // namespace

Color UiStyle::KindColor(ButtonKind kind) {
    switch (kind) {
        case ButtonKind::Primary:
            return Green;
        case ButtonKind::Secondary:
            return Blue;
        case ButtonKind::Danger:
            return Coral;
        case ButtonKind::Video:
            return Amber;
        case ButtonKind::Plain:
            return Cream;
    }
    // Reached only by a value outside the enum; every named kind has returned above.
    return Green;
}

// Every builder here creates its objects through this one, which is what keeps them all on the
// interface layer. Creating the object with a RectTransform as its transform is what makes the
// static_cast below valid.
RectTransform* UiStyle::Rect(engine::GameObject* parent, std::string name, glm::vec2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(std::move(name), parent);
    go->SetLayer(engine::kUiLayer);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->sizeDelta = size;
    return rt;
}

RectTransform* UiStyle::Rect(RectTransform* parent, std::string name, glm::vec2 size) {
    // A null parent is passed on as null rather than dereferenced, so a rectangle can be made
    // without one.
    return Rect(parent ? parent->gameObject() : nullptr, std::move(name), size);
}

// With both anchors on one point sizeDelta is the rectangle's real size; on a stretched rectangle
// it is the difference from the parent's size. The pivot is left alone, so position is where the
// pivot lands, the centre unless someone moved it.
void UiStyle::Place(RectTransform* rt, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

engine::Image* UiStyle::Image(RectTransform* parent, std::string name, std::string_view sprite, Color color,
                              glm::vec2 size) {
    RectTransform* rt = Rect(parent, std::move(name), size);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    // An empty name leaves the sprite null, which draws a plain tinted rectangle. The sprite has
    // to be set before the next two steps, since both the sliced type and the border scale are
    // read from it.
    if (!sprite.empty()) image->sprite = Icons::Shared(sprite);
    if (image->sprite && image->sprite->border != glm::vec4(0.f)) image->type = engine::Image::Type::Sliced;
    FitBorders(image, size);
    return image;
}

void UiStyle::FitBorders(engine::Image* image, glm::vec2 size) {
    if (!image->sprite) return;
    // Borders meet, never overlap: a rectangle smaller than the sprite's borders scales them down.
    // An axis of no size yet (stretched by its anchors) keeps the sprite's own scale.
    const glm::vec4 b = image->sprite->border;
    // x and z are the left and right borders, y and w the vertical pair. Borders of 40 + 40 on a
    // rectangle 40 wide need a scale of 2, which draws each of them 20 wide.
    const float needX = size.x > 0 ? (b.x + b.z) / size.x : 0.f,
                needY = size.y > 0 ? (b.y + b.w) / size.y : 0.f;
    // One scale serves both axes, so the tighter one decides and corners keep their shape. It
    // never drops below 1, so a large rectangle does not enlarge the borders. Nothing repeats this
    // when the rectangle is resized: call it again with the new size.
    image->pixelsPerUnit = std::max({1.f, needX, needY});
}

RectTransform* UiStyle::Panel(RectTransform* parent, glm::vec2 size) {
    RectTransform* panel = Rect(parent, "Panel", size);
    engine::Image* shadow = Image(panel, "Shadow", "shadow", Color(Night.r, Night.g, Night.b, 0.35f), {0, 0});
    shadow->rectTransform()->StretchOverParent();
    // On a stretched rectangle this is growth: 28 past the card on each side. With the shift of 14
    // down, the shadow shows 42 below the card and 14 above it.
    shadow->rectTransform()->sizeDelta = {56, 56};
    shadow->rectTransform()->anchoredPosition = {0, -14};
    engine::Image* face = Image(panel, "Face", "panel", Cream, {0, 0});
    face->rectTransform()->StretchOverParent();
    face->raycastTarget = true;  // taps on the card stop here, not on the backdrop behind it
    return panel;
}

// Glyphs are measured at a whole pixel size from 1 to 512 and the width is scaled back to the size
// asked for: 36.4 is measured at 36 and multiplied by 36.4 / 36. Without a font the result is 0,
// and callers fall back on their minimum widths.
float UiStyle::MeasureText(std::string_view text, float fontSize, bool bold) {
    const auto font = bold ? engine::Font::DefaultBold() : engine::Font::Default();
    if (!font) return 0;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize)), 1, 512);
    return font->MeasureWidth(text, pixelSize) * fontSize / static_cast<float>(pixelSize);
}

// Fits the content in three steps: the icon takes its share, the label shrinks into the room left,
// and a label still too wide at the smallest size wraps onto two lines. Icon and label are then
// centred as one group. Sizes are settled once, here; changing the text later does not fit it
// again.
engine::Button* UiStyle::Button(RectTransform* parent, std::string_view label, std::string_view icon,
                                ButtonKind kind, glm::vec2 size) {
    engine::Button* button = RaisedButton(parent, NameFor(label, icon), kind, size);
    auto* root = static_cast<RectTransform*>(button->gameObject()->transform());
    const Color ink = kind == ButtonKind::Plain ? Ink : White;

    // The face sits above the lip: centre the content on the face, not on the whole sprite.
    RectTransform* content = Rect(root, "Content", {0, 0});
    content->StretchOverParent();
    // Half the lip's height: on a button 120 tall the lip is 10, so the content moves up by 5.
    content->anchoredPosition = {0, size.y * ButtonLipShare * 0.5f};

    const float iconSize = icon.empty() ? 0.f : std::min(64.f, size.y * 0.52f);
    const float iconGap = icon.empty() || label.empty() ? 0.f : 14.f;
    // For a 360 x 120 button with icon and label: 360 - 56 - 62.4 - 14 = 227.6. The floor of 1
    // keeps the room positive on a very narrow button, as the font size is scaled by it below.
    const float room = std::max(size.x - 2 * LabelPadding - iconSize - iconGap, 1.f);
    // 40 at most, less on low buttons: a height of 88 starts at 31.68.
    float fontSize = std::min(BodySize + 4, size.y * 0.36f);
    float textWidth = MeasureText(label, fontSize);
    // Hinted advances do not scale in proportion with the size: step down until it really fits. Below
    // a readable size a long label takes two lines instead.
    if (textWidth > room) fontSize = std::floor(fontSize * room / textWidth);
    while (fontSize > MinLabelSize && (textWidth = MeasureText(label, fontSize)) > room) fontSize -= 1;
    // The proportional step can jump straight below the minimum, and a low button can start below
    // it, so the size is raised again and the width measured afresh. A label 600 wide at size 40
    // in a room of 227.6 drops to 15, returns to 20 and, being still too wide there, takes two
    // lines.
    fontSize = std::max(fontSize, MinLabelSize);
    textWidth = MeasureText(label, fontSize);
    const bool twoLines = textWidth > room;
    if (twoLines) {
        // Two lines of the face's height; the words must break into halves no wider than the room.
        fontSize = std::min(fontSize, std::floor(size.y * 0.3f));
        while (fontSize > 12 && MeasureText(label, fontSize) > room * 1.7f) fontSize -= 1;
        // The text box takes the whole room, so the line breaks at its edge. The limit of 1.7
        // rooms above, rather than 2, leaves slack for words that do not split evenly.
        textWidth = room;
    }
    // Width of the centred group. With an icon of 62.4, a gap of 14 and a text of 100 it is 176.4:
    // the icon's centre goes to -57 and the text's to 38.2, which leaves exactly the gap between
    // them. A label alone lands on 0.
    const float total = iconSize + iconGap + textWidth;
    if (!icon.empty()) {
        // Coins keep their gold wherever they appear: they are the currency, not decoration.
        engine::Image* img = Image(content, "Icon", icon, icon == "coin" ? Gold : ink, {iconSize, iconSize});
        img->preserveAspect = true;
        img->rectTransform()->anchoredPosition = {-total / 2 + iconSize / 2, 0};
    }
    if (!label.empty()) {
        engine::Text* text =
            MakeText(content, "Label", label, fontSize, ink, engine::TextAnchor::MiddleCenter, true);
        RectTransform* rt = text->rectTransform();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        // A little slack each side: the rasterised glyphs round to whole pixels.
        rt->sizeDelta = {textWidth + (twoLines ? 0 : 8), size.y};
        text->wrap = twoLines;
        rt->anchoredPosition = {total / 2 - textWidth / 2, 0};
        // The plain kind has dark ink on a cream face; only the white labels need the shadow.
        if (kind != ButtonKind::Plain) TextShadow(text);
    }
    return button;
}

engine::Button* UiStyle::IconButton(RectTransform* parent, std::string_view icon, ButtonKind kind,
                                    float size) {
    engine::Button* button = RaisedButton(parent, NameFor({}, icon), kind, {size, size});
    auto* root = static_cast<RectTransform*>(button->gameObject()->transform());
    const float iconSize = size * 0.56f;
    engine::Image* img =
        Image(root, "Icon", icon, kind == ButtonKind::Plain ? Ink : White, {iconSize, iconSize});
    img->preserveAspect = true;
    // The same lift as in Button: half the lip, so the icon is centred on the raised face.
    img->rectTransform()->anchoredPosition = {0, size * ButtonLipShare * 0.5f};
    return button;
}

engine::Text* UiStyle::Title(RectTransform* parent, std::string_view text, float fontSize, Color color) {
    engine::Text* t =
        MakeText(parent, "Title", text, fontSize, color, engine::TextAnchor::MiddleCenter, true);
    Place(t->rectTransform(), {0.5f, 0.5f}, {0, 0},
          {std::max(MeasureText(text, fontSize) + 16, 100.f), fontSize * 1.4f});
    // Only near-white colours get the shadow: White and Cream pass on all three channels, while
    // Ink fails on each and Gold on its blue.
    if (color.r > 0.8f && color.g > 0.8f && color.b > 0.8f) TextShadow(t, 4);
    return t;
}

engine::Text* UiStyle::Label(RectTransform* parent, std::string_view text, float fontSize, Color color,
                             engine::TextAnchor alignment) {
    engine::Text* t = MakeText(parent, "Label", text, fontSize, color, alignment, false);
    // Measured in the regular face because MakeText was asked for it. The floor of 40 keeps a box
    // with some width even for an empty text that is filled in later.
    Place(t->rectTransform(), {0.5f, 0.5f}, {0, 0},
          {std::max(MeasureText(text, fontSize, false) + 16, 40.f), fontSize * 1.4f});
    return t;
}

RectTransform* UiStyle::CoinCounter(RectTransform* parent) {
    RectTransform* root = Rect(parent, "CoinCounter", {250, 76});
    Image(root, "Back", "pill", Color(Night.r, Night.g, Night.b, 0.45f), {0, 0})
        ->rectTransform()
        ->StretchOverParent();
    engine::Image* coin = Image(root, "Coin", "coin", Gold, {84, 84});
    // The coin is larger than the pill: centred 22 inside the left edge and 84 wide, it sticks out
    // 20 past it.
    Place(coin->rectTransform(), {0, 0.5f}, {22, 2}, {84, 84});
    engine::Text* text =
        MakeText(root, "PointText", "0", BodySize, White, engine::TextAnchor::MiddleCenter, true);
    // The text is still stretched, so this leaves 250 - 150 = 100 for the number, between the coin
    // and the "+".
    text->rectTransform()->sizeDelta = {-150, 0};
    text->rectTransform()->anchoredPosition = {-4, 0};
    TextShadow(text, 2);
    engine::Button* add = IconButton(root, "plus", ButtonKind::Primary, 64);
    // Replaces the name made from the icon, "Btnplus". Place below then re-anchors the button to
    // the right edge, ending 6 inside it.
    add->gameObject()->SetName("AddButton");
    Place(static_cast<RectTransform*>(add->gameObject()->transform()), {1, 0.5f}, {-38, 2}, {64, 64});
    return root;
}

RectTransform* UiStyle::Badge(RectTransform* parent, std::string_view text) {
    // At least as wide as it is high, so a short count sits in a circle; longer ones get 14 on
    // each side and stretch it into a pill.
    const float w = std::max(48.f, MeasureText(text, SmallSize) + 28);
    RectTransform* root = Rect(parent, "Badge", {w, 48});
    engine::Image* ring = Image(root, "Ring", "pill", White, {0, 0});
    ring->rectTransform()->StretchOverParent();
    // Image() was given no size, so it could not scale the borders; the real size is known here.
    // The fill, 4 smaller on each side, is fitted to its own size for the same reason.
    FitBorders(ring, {w, 48});
    engine::Image* fill = Image(root, "Fill", "pill", Berry, {0, 0});
    fill->rectTransform()->StretchOverParent();
    fill->rectTransform()->sizeDelta = {-8, -8};
    FitBorders(fill, {w - 8, 40});
    MakeText(root, "Count", text, SmallSize, White, engine::TextAnchor::MiddleCenter, true);
    return root;
}

engine::Button* UiStyle::CloseButton(RectTransform* parent) {
    engine::Button* button = IconButton(parent, "close", ButtonKind::Danger, 96);
    button->gameObject()->SetName("CloseButton");
    // The centre lies 24 in from the corner and half the button is 48, so it overhangs the parent
    // by 24 at the top and right.
    Place(static_cast<RectTransform*>(button->gameObject()->transform()), {1, 1}, {-24, -24}, {96, 96});
    return button;
}

engine::Image* UiStyle::Dim(RectTransform* parent) {
    engine::Image* dim = Image(parent, "Dim", "", Color(Night.r, Night.g, Night.b, DimAlpha), {0, 0});
    dim->rectTransform()->StretchOverParent();
    // Image() made it ignore taps; a veil has to catch them, or they would reach the controls
    // behind it.
    dim->raycastTarget = true;
    return dim;
}

engine::Slider* UiStyle::ProgressBar(RectTransform* parent, glm::vec2 size, Color fill, float value) {
    RectTransform* root = Rect(parent, "Progress", size);
    engine::Image* track = Image(root, "Track", "pill", Color(Night.r, Night.g, Night.b, 0.22f), {0, 0});
    track->rectTransform()->StretchOverParent();
    FitBorders(track, size);
    RectTransform* area = Rect(root, "FillArea", {0, 0});
    area->StretchOverParent();
    area->sizeDelta = {-10, -10};
    engine::Image* f = Image(area, "Fill", "pill", fill, {0, 0});
    RectTransform* frt = f->rectTransform();
    frt->anchorMin = {0, 0};
    // The fill's width is its right anchor, a share of the area: 0.25 on a bar 400 wide gives (400
    // - 10) * 0.25 = 97.5. Clamping keeps the fill inside the track.
    frt->anchorMax = {std::clamp(value, 0.f, 1.f), 1};
    frt->sizeDelta = {0, 0};
    frt->pivot = {0, 0.5f};
    // Fitted to a square of the bar's inner height instead of the current width, because the width
    // changes with the value.
    FitBorders(f, {size.y - 10, size.y - 10});  // round ends at every fill amount
    auto* slider = root->gameObject()->AddComponent<engine::Slider>();
    slider->fill = f->gameObject();
    slider->interactable = false;
    slider->SetValue(value, false);
    return slider;
}

// Both states are built up front and only one is active, so flipping the switch means swapping the
// active flags of "On" and "Off"; nothing has to be rebuilt.
RectTransform* UiStyle::Switch(RectTransform* parent, bool on) {
    RectTransform* root = Rect(parent, "Switch", {128, 68});
    for (bool state : {true, false}) {
        RectTransform* s = Rect(root, state ? "On" : "Off", {0, 0});
        s->StretchOverParent();
        Image(s, "Track", "pill", state ? Green : Color(0.78f, 0.8f, 0.86f, 1), {0, 0})
            ->rectTransform()
            ->StretchOverParent();
        engine::Image* knob = Image(s, "Knob", "circle", White, {56, 56});
        // The knob's centre is 34 from its end, which leaves 6 beside it, the same as the (68 -
        // 56) / 2 above and below.
        Place(knob->rectTransform(), {state ? 1.f : 0.f, 0.5f}, {state ? -34.f : 34.f, 0}, {56, 56});
        s->gameObject()->SetActive(state == on);
    }
    return root;
}
