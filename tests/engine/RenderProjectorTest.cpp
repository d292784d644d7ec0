// Projectors and replacement cameras as the renderer hands them to the backend: which receivers get a
// second, projected draw and where its texture space lies; which renderers a caster pass draws; and
// render textures in a format the device may refuse.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Renders small scenes through a NullBackend and inspects the recorded draws to see which objects
// were drawn, with which material and in what order. The fixture builds one shared quad and
// separate materials for opaque, transparent and projected draws, and its helpers place cameras,
// receivers and a projector with a known volume. Receivers are put on this layer, the one layer
// the projector does not ignore. The last test leaves scenes aside and checks how a render texture
// picks its format from what the backend supports.
constexpr int ReceiverLayer = 3;

class RenderProjectorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto backend = std::make_unique<NullBackend>();
        // The renderer takes ownership below, so this pointer is good only until Shutdown in
        // TearDown.
        null = backend.get();
        Renderer::Init(std::move(backend));
        quad = std::make_shared<Mesh>(Mesh::Quad());
        opaque = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        transparent = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        // The same shader as opaque but a separate object: the tests tell a receiver's own draw
        // from its projected one by the material's address.
        projected = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        projected->SetRenderQueue(RenderQueue::AlphaTest);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }

    // The default mask has every bit set, so all layers are seen. The view is 40 units high and
    // reaches 100 units from z = -10, leaving room for receivers outside the projector's volume.
    Camera* AddCamera(unsigned mask = ~0u) {
        auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 20;
        cam->farClipPlane = 100;
        cam->cullingMask = mask;
        cam->transform()->SetPosition({0, 0, -10});
        return cam;
    }
    MeshRenderer* AddQuad(const std::string& name, std::shared_ptr<Material> m, glm::vec3 pos, int layer) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = quad;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Looks down +z from z = -5 over a 4 x 4 square around the origin, reaching to z = 5.
    Projector* AddProjector() {
        auto* p = GameObject::Create("Projector")->AddComponent<Projector>();
        p->transform()->SetPosition({0, 0, -5});
        p->orthographic = true;
        p->orthographicSize = 2;
        // A near plane of 0 makes depth simply z + 5, so the origin lies 5 units in, halfway to
        // the far plane.
        p->nearClipPlane = 0;
        p->farClipPlane = 10;
        // A set bit means ignored, so inverting the receiver's bit shuts out every layer but that
        // one.
        p->ignoreLayers = ~(1u << ReceiverLayer);
        p->material = projected;
        return p;
    }
    // Matches on both name and material address, so names must be unique within a scene for the
    // counts to mean one object.
    int DrawsOf(const std::string& name, const Material* m) const {
        int n = 0;
        for (const auto& d : null->Draws())
            if (d.renderer && d.renderer->gameObject()->Name() == name && d.material == m) ++n;
        return n;
    }

    NullBackend* null = nullptr;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Material> opaque, transparent, projected;
};

TEST_F(RenderProjectorTest, OnlyOpaqueReceiversOnItsLayersInsideItsVolumeAreDrawnAgain) {
    struct Case {
        const char* name;
        bool transparent;
        glm::vec3 pos;
        int layer;
        bool projectedOnto;
    };
    // The volume runs from -2 to 2 in x and y and from -5 to 5 in z. The quad at x = 2.3 has its
    // centre outside yet counts as a receiver, so the test goes by extent, not by position; z = 6
    // and z = -6 fall just past either end.
    const Case cases[] = {
        {"under it", false, {0, 0, 0}, ReceiverLayer, true},
        {"at its edge", false, {2.3f, 0, 0}, ReceiverLayer, true},  // the quad's half overlaps
        {"beside it", false, {4, 0, 0}, ReceiverLayer, false},
        {"beyond its far plane", false, {0, 0, 6}, ReceiverLayer, false},
        {"behind it", false, {0, 0, -6}, ReceiverLayer, false},
        {"on an ignored layer", false, {0, 0, 0}, 0, false},
        {"transparent", true, {0, 0, 0}, ReceiverLayer, false},
    };
    AddCamera();
    AddProjector();
    for (const Case& c : cases) AddQuad(c.name, c.transparent ? transparent : opaque, c.pos, c.layer);
    Renderer::RenderFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every object gets its own draw, including those the projector skips, which rules out
        // camera culling as the reason for a missing projection.
        EXPECT_EQ(DrawsOf(c.name, (c.transparent ? transparent : opaque).get()), 1);
        EXPECT_EQ(DrawsOf(c.name, projected.get()), c.projectedOnto ? 1 : 0);
    }
}

TEST_F(RenderProjectorTest, TheProjectedDrawFollowsTheReceiversOwnAndCarriesTheTextureMatrix) {
    AddCamera();
    Projector* p = AddProjector();
    AddQuad("floor", opaque, {0, 0, 0}, ReceiverLayer);
    Renderer::RenderFrame();
    const auto& draws = null->Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].material, opaque.get());
    EXPECT_EQ(draws[1].material, projected.get());
    EXPECT_EQ(draws[1].projector, p->TextureMatrix());
    // The second draw repeats the receiver's geometry with the same model matrix, so it lands on
    // the same surface.
    EXPECT_EQ(draws[1].model, draws[0].model);

    // Texture space: 0..1 across the view, 0..1 from the near plane to the far one.
    const glm::mat4 m = p->TextureMatrix();
    const auto at = [&](glm::vec3 world) {
        glm::vec4 t = m * glm::vec4(world, 1);
        // The divide by w takes the result out of homogeneous coordinates, so the helper would
        // also hold for a perspective matrix.
        return glm::vec3(t) / t.w;
    };
    // At the origin x gives (0 + 2) / 4 = 0.5 and z gives (0 + 5) / 10 = 0.5.
    EXPECT_NEAR(at({0, 0, 0}).x, 0.5f, 1e-5f);
    EXPECT_NEAR(at({0, 0, 0}).y, 0.5f, 1e-5f);
    EXPECT_NEAR(at({0, 0, 0}).z, 0.5f, 1e-5f);
    // A corner on the near plane: (2 + 2) / 4 = 1 across, and (-5 + 5) / 10 = 0 in depth. The
    // opposite corner on the far plane gives 0 and 1.
    EXPECT_NEAR(at({2, 2, -5}).x, 1.f, 1e-5f);
    EXPECT_NEAR(at({2, 2, -5}).y, 1.f, 1e-5f);
    EXPECT_NEAR(at({2, 2, -5}).z, 0.f, 1e-5f);
    EXPECT_NEAR(at({-2, -2, 5}).x, 0.f, 1e-5f);
    EXPECT_NEAR(at({-2, -2, 5}).z, 1.f, 1e-5f);
}

TEST_F(RenderProjectorTest, ADisabledProjectorOrACameraThatDoesNotSeeTheReceiverAddsNothing) {
    // Layer 0 only, while the floor is on the receiver layer: the projector alone must not bring
    // an unseen object into the frame.
    Camera* cam = AddCamera(1u << 0);
    Projector* p = AddProjector();
    AddQuad("floor", opaque, {0, 0, 0}, ReceiverLayer);
    Renderer::RenderFrame();
    EXPECT_TRUE(null->Draws().empty());
    // Now the camera sees the floor but the projector is off, so the floor's own draw is the only
    // one left.
    cam->cullingMask = ~0u;
    p->SetEnabled(false);
    Renderer::RenderFrame();
    EXPECT_EQ(null->Draws().size(), 1u);
}

TEST_F(RenderProjectorTest, ACasterPassDrawsOnlyRenderersThatCastShadowsAndNoProjection) {
    Camera* cam = AddCamera();
    // Setting this turns the camera's frame into a caster pass: it is drawn with in place of each
    // renderer's own material.
    cam->replacementMaterial = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    AddProjector();
    // Transparent on purpose: in this pass castShadows decides, not the render queue, so the
    // bottle is drawn and the opaque floor is not.
    AddQuad("bottle", transparent, {0, 0, 0}, ReceiverLayer);
    MeshRenderer* floor = AddQuad("floor", opaque, {0, 0, 1}, ReceiverLayer);
    floor->castShadows = false;
    auto* ps = GameObject::Create("stream")->AddComponent<ParticleSystem>();
    ps->Emit(5);
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 1u);
    EXPECT_EQ(null->Draws()[0].renderer->gameObject()->Name(), "bottle");
    EXPECT_EQ(null->Draws()[0].material, cam->replacementMaterial.get());
}

TEST_F(RenderProjectorTest, A16BitTargetFallsBackTo32BitWithALogLineWhereTheDeviceCannotDrawIntoIt) {
    RenderTexture kept(16, 16, 0, RenderTextureFormat::ARGB1555);
    EXPECT_EQ(kept.Format(), RenderTextureFormat::ARGB1555);
    // Switched off only after the first texture exists, so the same request is made once with
    // support and once without.
    null->SetSupports16BitTargets(false);
    LogCapture log;
    // The format is settled in the constructor; code that depends on it should read Format() and
    // not assume the one it asked for.
    RenderTexture fallen(16, 16, 0, RenderTextureFormat::ARGB1555);
    EXPECT_EQ(fallen.Format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(log.Count("render texture"), 1);
    // The 32-bit format stays available with 16-bit targets off, which is what the fallback relies
    // on.
    EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::ARGB32));
}

}  // namespace
