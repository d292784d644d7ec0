// Particles drawn as quads that face the camera, one draw for the whole system.
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Renders frames with a particle system in the scene and checks the draws that reach a
// NullBackend, along with the quads the particle renderer built. Particles come from explicit Emit
// calls with playOnAwake off, so the expected counts are exact. The renderer owns the backend, and
// the fixture keeps only a plain pointer to read its draw list.
class RenderParticleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto backend = std::make_unique<NullBackend>();
        // Taken before the move below empties the unique_ptr; it must not be used after Shutdown.
        null = backend.get();
        Renderer::Init(std::move(backend));
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    NullBackend* null = nullptr;
};

TEST_F(RenderParticleTest, LiveParticlesBecomeCameraFacingQuadsOfTheirSize) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 5, -5});
    // The tilt matters: an upright quad facing straight along z would fail the dot products below.
    cam->transform()->SetLocalEulerAngles({45, 0, 0});
    auto* go = GameObject::Create("Stream");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSize = MinMaxFloat::Constant(0.4f);
    auto* pr = go->AddComponent<ParticleRenderer>();

    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 0);  // nothing alive, nothing drawn

    ps->Emit(3);
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    // Three particles make 3 x 2 triangles and 3 x 4 vertices, all in the one draw.
    EXPECT_EQ(Renderer::Stats().triangles, 6);
    // No material was assigned, so this is the default.
    EXPECT_EQ(null->Draws()[0].material->GetShader(), Shader::Find("Particles/Additive"));

    const auto& v = pr->Quads().Vertices();
    ASSERT_EQ(v.size(), 12u);
    const glm::vec3 forward = cam->transform()->Forward();
    for (int q = 0; q < 3; ++q) {
        const glm::vec3* c = &v[q * 4];
        // Two edges from the same corner, both at right angles to the view direction, put the
        // whole quad parallel to the view plane.
        EXPECT_NEAR(glm::dot(c[1] - c[0], forward), 0, 1e-5);
        EXPECT_NEAR(glm::dot(c[3] - c[0], forward), 0, 1e-5);
        EXPECT_NEAR(glm::distance(c[0], c[1]), 0.4f, 1e-4);
    }
}

TEST_F(RenderParticleTest, AnAlphaMaterialReplacesTheAdditiveDefault) {
    GameObject::Create("Cam")->AddComponent<Camera>()->transform()->SetPosition({0, 0, -5});
    auto* go = GameObject::Create("Smoke");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    auto* pr = go->AddComponent<ParticleRenderer>();
    pr->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Particles/Alpha")));
    ps->Emit(1);
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 1u);
    EXPECT_EQ(null->Draws()[0].material->state.blend, BlendMode::Alpha);
}

}  // namespace
