// The transform of an interface element: a rectangle placed by anchors (fractions of the parent's
// rectangle), an anchored position, a size delta and a pivot, in reference pixels.
#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include "engine/Transform.h"

namespace engine {

// A rectangle by its lower-left corner and size.
struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 size{0.f};
    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Transform {
public:
    using Transform::Transform;
    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }

    glm::vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rect
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};  // the pivot's offset from the anchors' reference point
    glm::vec2 sizeDelta{100.f, 100.f};     // size beyond the span of the anchors
    glm::vec2 pivot{0.5f, 0.5f};           // 0..1 of the own rect

    // The nearest parent that is a rectangle transform; null for a root.
    RectTransform* ParentRect() const { return Parent() ? Parent()->AsRect() : nullptr; }

    // The own rectangle in local space (the pivot at the origin).
    UiRect Rect() const {
        const glm::vec2 size = ParentSize() * (anchorMax - anchorMin) + sizeDelta;
        return {-pivot * size, size};
    }
    // Where the pivot sits in the parent's local space; a root has a rect of no size at its origin.
    glm::vec2 LayoutPosition() const {
        UiRect parent = ParentRect() ? ParentRect()->Rect() : UiRect{};
        const glm::vec2 ref = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
        return ref + anchoredPosition;
    }
    // Local matrix with the laid-out position (z kept from the transform), rotation and scale.
    glm::mat4 LayoutLocalMatrix() const {
        const glm::vec2 p = LayoutPosition();
        return glm::translate(glm::mat4(1.f), glm::vec3(p, LocalPosition().z)) *
               glm::mat4_cast(LocalRotation()) * glm::scale(glm::mat4(1.f), LocalScale());
    }
    // Local space to the space of the ancestor `root` (null: the scene's root), laid out all the way.
    glm::mat4 LocalToAncestorMatrix(const Transform* root) const {
        glm::mat4 m = LayoutLocalMatrix();
        for (const Transform* t = Parent(); t && t != root; t = t->Parent()) {
            const RectTransform* rt = t->AsRect();
            m = (rt ? rt->LayoutLocalMatrix() : t->LocalMatrix()) * m;
        }
        return m;
    }
    // Writes the laid-out position into the transform, so world positions read from it are current.
    void ApplyLayout() {
        const glm::vec2 p = LayoutPosition();
        SetLocalPosition({p, LocalPosition().z});
    }
    // Same for this transform and every rectangle below it.
    void ApplyLayoutInChildren() {
        ApplyLayout();
        for (Transform* child : Children())
            if (RectTransform* rt = child->AsRect()) rt->ApplyLayoutInChildren();
    }

    // Corners in the space of `root`: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> CornersIn(const Transform* root) const {
        const UiRect r = Rect();
        const glm::mat4 m = LocalToAncestorMatrix(root);
        const glm::vec2 lo = r.min, hi = r.Max();
        return {glm::vec3(m * glm::vec4(lo.x, lo.y, 0, 1)), glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1)),
                glm::vec3(m * glm::vec4(hi.x, hi.y, 0, 1)), glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1))};
    }
    // True when a point of `root`'s plane (z = 0) falls in the rect, rotation and scale included.
    bool ContainsPointIn(const Transform* root, glm::vec2 point) const {
        const glm::mat4 m = LocalToAncestorMatrix(root);
        // Intersect the ray along z through the point with the rect's plane: a tilted rect still hits.
        const glm::mat4 inv = glm::inverse(m);
        const glm::vec3 o = glm::vec3(inv * glm::vec4(point, 0, 1));
        const glm::vec3 d = glm::vec3(inv * glm::vec4(0, 0, 1, 0));
        if (std::abs(d.z) < 1e-6f) return false;  // seen edge-on
        const glm::vec3 hit = o - d * (o.z / d.z);
        return Rect().Contains({hit.x, hit.y});
    }

    enum class Axis { Horizontal = 0, Vertical = 1 };
    // Makes the rect `size` long along axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size) {
        const int i = static_cast<int>(axis);
        sizeDelta[i] = size - ParentSize()[i] * (anchorMax[i] - anchorMin[i]);
    }
    // Anchors (0,0)-(1,1) with no offsets: the rect covers its parent.
    void StretchOverParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }

private:
    glm::vec2 ParentSize() const { return ParentRect() ? ParentRect()->Rect().size : glm::vec2(0.f); }
};

}  // namespace engine
