// Sections: the cover, the bar.
#include "content/LoadingScreen.h"

#include <cmath>
#include <string>

#include "content/Icons.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/GradientVertical.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

// Builds the cover as a tree of interface objects under one root canvas: a gradient background,
// three coloured dots, two captions and a progress bar. RectObject creates the nodes, AddText and
// AddPill dress them, and Build places them by anchors, so positions are fractions of the screen.
// Whoever receives the Parts moves the slider; the PercentLabel on the root reads the slider back
// in LateUpdate and rewrites the caption, so the caption needs no call of its own.
constexpr Color Deep = Color::FromBytes(16, 34, 78);
constexpr Color Surface = Color::FromBytes(44, 112, 204);
constexpr Color Title = Color::FromBytes(255, 248, 232);
constexpr Color Tagline = Color::FromBytes(170, 214, 255);
constexpr Color Track = Color(0.02f, 0.05f, 0.14f, 0.55f);
constexpr Color Fill = Color::FromBytes(255, 206, 84);
constexpr float BarWidth = 480, BarHeight = 36;

// The cast is sound because CreateWith gives the object a RectTransform as its transform. A null
// parent makes a root object, which is how Build starts the cover.
GameObject* RectObject(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->SetLayer(engine::kUiLayer);
    static_cast<RectTransform*>(go->transform())->sizeDelta = size;
    return go;
}

// The cast is unchecked: pass only objects made by RectObject, whose transform is known to be a
// RectTransform.
RectTransform* RectOf(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

// Both anchors sit on one point, so sizeDelta is the label's real size: 680 wide and 1.6 times the
// font size high, 153.6 for the 96 point title. anchorY is a fraction of the parent's height.
engine::Text* AddText(GameObject* parent, const char* name, const std::string& text, float size, Color color,
                      float anchorY, bool bold) {
    GameObject* go = RectObject(name, parent, {680, size * 1.6f});
    RectOf(go)->anchorMin = RectOf(go)->anchorMax = {0.5f, anchorY};
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->font = bold ? engine::Font::DefaultBold() : engine::Font::Default();
    label->fontSize = size;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = color;
    label->raycastTarget = false;
    auto* shadow = go->AddComponent<engine::Shadow>();
    shadow->effectColor = Color(0, 0, 0.1f, 0.35f);
    shadow->effectDistance = {0, -4};
    return label;
}

engine::Image* AddPill(GameObject* go, Color color) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = UiEffects::PillSprite();
    image->type = engine::Image::Type::Sliced;
    // With BarHeight 36 this is 31 / 18, about 1.72. The track and the lower fill inside it share
    // the value.
    image->pixelsPerUnit = 31.f / (BarHeight / 2);  // ends as round as the bar is high
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// The percent under the bar follows its value.
class PercentLabel : public engine::Component {
public:
    engine::Ref<engine::Slider> bar;
    engine::Ref<engine::Text> label;

protected:
    void LateUpdate() override {
        if (!bar || !label) return;
        // Rounds to the nearest whole percent, so 0.994 shows 99% and 0.996 already shows 100%.
        const int percent = static_cast<int>(std::lround(bar->NormalizedValue() * 100));
        // The text is rebuilt only when the whole number changes, not for each small step of the
        // bar.
        if (percent == shown_) return;
        shown_ = percent;
        label->text = "Loading  " + std::to_string(percent) + "%";
    }

private:
    // No percent of a 0..1 bar equals -1, so the first frame with both references set writes the
    // text.
    int shown_ = -1;
};

}  // namespace

// ---- the cover ----

LoadingScreen::Parts LoadingScreen::Build(const char* name) {
    Parts parts;
    GameObject* root = RectObject(name, nullptr, {0, 0});
    parts.root = root;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = SortingOrder;
    root->AddComponent<engine::GraphicRaycaster>();

    // Water filling the screen: light at the surface, deep below; it takes every tap while it shows.
    GameObject* bgGo = RectObject("Background", root, {0, 0});
    RectOf(bgGo)->StretchOverParent();
    auto* bg = bgGo->AddComponent<GradientVertical>();
    bg->TopColor = Surface;
    bg->BottomColor = Deep;
    bg->raycastTarget = true;

    // Three bottles' worth of colour as a quiet emblem above the name.
    const Color drops[] = {Color::FromBytes(255, 107, 107), Color::FromBytes(255, 206, 84),
                           Color::FromBytes(92, 214, 160)};
    for (int i = 0; i < 3; ++i) {
        GameObject* dot = RectObject("Drop", root, {56, 56});
        RectOf(dot)->anchorMin = RectOf(dot)->anchorMax = {0.5f, 0.64f};
        // The dots stand at x -84, 0 and 84, the middle one raised by 14.
        RectOf(dot)->anchoredPosition = {(i - 1) * 84.f, i == 1 ? 14.f : 0.f};
        auto* image = dot->AddComponent<engine::Image>();
        image->sprite = Icons::Shared("circle");
        image->color = drops[i];
        image->raycastTarget = false;
    }
    AddText(root, "Title", "Glassworks", 96, Title, 0.55f, true);
    AddText(root, "Tagline", "Pour every colour home", 34, Tagline, 0.49f, false);

    // ---- the bar ----
    GameObject* barGo = RectObject("LoadingBar", root, {BarWidth, BarHeight});
    RectOf(barGo)->anchorMin = RectOf(barGo)->anchorMax = {0.5f, 0.2f};
    AddPill(barGo, Track);
    GameObject* area = RectObject("FillArea", barGo, {-8, -8});
    RectOf(area)->StretchOverParent();
    // On a stretched rectangle sizeDelta is the difference from the parent's size, so it is set
    // after stretching: -8 makes the area 472 by 28 inside the 480 by 36 track, 4 units of margin
    // on each side.
    RectOf(area)->sizeDelta = {-8, -8};
    GameObject* fillGo = RectObject("Fill", area, {0, 0});
    RectOf(fillGo)->anchorMin = {0, 0};
    // Both anchors have x 0, so the fill is as high as its area but has no width until the slider,
    // which gets it as its fill below, opens it.
    RectOf(fillGo)->anchorMax = {0, 1};
    RectOf(fillGo)->sizeDelta = {0, 0};
    AddPill(fillGo, Fill);
    auto* slider = barGo->AddComponent<engine::Slider>();
    slider->fill = fillGo;
    slider->interactable = false;
    parts.bar = slider;

    engine::Text* percent = AddText(root, "Percent", "Loading  0%", 28, Tagline, 0.2f, false);
    // The label is anchored at 0.2 like the bar, so the -52 is measured from the bar and the gap
    // between them stays the same at any screen height.
    RectOf(percent->gameObject())->anchoredPosition = {0, -52};
    auto* follow = root->AddComponent<PercentLabel>();
    follow->bar = slider;
    follow->label = percent;
    return parts;
}
