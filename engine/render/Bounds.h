// An axis-aligned box: what a mesh or a renderer occupies, for sorting by distance and for queries.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};  // half the size on each axis

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.f; }
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    // The box around this one after matrix m moved it (all eight corners, so rotation grows it).
    Bounds Transformed(const glm::mat4& m) const {
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner = center + extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return FromMinMax(lo, hi);
    }
};

}  // namespace engine
