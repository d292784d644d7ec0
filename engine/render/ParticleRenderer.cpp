// Billboards built on the processor each camera: four corners a particle, turned by its rotation.
// The buffers keep their size between frames, so a steady system allocates nothing.
#include "engine/render/ParticleRenderer.h"

#include <algorithm>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace engine {

ParticleRenderer::ParticleRenderer() {
    static const std::shared_ptr<Material> additive =
        std::make_shared<Material>(Shader::Find("Particles/Additive"), "Default-Particle");
    SetSharedMaterial(additive);
    // A billboard's quad would throw a square shadow.
    castShadows = false;
}

Bounds ParticleRenderer::WorldBounds() const {
    if (mesh_.VertexCount() == 0) return {transform()->Position(), glm::vec3(0.f)};
    return mesh_.GetBounds();
}

const Mesh* ParticleRenderer::PrepareForCamera(const Camera& camera, glm::mat4& model) {
    const ParticleSystem* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0) return nullptr;
    const auto particles = ps->Particles();
    const glm::mat4 toWorld = ps->ParticleToWorld();
    const glm::vec3 right = camera.transform()->Right(), up = camera.transform()->Up();

    const std::size_t n = particles.size();
    // Room for the system's most particles at once, here and in the mesh the quads are copied into, the
    // first time (or when the most is raised): a burst that outgrows the last one allocates nothing.
    const std::size_t most =
        std::max<std::size_t>(static_cast<std::size_t>(std::max(ps->main.maxParticles, 1)), n);
    if (positions_.capacity() < most * 4) {
        positions_.reserve(most * 4);
        uvs_.reserve(most * 4);
        colors_.reserve(most * 4);
        indices_.reserve(most * 6);
        mesh_.Reserve(most * 4, most * 6, Mesh::UVStream | Mesh::ColorStream);
    }
    positions_.resize(n * 4);
    uvs_.resize(n * 4);
    colors_.resize(n * 4);
    const std::size_t oldQuads = indices_.size() / 6;
    if (n > oldQuads) {
        indices_.resize(n * 6);
        for (std::size_t q = oldQuads; q < n; ++q) {
            auto b = static_cast<std::uint32_t>(q * 4);
            const std::uint32_t quad[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
            std::copy(quad, quad + 6, &indices_[q * 6]);
        }
    }
    static const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const glm::vec2 cornerUvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles[i];
        const glm::vec3 centre = glm::vec3(toWorld * glm::vec4(p.position, 1.f));
        const float half = p.size * 0.5f;
        const float a = glm::radians(p.rotation);
        const float c = std::cos(a), s = std::sin(a);
        for (int k = 0; k < 4; ++k) {
            glm::vec2 o = corners[k];
            glm::vec2 r(o.x * c - o.y * s, o.x * s + o.y * c);
            positions_[i * 4 + k] = centre + (right * r.x + up * r.y) * half;
            uvs_[i * 4 + k] = cornerUvs[k];
            colors_[i * 4 + k] = p.color;
        }
    }
    mesh_.SetVertices(positions_);
    mesh_.SetUVs(uvs_);
    mesh_.SetColors(colors_);
    mesh_.SetIndices(std::span<const std::uint32_t>(indices_.data(), n * 6));
    model = glm::mat4(1.f);
    return &mesh_;
}

}  // namespace engine
