// A scroll view: its content rect follows the pointer's drag inside a viewport, springs back when
// pulled past an end, and keeps gliding after release with a fling that slows on the unscaled clock.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType {
        Unrestricted,  // content may leave the viewport freely
        Elastic,       // pulled past an end, it resists and springs back on release
        Clamped,       // it never leaves the ends
    };

    Ref<GameObject> content;   // what moves, by its rect's anchored position
    Ref<GameObject> viewport;  // the visible window's rect; null: this object's own rect
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the fling's speed left after one second, 0..1

    // Content units per second, as the fling carries it.
    glm::vec2 Velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    // Ends the fling (and the spring back's speed) where the content is now.
    void StopMovement() { velocity_ = {0.f, 0.f}; }
    bool Dragging() const { return dragging_; }

    // 0..1 along each axis: 0 shows the left or bottom end, 1 the right or top end. An axis whose
    // content fits the viewport reads 0 (or 1 when the content was pushed below the viewport's start).
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

    using ValueListener = std::function<void(glm::vec2 normalizedPosition)>;
    void AddValueListener(ValueListener listener) { onValueChanged_.push_back(std::move(listener)); }

    void OnInitializePotentialDrag(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds2 {
        glm::vec2 min{0.f}, max{0.f};
        glm::vec2 Size() const { return max - min; }
    };
    RectTransform* View() const;
    RectTransform* Content() const;
    Canvas* FindCanvas() const;
    // The viewport's rect and the content's bounds, both in the viewport's local space.
    bool Measure(Bounds2& view, Bounds2& contentBounds) const;
    // How far the content must move (in the viewport's space) to sit inside the ends, if moved by delta.
    glm::vec2 Offset(glm::vec2 delta) const;
    // The pointer in the content's parent space; false when it cannot be placed.
    bool PointerInContentParent(glm::vec2 screen, glm::vec2& local) const;
    void SetContentPosition(glm::vec2 position);
    void SetNormalizedAxis(int axis, float value);
    void Notify();
    bool Enabled(int axis) const { return axis == 0 ? horizontal : vertical; }

    glm::vec2 velocity_{0.f};
    glm::vec2 pointerStart_{0.f};
    glm::vec2 contentStart_{0.f};
    glm::vec2 prevPosition_{0.f};
    bool hasPrev_ = false;
    bool dragging_ = false;
    std::vector<ValueListener> onValueChanged_;
};

}  // namespace engine
