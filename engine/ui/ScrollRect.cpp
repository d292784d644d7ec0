// Dragging, the elastic ends, the fling and the normalized position of a scroll view.
#include "engine/ui/ScrollRect.h"

#include "engine/SmoothDamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// How far content pulled `over` past an end actually moves: it gives less the further it is pulled,
// and never more than the viewport's size.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (GameObject* v = viewport.Get()) return dynamic_cast<RectTransform*>(v->transform());
    return dynamic_cast<RectTransform*>(transform());
}

RectTransform* ScrollRect::Content() const {
    GameObject* c = content.Get();
    return c ? dynamic_cast<RectTransform*>(c->transform()) : nullptr;
}

Canvas* ScrollRect::FindCanvas() const {
    for (GameObject* go = gameObject(); go; go = go->Parent())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) return c->RootCanvas();
    return nullptr;
}

bool ScrollRect::Measure(Bounds2& view, Bounds2& contentBounds) const {
    RectTransform* v = View();
    RectTransform* c = Content();
    if (!v || !c) return false;
    const UiRect vr = v->Rect();
    view = {vr.min, vr.Max()};
    // Content corners carried into the viewport's space through their common root.
    // The usual content sits right in its viewport: its own matrix is exact, where going through the
    // root and back would leave rounding that keeps the spring from ever settling.
    const glm::mat4 rel = c->Parent() == v ? c->LayoutLocalMatrix()
                                           : glm::inverse(v->LocalToAncestorMatrix(nullptr)) *
                                                 c->LocalToAncestorMatrix(nullptr);
    const UiRect cr = c->Rect();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (glm::vec2 corner :
         {cr.min, cr.Max(), glm::vec2(cr.min.x, cr.Max().y), glm::vec2(cr.Max().x, cr.min.y)}) {
        const glm::vec2 p = glm::vec2(rel * glm::vec4(corner, 0, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    contentBounds = {lo, hi};
    // Content smaller than the viewport counts as filling it, anchored by its pivot: it rests in place
    // instead of bouncing between both ends.
    for (int a = 0; a < 2; ++a) {
        const float excess = view.Size()[a] - contentBounds.Size()[a];
        if (excess > 0) {
            contentBounds.min[a] -= excess * c->pivot[a];
            contentBounds.max[a] += excess * (1 - c->pivot[a]);
        }
    }
    return true;
}

glm::vec2 ScrollRect::Offset(glm::vec2 delta) const {
    glm::vec2 offset{0.f};
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds2 view, b;
    if (!Measure(view, b)) return offset;
    const glm::vec2 lo = b.min + delta, hi = b.max + delta;
    if (horizontal) {
        if (lo.x > view.min.x)
            offset.x = view.min.x - lo.x;
        else if (hi.x < view.max.x)
            offset.x = view.max.x - hi.x;
    }
    if (vertical) {  // the top is where a list starts: it wins when both ends are off
        if (hi.y < view.max.y)
            offset.y = view.max.y - hi.y;
        else if (lo.y > view.min.y)
            offset.y = view.min.y - lo.y;
    }
    // Rounding is no pull past an end.
    for (int a = 0; a < 2; ++a)
        if (std::abs(offset[a]) < 1e-4f) offset[a] = 0;
    return offset;
}

bool ScrollRect::PointerInContentParent(glm::vec2 screen, glm::vec2& local) const {
    Canvas* canvas = FindCanvas();
    RectTransform* c = Content();
    if (!canvas || !c || !c->Parent()) return false;
    const glm::vec2 p = canvas->ScreenToCanvasPoint(screen);
    const glm::vec4 l = glm::inverse(canvas->CanvasMatrix(*c->Parent())) * glm::vec4(p, 0, 1);
    local = {l.x, l.y};
    return true;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* c = Content();
    if (!c) return;
    glm::vec2 p = c->anchoredPosition;
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    Notify();
}

void ScrollRect::Notify() {
    if (onValueChanged_.empty()) return;
    const glm::vec2 n = NormalizedPosition();
    for (std::size_t i = 0; i < onValueChanged_.size(); ++i) onValueChanged_[i](n);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) {
    // A finger laid on a gliding list stops it.
    if (IsActiveAndEnabled()) StopMovement();
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    if (!IsActiveAndEnabled() || !Content()) return;
    if (!PointerInContentParent(data.pressPosition, pointerStart_)) return;
    contentStart_ = Content()->anchoredPosition;
    dragging_ = true;
    OnDrag(data);
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    if (!dragging_ || !IsActiveAndEnabled() || !Content()) return;
    glm::vec2 local;
    if (!PointerInContentParent(data.position, local)) return;
    glm::vec2 position = contentStart_ + (local - pointerStart_);
    const glm::vec2 offset = Offset(position - Content()->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds2 view, b;
        Measure(view, b);
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.Size()[a]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    hasPrev_ = false;
    StopMovement();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = Content();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0) return;
    // A drag that ended without its end event (the pointer went up while this was disabled, say).
    if (dragging_ && !PointerEvents::Dragging()) dragging_ = false;

    const glm::vec2 offset = Offset({0.f, 0.f});
    if (!dragging_ && (offset != glm::vec2(0.f) || velocity_ != glm::vec2(0.f))) {
        glm::vec2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (!Enabled(a)) {
                velocity_[a] = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                const float target = position[a] + offset[a];
                position[a] = SmoothDamp(position[a], target, velocity_[a], elasticity, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                // The spring only nears its end; settle on it once the rest is invisible.
                if (std::abs(target - position[a]) < 0.01f) {
                    position[a] = target;
                    velocity_[a] = 0;
                }
            } else if (inertia) {
                velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
        SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrev_) {
        // Smoothed, so one jerky frame at release does not decide the fling.
        const glm::vec2 frameVelocity = (c->anchoredPosition - prevPosition_) / dt;
        velocity_ = glm::mix(velocity_, frameVelocity, std::min(1.f, dt * 10.f));
    }
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    Bounds2 view, b;
    if (!Measure(view, b)) return {0.f, 0.f};
    glm::vec2 n{0.f};
    for (int a = 0; a < 2; ++a) {
        const float hidden = b.Size()[a] - view.Size()[a];
        if (hidden <= 0.001f)
            n[a] = view.min[a] > b.min[a] + 0.001f ? 1.f : 0.f;
        else
            n[a] = (view.min[a] - b.min[a]) / hidden;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("ScrollRect " + gameObject()->Name() + ": normalized position is not a number; kept");
        return;
    }
    RectTransform* c = Content();
    Bounds2 view, b;
    if (!c || !Measure(view, b)) return;
    value = std::clamp(value, 0.f, 1.f);
    const float hidden = b.Size()[axis] - view.Size()[axis];
    const float wantMin = view.min[axis] - value * std::max(0.f, hidden);
    const float move = wantMin - b.min[axis];
    if (std::abs(move) < 0.0001f) return;
    glm::vec2 p = c->anchoredPosition;
    p[axis] += move;
    c->anchoredPosition = p;
    // A jump leaves the spring and the fling behind.
    velocity_[axis] = 0;
    prevPosition_ = p;
    Notify();
}

}  // namespace engine
