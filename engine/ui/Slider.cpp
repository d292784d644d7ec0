// Slider value, layout of its fill and handle, and following the pointer.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// The layout and the pointer code index glm vectors with this: 0 is x, 1 is y.
int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1;
}
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

// Quietly brings the stored value into the range and lays out fill and handle: with a range of 5
// to 10, an initial 0 becomes 5 and no listener hears of it.
void Slider::Start() {
    SetValue(value_, false);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also holds for a range given backwards: from 10 down to 0, a value of 7.5 gives -2.5 / -10 =
    // 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f), notify);
}

void Slider::SetValue(float v, bool notify) {
    // Sorted first, because std::clamp needs its low bound not above its high one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;  // a bad stored value falls back to the minimum
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so dragging from 3.2 to 3.4 with wholeNumbers stays at
    // 3 and notifies nobody.
    const bool changed = v != value_;
    value_ = v;
    // Runs for an unchanged value too, since the range or direction may have changed around it.
    Layout();
    if (!changed || !notify) return;
    // By index and through a copy: a listener may add another, which can reallocate the vector
    // while this one is running.
    for (std::size_t i = 0; i < onValueChanged_.size(); ++i) {
        ValueListener l = onValueChanged_[i];
        l(value_);
    }
}

void Slider::Layout() {
    const int axis = AxisOf(direction);
    const float t = NormalizedValue();
    const bool rev = Reversed(direction);
    if (GameObject* f = fill.Get())
        if (auto* rt = dynamic_cast<RectTransform*>(f->transform())) {
            // Reversed, the fill grows from the far end: at t = 0.25 its anchors span 0.75 to 1.
            rt->anchorMin[axis] = rev ? 1 - t : 0;
            rt->anchorMax[axis] = rev ? 1 : t;
        }
    if (GameObject* h = handle.Get())
        if (auto* rt = dynamic_cast<RectTransform*>(h->transform()))
            rt->anchorMin[axis] = rt->anchorMax[axis] = rev ? 1 - t : t;
}

void Slider::FollowPointer(glm::vec2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = nullptr;
    for (GameObject* go = gameObject(); go && !canvas; go = go->Parent())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) canvas = c;
    if (!rt || !canvas) return;
    // The screen point goes to root canvas space, then through the inverse of this rect's matrix
    // into its local space, where Rect() is measured.
    const glm::vec2 p = canvas->RootCanvas()->ScreenToCanvasPoint(screen);
    const glm::vec4 local = glm::inverse(canvas->RootCanvas()->CanvasMatrix(*rt)) * glm::vec4(p, 0, 1);
    const UiRect r = rt->Rect();
    const int axis = AxisOf(direction);
    if (r.size[axis] <= 0) return;
    // With a rect starting at -50 and 200 long, a local 100 gives 0.75; past the ends,
    // SetNormalizedValue clamps.
    float t = (local[axis] - r.min[axis]) / r.size[axis];
    if (Reversed(direction)) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (!interactable) return;
    dragging_ = true;
    FollowPointer(data.position);
}

void Slider::OnPointerUp(const PointerEventData&) {
    dragging_ = false;
}

void Slider::Update() {
    if (!dragging_) return;
    // Polled each frame, so the drag also ends when no pointer up arrives here or interactable is
    // switched off midway.
    if (!Input::PointerHeld() || !interactable) {
        dragging_ = false;
        return;
    }
    FollowPointer(Input::PointerPosition());
}

}  // namespace engine
