// The projector's matrices and its volume test.
#include "engine/render/Projector.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
namespace {
std::vector<Projector*>& Registry() {
    static std::vector<Projector*> all;
    return all;
}
}  // namespace

Projector::Projector() {
    Registry().push_back(this);
}

Projector::~Projector() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Projector*>& Projector::All() {
    return Registry();
}

glm::mat4 Projector::ViewProjection() const {
    const Transform* t = transform();
    const glm::mat4 world = glm::translate(glm::mat4(1.f), t->Position()) * glm::mat4_cast(t->Rotation());
    // Looks down its +z, mirrored into GL's -z like a camera's view.
    const glm::mat4 view = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::inverse(world);
    glm::mat4 projection;
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspectRatio;
        projection = glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    } else {
        projection = glm::perspective(glm::radians(fieldOfView), aspectRatio, std::max(nearClipPlane, 1e-4f),
                                      farClipPlane);
    }
    return projection * view;
}

glm::mat4 Projector::TextureMatrix() const {
    // Clip space -1..1 into 0..1 on every axis.
    const glm::mat4 bias = glm::translate(glm::mat4(1.f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.f), glm::vec3(0.5f));
    return bias * ViewProjection();
}

bool Projector::Touches(const Bounds& world) const {
    // The box's corners in clip space: the volume is reached unless all of them lie beyond one face.
    const glm::mat4 m = ViewProjection();
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            world.center + world.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec4 c = m * glm::vec4(corner, 1.f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace engine
