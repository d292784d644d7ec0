// Draws the particles of the ParticleSystem on the same object as camera-facing quads, with its
// material (Particles/Additive or Particles/Alpha; additive when none is set).
#pragma once

#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class ParticleSystem;

class ParticleRenderer : public RenderComponent {
public:
    ParticleRenderer();

    Bounds WorldBounds() const override;
    // Rebuilds the quads to face camera, in world space.
    const Mesh* PrepareForCamera(const Camera& camera, glm::mat4& model) override;

    const Mesh& Quads() const { return mesh_; }

private:
    Mesh mesh_{"Particles"};
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
