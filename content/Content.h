// Everything an editor would have authored, registered by path: object templates and shaders. The game
// calls RegisterAll once at start, before the first scene object is built; calling it again replaces.
#pragma once

#include <memory>

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine

class Content {
public:
    Content() = delete;

    static void RegisterAll();

    // The families, one a file.
    static void RegisterLiquidShaders();  // the liquid's two (GlassFill), "Glassworks/Glass", "Glassworks/Cork"
    static void RegisterBottles();        // a bottle template for every skin
    static void RegisterEffects();        // the play effects of the bottle

    // The soft round droplet every particle effect draws with, alpha-blended or additive (shared).
    static std::shared_ptr<engine::Material> ParticleMaterial(bool additive = false);
    // Gives a particle system its renderer with that material.
    static void AddParticleRenderer(engine::ParticleSystem* system, bool additive = false);
};
