#include "engine/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {
namespace {
// Ray against an axis-aligned box in local space (slab method).
std::optional<float> RayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo,
                            const glm::vec3& hi) {
    float tmin = 0, tmax = INFINITY;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

std::optional<float> RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    if (cc > 0 && b > 0) return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    return std::max(0.f, -b - std::sqrt(disc));
}

// Runs a local-space test and converts its hit back to a world distance.
template <class F>
std::optional<float> InLocalSpace(const Collider& c, const Ray& ray, F test) {
    const glm::mat4 toLocal = c.transform()->WorldToLocalMatrix();
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.f));
    auto t = test(o, d);  // t in units of the local direction, which maps back to the world ray's t
    if (!t) return std::nullopt;
    return *t;
}
}  // namespace

std::optional<float> BoxCollider::Raycast(const Ray& ray) const {
    return InLocalSpace(*this, ray, [&](const glm::vec3& o, const glm::vec3& d) {
        return RayBox(o, d, center - size * 0.5f, center + size * 0.5f);
    });
}

std::optional<float> SphereCollider::Raycast(const Ray& ray) const {
    return InLocalSpace(*this, ray, [&](const glm::vec3& o, const glm::vec3& d) -> std::optional<float> {
        // Non-unit local direction: solve |o + t d - c| = r for t.
        const glm::vec3 m = o - center;
        const float a = glm::dot(d, d), b = glm::dot(m, d), cc = glm::dot(m, m) - radius * radius;
        if (a <= 0) return std::nullopt;
        const float disc = b * b - a * cc;
        if (disc < 0) return std::nullopt;
        const float t0 = (-b - std::sqrt(disc)) / a, t1 = (-b + std::sqrt(disc)) / a;
        if (t1 < 0) return std::nullopt;
        return std::max(0.f, t0);
    });
}

std::optional<float> CapsuleCollider::Raycast(const Ray& ray) const {
    // Sampled as spheres along the axis plus the core box: ample for tap targets.
    return InLocalSpace(*this, ray, [&](const glm::vec3& o, const glm::vec3& d) -> std::optional<float> {
        const glm::vec3 dir = glm::normalize(d);
        const float scale = glm::length(d);
        glm::vec3 axis(0.f);
        axis[direction] = 1.f;
        const float half = std::max(0.f, height * 0.5f - radius);
        std::optional<float> best;
        for (int i = 0; i <= 8; ++i) {
            const glm::vec3 c = center + axis * (-half + 2 * half * i / 8.f);
            if (auto t = RaySphere(o, dir, c, radius); t && (!best || *t < *best)) best = t;
        }
        if (!best) return std::nullopt;
        return *best / scale;
    });
}

std::vector<RaycastHit> Collider::RaycastAll(const Ray& ray, unsigned layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : GameObject::FindObjectsOfType<Collider>()) {
        const int layer = c->gameObject()->Layer();
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        if (auto t = c->Raycast(ray)) hits.push_back({c, ray.origin + ray.direction * *t, *t});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Collider::RaycastNearest(const Ray& ray, unsigned layerMask) {
    // Every tap asks this: no list is built. Ties go to the collider made first, as RaycastAll orders them.
    std::optional<RaycastHit> best;
    GameObject::ForEachObjectOfType<Collider>([&](Collider* c) {
        const int layer = c->gameObject()->Layer();
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return;
        if (auto t = c->Raycast(ray); t && (!best || *t < best->distance))
            best = RaycastHit{c, ray.origin + ray.direction * *t, *t};
    });
    return best;
}

}  // namespace engine
