// The tools' canvas: the frame-rate display in the top-left corner, the panel's button under it, the
// panel itself over the middle of the screen, closed until asked for.
#include "game/debug/DevTools.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/debug/FrameRateDisplay.h"
#include "game/debug/TestPanel.h"

namespace {
using engine::Color;
using engine::RectTransform;

// The one anchor serves as both anchors and the pivot, so pos is the offset from that point of the
// parent to the same point of the child, and sizeDelta is the plain size. With {0, 1} and {6, -2}
// the child's top-left corner lies 6 right of and 2 below the parent's.
RectTransform* Rect(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(name, parent);
    go->SetLayer(engine::kUiLayer);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

engine::Image* Panel(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     const Color& c) {
    auto* image = Rect(parent, name, anchor, pos, size)->gameObject()->AddComponent<engine::Image>();
    image->color = c;
    return image;
}

engine::Text* Label(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    float fontSize, const std::string& text) {
    auto* t = Rect(parent, name, anchor, pos, size)->gameObject()->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->text = text;
    t->color = Color::White();
    // A caption lies over its button's image, so it must not take the tap meant for the button.
    t->raycastTarget = false;
    return t;
}

// The image and the button share one object: the image is the surface that is hit, and the caption
// is a child as large as the button, centred on it.
engine::Button* SmallButton(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                            glm::vec2 size, const std::string& caption) {
    engine::Image* back = Panel(parent, name, anchor, pos, size, Color(0.2f, 0.45f, 0.85f, 0.9f));
    engine::Text* t = Label(back->gameObject(), "Caption", {0.5f, 0.5f}, {0, 0}, size, 22, caption);
    t->alignment = engine::TextAnchor::MiddleCenter;
    return back->gameObject()->AddComponent<engine::Button>();
}
}  // namespace

DevTools::Parts DevTools::Install() {
    static engine::Ref<engine::GameObject> built;
    // A second call finds the parts again from the root: the display sits on a child, the test
    // panel on the root itself.
    if (engine::GameObject* go = built.Get())
        return {go, go->GetComponentInChildren<FrameRateDisplay>(), go->GetComponent<TestPanel>()};

    engine::GameObject* root = engine::GameObject::CreateWith<RectTransform>("DevTools");
    root->SetLayer(engine::kUiLayer);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = CanvasOrder;
    root->AddComponent<engine::GraphicRaycaster>();
    auto* rt = static_cast<RectTransform*>(root->transform());
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    // The size is read once, here; the anchors of everything below refer to this rectangle.
    rt->sizeDelta = canvas->CanvasSize();

    // One strip along the top edge, above the options gear and the level's title: the text, then the
    // graph of the last three seconds.
    auto* frame = Rect(root, "FrameRate", {0, 1}, {6, -2}, {360, 34})->gameObject();
    auto* display = frame->AddComponent<FrameRateDisplay>();
    // The text takes the left 200 units of the strip and the graph the remaining 160, which add up
    // to its 360.
    engine::Text* fps = Label(frame, "Text", {0, 1}, {2, -5}, {200, 28}, 16, "");
    display->label = fps;
    auto* graphGo = Rect(frame, "Graph", {0, 0}, {200, 0}, {160, 34})->gameObject();
    auto* graph = graphGo->AddComponent<FrameTimeGraph>();
    graph->source = display;
    graph->raycastTarget = false;

    auto* panel = root->AddComponent<TestPanel>();
    // A child of the root, not of the card, so it stays on screen while the card is closed. It
    // starts at 510, clear of the strip, which ends at 6 + 360 = 366.
    engine::Button* open = SmallButton(root, "PanelButton", {0, 1}, {510, -4}, {64, 34}, "DEV");
    // The listener holds a Ref and tests it at each press, rather than keeping a bare pointer to
    // the panel.
    open->AddListener([p = engine::Ref<TestPanel>(panel)] {
        if (p) p->Toggle();
    });

    engine::Image* card = Panel(root, "Panel", {0.5f, 0.5f}, {0, 40}, {600, 760}, Color(0.05f, 0.07f, 0.12f, 0.88f));
    engine::GameObject* cardGo = card->gameObject();
    Label(cardGo, "Title", {0.5f, 1}, {0, -14}, {560, 36}, 28, "Test panel  (F1)")->alignment =
        engine::TextAnchor::UpperCenter;
    // The list has to hold the count line and TestPanel::ShownMoves moves, 15 lines in 460 units,
    // about 30 each at size 22. A larger ShownMoves or font needs a taller box.
    panel->movesText = Label(cardGo, "Moves", {0, 1}, {24, -64}, {552, 460}, 22, "");
    panel->levelText = Label(cardGo, "Level", {0, 0}, {24, 150}, {300, 34}, 26, "");
    panel->messageText = Label(cardGo, "Message", {0, 0}, {24, 100}, {552, 34}, 20, "");
    Label(cardGo, "Hint", {0, 0}, {24, 30}, {552, 60}, 17, "type a level number, Return to go there");
    SmallButton(cardGo, "Go", {1, 0}, {-140, 150}, {100, 44}, "Go")->AddListener([p = engine::Ref<TestPanel>(panel)] {
        if (p) p->JumpToEntry();
    });
    SmallButton(cardGo, "Close", {1, 1}, {-16, -14}, {44, 40}, "X")->AddListener([p = engine::Ref<TestPanel>(panel)] {
        if (p) p->SetOpen(false);
    });
    // Toggle and SetOpen act through this reference; while it is unset IsOpen is false and nothing
    // opens.
    panel->panel = cardGo;
    cardGo->SetActive(false);
    // The labels were made empty; this fills them from the panel's state, "Moves: 0" and "Level:
    // _" at the start.
    panel->Refresh();

    built = root;
    return {root, display, panel};
}
