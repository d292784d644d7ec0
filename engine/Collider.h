// Shapes that rays can hit: what a tap on a bottle or on the bare table finds. Shapes are in the
// object's local space (centre and size scaled by the transform); the game needs no physics beyond rays.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
};

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    float distance = 0;
};

class Collider : public Component {
public:
    glm::vec3 center{0.f};
    // Distance along the ray to the first hit of this shape, if any (enabled, active objects only).
    virtual std::optional<float> Raycast(const Ray& ray) const = 0;

    // Every hit along the ray, nearest first, against colliders whose object's layer is in layerMask.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, unsigned layerMask = ~0u);
    static std::optional<RaycastHit> RaycastNearest(const Ray& ray, unsigned layerMask = ~0u);
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.f};
    std::optional<float> Raycast(const Ray& ray) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    std::optional<float> Raycast(const Ray& ray) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;  // 0: x, 1: y, 2: z
    std::optional<float> Raycast(const Ray& ray) const override;
};

}  // namespace engine
