// The dead-end notice's two cards. Neither takes a tap: the buttons they point at stay within reach.
#include "content/DeadEndNoticeView.h"

#include "content/UiStyle.h"
#include "content/ViewKit.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/DeadEndNotice.h"

using engine::RectTransform;
using namespace ViewKit;

namespace {

struct CardSpec {
    const char* name;
    glm::vec2 anchor, pos;  // the card's centre, by an anchor of the screen
    const char* icon;
    engine::Color tint;
    const char* hint;
    glm::vec2 pointer;  // from the card's centre to the pointer, aimed at the button
    float pointerTurn;  // degrees: the play triangle points right; -90 down, 90 up
    engine::Color pointerColor;
};

RectTransform* Card(RectTransform* root, const CardSpec& s) {
    engine::Image* face = ImageAt(root, s.name, "card", UiStyle::Cream, {640, 108}, s.anchor, s.pos);
    face->preserveAspect = false;
    RectTransform* card = RT(face);
    ImageAt(card, "Icon", s.icon, s.tint, {60, 60}, {0, 0.5f}, {56, 0});
    engine::Text* title =
        BoldLabelAt(card, "Title", "No way forward from here", 30, UiStyle::Ink, {0, 0.5f}, {104, 18});
    engine::Text* hint = LabelAt(card, "Hint", s.hint, 26, UiStyle::InkSoft, {0, 0.5f}, {104, -20});
    for (engine::Text* t : {title, hint}) {
        t->alignment = engine::TextAnchor::MiddleLeft;
        t->rectTransform()->pivot = {0, 0.5f};
        t->rectTransform()->sizeDelta = {510, 40};
    }
    engine::Image* arrow = ImageAt(card, "Pointer", "play", s.pointerColor, {48, 48}, {0.5f, 0.5f}, s.pointer);
    arrow->gameObject()->transform()->SetLocalEulerAngles({0, 0, s.pointerTurn});
    return card;
}

}  // namespace

void DeadEndNoticeView::Build(RectTransform* menuRoot) {
    RectTransform* root = Stretched(menuRoot, "DeadEndNotice");
    auto* notice = root->gameObject()->AddComponent<UI::DeadEndNotice>();
    // Undo sits 210 left of the middle with its top at 230, too close under the card for a pointer of
    // its own: the card's own tail reaches down to it, like a speech bubble's. Restart sits 92 in from
    // the top right corner, with room for a pointer in its colour.
    const CardSpec undo{"UndoNotice",
                        {0.5f, 0},
                        {0, 318},
                        "undo",
                        UiStyle::Blue,
                        "Undo a few pours and try another way",
                        {-210, -60},
                        -90,
                        UiStyle::Cream};
    const CardSpec restart{"RestartNotice",
                           {0.5f, 1},
                           {0, -252},
                           "restart",
                           UiStyle::Coral,
                           "Restart the level and try another way",
                           {268, 86},
                           90,
                           UiStyle::Coral};
    notice->UndoCard = Card(root, undo)->gameObject();
    notice->RestartCard = Card(root, restart)->gameObject();
    notice->UndoCard->SetActive(false);
    notice->RestartCard->SetActive(false);
}
