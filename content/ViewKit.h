// The builders every view template is written with: the enter and exit clips, the view roots, and
// widgets placed by one anchor point of their parent. Positions and sizes are reference pixels.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "content/UiStyle.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/BaseView.h"
#include "ui/GradientVertical.h"
#include "ui/ViewAnims.h"

namespace engine {
class AnimationClip;
class Component;
class Curve;
class Text;
}  // namespace engine
class UIData;

namespace ViewKit {

using Clip = std::shared_ptr<const engine::AnimationClip>;

// ---- Clips.

// A clip as long as the view animations that holds its end and reports it: "OnOpenAnimEnd" when
// enter, "OnCloseAnimEnd" otherwise.
std::shared_ptr<engine::AnimationClip> EndingClip(const char* name, bool enter);
// The same curve on the x and y scale of the object at path ("" the clip's own object).
void ScaleCurve(engine::AnimationClip& clip, const std::string& path, const engine::Curve& curve);
// The card named "Panel" swells past its size and settles (enter), or shrinks away.
std::shared_ptr<engine::AnimationClip> PanelPop(const char* name, bool enter);
// A pop-up's enter and exit: the card pops while the root's veil fades to (from) alpha veil.
Clip PopIn(float veil);
Clip PopOut(float veil);
// Bars come in from beyond the screen's edges: each (path, offset) moves from offset to 0 on enter,
// and back on exit.
Clip Bars(bool enter, const std::vector<std::pair<std::string, float>>& bars);
// A page's enter and exit: the slide is the motion, so the backdrop stays opaque (a page half faded
// over the dark clear colour mid-swipe looks broken); the clip only reports its end.
Clip PageClip(bool enter);

// ---- Roots.

template <class View>
struct Root {
    engine::RectTransform* rt;
    View* view;
};

// A screen-sized root stretched over parent, holding View and an animator playing in and out.
template <class View>
Root<View> MakeRoot(engine::GameObject* parent, const char* name, Clip in, Clip out) {
    engine::RectTransform* rt =
        UiStyle::Rect(parent, name, {engine::Input::ReferenceWidth, engine::Input::ReferenceHeight});
    rt->StretchOverParent();
    View* view = rt->gameObject()->template AddComponent<View>();
    auto* animator = rt->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(UI::ViewAnims::MakeController(std::move(in), std::move(out)));
    view->HasEnterAnim = view->HasExitAnim = true;
    return {rt, view};
}

// A pop-up: a veil of alpha veil over everything as the root's own graphic (it takes the taps that
// miss the card).
template <class View = UI::BaseView>
Root<View> PopRoot(engine::GameObject* parent, const char* name, float veil = UiStyle::DimAlpha) {
    Root<View> r = MakeRoot<View>(parent, name, PopIn(veil), PopOut(veil));
    auto* dim = r.rt->gameObject()->template AddComponent<engine::Image>();
    dim->color = engine::Color(UiStyle::Night.r, UiStyle::Night.g, UiStyle::Night.b, veil);
    return r;
}

// A page of the home screen: a sky ramp from top to bottom on the root.
template <class View>
Root<View> PageRoot(engine::GameObject* parent, const char* name, engine::Color top, engine::Color bottom) {
    Root<View> r = MakeRoot<View>(parent, name, PageClip(true), PageClip(false));
    auto* sky = r.rt->gameObject()->template AddComponent<GradientVertical>();
    sky->TopColor = top;
    sky->BottomColor = bottom;
    sky->sampleCount = 8;
    return r;
}

// ---- Layout.

engine::RectTransform* RT(engine::Component* c);
// Pins rt by one anchor point (0..1 of the parent) at an offset from it.
void At(engine::RectTransform* rt, glm::vec2 anchor, glm::vec2 position);
// A bare rectangle pinned by one anchor point.
engine::RectTransform* RectAt(engine::RectTransform* parent, std::string name, glm::vec2 size,
                              glm::vec2 anchor, glm::vec2 pos);
// A band the width of the parent, pinned to its top (edge 1) or bottom (edge 0).
engine::RectTransform* Band(engine::RectTransform* parent, const char* name, float edge, float height);
engine::RectTransform* Stretched(engine::RectTransform* parent, const char* name);
engine::Color Alpha(engine::Color c, float a);

// ---- Widgets, each named and pinned by one anchor point.

engine::Button* ButtonAt(engine::RectTransform* parent, const char* name, std::string_view label,
                         std::string_view icon, ButtonKind kind, glm::vec2 size, glm::vec2 anchor,
                         glm::vec2 pos);
engine::Button* IconAt(engine::RectTransform* parent, const char* name, std::string_view icon,
                       ButtonKind kind, float size, glm::vec2 anchor, glm::vec2 pos);
engine::Text* TitleAt(engine::RectTransform* parent, const char* name, std::string_view text, float size,
                      engine::Color color, glm::vec2 anchor, glm::vec2 pos);
engine::Text* LabelAt(engine::RectTransform* parent, const char* name, std::string_view text, float size,
                      engine::Color color, glm::vec2 anchor, glm::vec2 pos);
// A label in the bold face, sized as a plain one.
engine::Text* BoldLabelAt(engine::RectTransform* parent, const char* name, std::string_view text, float size,
                          engine::Color color, glm::vec2 anchor, glm::vec2 pos);
// An image that takes no taps; simple sprites keep their aspect.
engine::Image* ImageAt(engine::RectTransform* parent, const char* name, std::string_view sprite,
                       engine::Color color, glm::vec2 size, glm::vec2 anchor, glm::vec2 pos);
// A dark pill holding a short text (and an icon) over bright backdrops.
engine::RectTransform* InfoPill(engine::RectTransform* parent, const char* name, glm::vec2 size,
                                glm::vec2 anchor, glm::vec2 pos);

// ---- Pieces.

// A card in a pop-up's root, named "Panel" for the pop clips, at pos from the centre.
engine::RectTransform* Card(engine::RectTransform* root, glm::vec2 size, glm::vec2 pos = {0, 0});
// A coloured ribbon across a card's top edge with a white title on it; width 0 fits the title.
// Returns the ribbon.
engine::RectTransform* Ribbon(engine::RectTransform* card, std::string_view title,
                              engine::Color color = UiStyle::Blue, float width = 0,
                              float titleSize = UiStyle::TitleSize);
// Soft rays and a glow behind a reward: the celebration look.
void Burst(engine::RectTransform* parent, glm::vec2 pos, float size, engine::Color color);
// A row of pill tabs of width each, the first selected.
void Tabs(engine::RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
          std::initializer_list<const char*> names, float width = 200);

// The water of the sample bottles on the shop's and decor tiles.
inline constexpr engine::Color WaterRed = engine::Color::FromBytes(0xFF, 0x5A, 0x6E),
                               WaterBlue = engine::Color::FromBytes(0x3F, 0x8C, 0xFF),
                               WaterGreen = engine::Color::FromBytes(0x4C, 0xD9, 0x7B),
                               WaterYellow = engine::Color::FromBytes(0xFF, 0xD1, 0x4A),
                               WaterPurple = engine::Color::FromBytes(0xA8, 0x6B, 0xFF),
                               WaterOrange = engine::Color::FromBytes(0xFF, 0x98, 0x3F);
// A little bottle of coloured layers, bottom first: the tile art. The colours are read at once, so a
// temporary array does; a table of them must own its storage (an initializer_list kept in a vector
// does not: its array dies with the declaration).
void BottleArt(engine::RectTransform* parent, glm::vec2 pos, std::span<const engine::Color> layers);

// ---- Registration.

// A view template's builder: a fresh instance under parent; returns its root.
using Builder = engine::GameObject* (*)(engine::GameObject*);
// Registers each builder as the template "UI/" + its view's path, replacing earlier ones.
void RegisterViews(std::initializer_list<std::pair<UIData*, Builder>> views);

// ---- Wiring.

// The label text a UiStyle button was built with (null if it has none).
engine::Text* LabelOf(engine::Button* b);

// Wires a button to a handler of its view, with the view's click sound.
template <class View, class Owner>
void Wire(engine::Button* b, View* view, void (Owner::*handler)()) {
    b->AddListener([view, handler] {
        view->PlayButtonClickSound();
        (view->*handler)();
    });
}

}  // namespace ViewKit
