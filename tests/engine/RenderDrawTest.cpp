// What the renderer hands the backend: which objects each camera draws, in which order, and how
// often; read from the null backend's draw records.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RenderDrawTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto backend = std::make_unique<NullBackend>();
        null = backend.get();
        Renderer::Init(std::move(backend));
        Renderer::SetSortingLayers({"Default"});
        quad = std::make_shared<Mesh>(Mesh::Quad());
        opaque = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        transparent = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }

    Camera* AddCamera(const std::string& name, float depth = 0, unsigned mask = ~0u) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->orthographic = true;
        cam->depth = depth;
        cam->cullingMask = mask;
        cam->transform()->SetPosition({0, 0, -10});
        return cam;
    }
    MeshRenderer* AddQuad(const std::string& name, std::shared_ptr<Material> m, glm::vec3 pos = {0, 0, 0},
                          int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = quad;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    std::vector<std::string> DrawnNames() const {
        std::vector<std::string> out;
        for (const auto& d : null->Draws()) out.push_back(d.renderer->gameObject()->Name());
        return out;
    }

    NullBackend* null = nullptr;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Material> opaque, transparent;
};

using Names = std::vector<std::string>;

TEST_F(RenderDrawTest, EachCameraDrawsOnlyTheLayersAndActiveObjectsItSees) {
    AddCamera("Everything", 0);
    AddCamera("UiOnly", 1, 1u << 5);
    AddQuad("table", opaque, {}, 0);
    AddQuad("button", opaque, {}, 5);
    auto* hidden = AddQuad("hidden", opaque, {}, 0);
    hidden->gameObject()->SetActive(false);
    auto* disabled = AddQuad("disabled", opaque, {}, 5);
    disabled->SetEnabled(false);
    AddQuad("noMesh", opaque)->mesh = nullptr;

    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 3);
    EXPECT_EQ(Renderer::Stats().triangles, 6);
    EXPECT_EQ(Renderer::Stats().cameras, 2);
    ASSERT_EQ(null->Draws().size(), 3u);
    EXPECT_EQ(null->Draws()[2].camera->gameObject()->Name(), "UiOnly");
    EXPECT_EQ(null->Draws()[2].renderer->gameObject()->Name(), "button");

    // Stats are the last frame's, not a running total.
    hidden->gameObject()->SetActive(true);
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 4);
}

TEST_F(RenderDrawTest, CamerasDrawInDepthOrderAndDisabledOnesNotAtAll) {
    AddCamera("Late", 5);
    AddCamera("Early", -1);
    AddCamera("Off", 0)->SetEnabled(false);
    AddQuad("q", opaque);
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 2u);
    EXPECT_EQ(null->Draws()[0].camera->gameObject()->Name(), "Early");
    EXPECT_EQ(null->Draws()[1].camera->gameObject()->Name(), "Late");
    EXPECT_EQ(null->ClearCount(), 2);
}

TEST_F(RenderDrawTest, OpaqueFirstFrontToBackThenTransparentBackToFront) {
    AddCamera("Cam");  // at z = -10 looking down +z
    AddQuad("glassNear", transparent, {0, 0, 1});
    AddQuad("rockFar", opaque, {0, 0, 8});
    AddQuad("glassFar", transparent, {0, 0, 6});
    AddQuad("rockNear", opaque, {0, 0, 2});
    Renderer::RenderFrame();
    EXPECT_EQ(DrawnNames(), (Names{"rockNear", "rockFar", "glassFar", "glassNear"}));
}

TEST_F(RenderDrawTest, SortingLayerThenOrderOutweighDistanceForTransparentThings) {
    Renderer::SetSortingLayers({"Background", "Default", "Effects"});
    AddCamera("Cam");
    auto* fx = AddQuad("fx", transparent, {0, 0, 9});
    fx->SetSortingLayerName("Effects");
    auto* front = AddQuad("frontButLow", transparent, {0, 0, 1});
    front->sortingOrder = -1;
    AddQuad("backDefault", transparent, {0, 0, 9});
    auto* bg = AddQuad("bg", transparent, {0, 0, 0});
    bg->SetSortingLayerName("Background");
    Renderer::RenderFrame();
    EXPECT_EQ(DrawnNames(), (Names{"bg", "frontButLow", "backDefault", "fx"}));
}

TEST_F(RenderDrawTest, UnknownSortingLayerFallsBackToDefaultWithALogLine) {
    LogCapture log;
    auto* r = AddQuad("q", transparent);
    r->SetSortingLayerName("Nope");
    EXPECT_EQ(r->SortingLayerName(), "Default");
    EXPECT_TRUE(log.Contains("Nope"));
}

TEST_F(RenderDrawTest, RenderQueueOrdersWithinTheOpaqueRangeAndMovesThingsAcrossIt) {
    AddCamera("Cam");
    auto late = std::make_shared<Material>(*opaque);
    late->SetRenderQueue(2400);
    auto clipped = std::make_shared<Material>(*opaque);
    clipped->SetRenderQueue(RenderQueue::TransparentFrom);  // counts as transparent: after every opaque
    AddQuad("clipped", clipped, {0, 0, 9});
    AddQuad("late", late, {0, 0, 1});
    AddQuad("plain", opaque, {0, 0, 8});
    Renderer::RenderFrame();
    EXPECT_EQ(DrawnNames(), (Names{"plain", "late", "clipped"}));
}

TEST_F(RenderDrawTest, DestroyedObjectsAndCamerasStopDrawingThatFrame) {
    auto* cam2 = AddCamera("Second", 1);
    AddCamera("First", 0);
    auto* q = AddQuad("q", opaque);
    Object::Destroy(q->gameObject());
    Object::Destroy(cam2->gameObject());
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 0);
    EXPECT_EQ(Renderer::Stats().cameras, 1);
}

TEST_F(RenderDrawTest, SubMeshesDrawWithTheirOwnMaterialAndReuseTheLastWhenShort) {
    AddCamera("Cam");
    auto two = std::make_shared<Mesh>(Mesh::Box());
    const Mesh::SubMesh subs[] = {{0, 12}, {12, 12}, {24, 12}};
    two->SetSubMeshes(subs);
    auto* r = AddQuad("box", opaque);
    r->mesh = two;
    auto other = std::make_shared<Material>(*opaque);
    r->SetSharedMaterials({opaque, other});
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 3u);
    int withOther = 0;
    for (const auto& d : null->Draws()) withOther += d.material == other.get();
    EXPECT_EQ(withOther, 2);
    EXPECT_EQ(Renderer::Stats().triangles, 12);
}

TEST_F(RenderDrawTest, ACameraWithATargetDrawsIntoItAndReplacementMaterialWins) {
    auto* cam = AddCamera("Shadow");
    cam->targetTexture = std::make_shared<RenderTexture>(64, 64);
    cam->replacementMaterial = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    AddQuad("caster", transparent);
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 1u);
    EXPECT_EQ(null->Draws()[0].target, cam->targetTexture.get());
    EXPECT_EQ(null->Draws()[0].material, cam->replacementMaterial.get());
    EXPECT_EQ(cam->Aspect(), 1.f);
}

TEST_F(RenderDrawTest, ASteadyDynamicMeshIsUploadedOnlyWhenItChangesAndFreedWithTheMesh) {
    AddCamera("Cam");
    auto* r = AddQuad("q", opaque);
    Renderer::RenderFrame();
    Renderer::RenderFrame();
    EXPECT_EQ(null->MeshUploads(), 1);
    std::vector<glm::vec3> moved(quad->Vertices());
    moved[0].x -= 1;
    quad->SetVertices(moved);
    Renderer::RenderFrame();
    EXPECT_EQ(null->MeshUploads(), 2);
    EXPECT_EQ(null->LiveMeshes(), 1);
    r->mesh.reset();
    quad.reset();
    EXPECT_EQ(null->LiveMeshes(), 0);
}

TEST_F(RenderDrawTest, CaptureWithTheNullBackendWritesNothingAndSaysSo) {
    LogCapture log;
    EXPECT_FALSE(Renderer::CapturePng("/tmp/glassworks-null-capture.png"));
    EXPECT_TRUE(log.Contains("screenshot skipped"));
}

TEST_F(RenderDrawTest, AMissingMaterialDrawsTheErrorShaderInsteadOfCrashing) {
    AddCamera("Cam");
    AddQuad("bare", nullptr);
    Renderer::RenderFrame();
    ASSERT_EQ(null->Draws().size(), 1u);
    EXPECT_EQ(null->Draws()[0].material->GetShader(), Shader::Error());
}

// A camera that draws nothing leaves no clear behind unless something later could see it: its colour
// clear always shows; its depth clear only matters when the next camera does not clear depth itself,
// or its own draws test depth.
TEST_F(RenderDrawTest, ACameraWithNothingToDrawClearsOnlyWhatALaterDrawCouldSee) {
    enum class Own { None, DepthFree, DepthTested };
    struct Case {
        const char* name;
        CameraClearFlags first;
        Own draws;
        CameraClearFlags second;
        int clears, skipped;
    };
    const Case cases[] = {
        {"clears nothing, draws nothing", CameraClearFlags::Nothing, Own::None, CameraClearFlags::DepthOnly, 1, 1},
        {"depth cleared again next", CameraClearFlags::DepthOnly, Own::None, CameraClearFlags::DepthOnly, 1, 1},
        {"next draws over this depth", CameraClearFlags::DepthOnly, Own::None, CameraClearFlags::Nothing, 1, 0},
        {"its colour shows", CameraClearFlags::SolidColor, Own::None, CameraClearFlags::DepthOnly, 2, 0},
        {"draws without depth", CameraClearFlags::DepthOnly, Own::DepthFree, CameraClearFlags::DepthOnly, 1, 0},
        {"draws with depth", CameraClearFlags::DepthOnly, Own::DepthTested, CameraClearFlags::DepthOnly, 2, 0},
    };
    auto flat = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    flat->state.depthTest = CompareFunction::Disabled;
    flat->state.depthWrite = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* first = AddCamera("First", 0, 1u << 0);
        first->clearFlags = c.first;
        Camera* second = AddCamera("Second", 1, 1u << 1);
        second->clearFlags = c.second;
        MeshRenderer* own = AddQuad("own", c.draws == Own::DepthTested ? opaque : flat, {}, 0);
        own->gameObject()->SetActive(c.draws != Own::None);
        MeshRenderer* later = AddQuad("later", opaque, {}, 1);
        Renderer::RenderFrame();
        EXPECT_EQ(null->ClearCount(), c.clears);
        EXPECT_EQ(Renderer::Stats().camerasSkipped, c.skipped);
        EXPECT_EQ(null->Draws().back().renderer, later);
        for (GameObject* go : {first->gameObject(), second->gameObject(), own->gameObject(), later->gameObject()})
            Object::Destroy(go);
    }
}

// A still picture replaces the clear and the still layers while the view is the one it was made for;
// a camera moved, a partner moved or a screen of another size draws everything again.
TEST_F(RenderDrawTest, AStillPictureStandsInForTheClearOnlyWhileBothViewsHold) {
    Camera* back = AddCamera("Back", 0, 0b11);
    Camera* front = AddCamera("Front", 1, 0b1100);
    front->clearFlags = CameraClearFlags::DepthOnly;
    AddQuad("backStill", opaque, {}, 0);
    AddQuad("backMoving", opaque, {}, 1);
    AddQuad("frontStill", opaque, {}, 2);
    AddQuad("frontMoving", opaque, {}, 3);
    back->SetStillPicture(std::make_shared<RenderTexture>(720, 1280, 0), 0b10, front);
    front->SetStillPicture(nullptr, 0b1000, back);

    Renderer::RenderFrame();
    EXPECT_EQ(DrawnNames(), (Names{"backMoving", "frontMoving"}));
    EXPECT_EQ(null->CopyCount(), 1);
    EXPECT_EQ(Renderer::Stats().stillCopies, 1);
    EXPECT_EQ(null->ClearCount(), 2) << "the depth alone, of each";

    const Names everything{"backStill", "backMoving", "frontStill", "frontMoving"};
    auto fallsBack = [&](const char* what) {
        SCOPED_TRACE(what);
        Renderer::RenderFrame();
        EXPECT_EQ(DrawnNames(), everything);
        EXPECT_EQ(null->CopyCount(), 0);
        EXPECT_EQ(Renderer::Stats().stillCopies, 0);
        EXPECT_EQ(null->ClearCount(), 2);
    };
    front->transform()->SetPosition({0.01f, 0, -10});
    fallsBack("the partner moved");
    front->transform()->SetPosition({0, 0, -10});
    back->orthographicSize = 6;
    fallsBack("the view widened");
    back->orthographicSize = 5;
    null->SetScreenSize({360, 640});
    fallsBack("another screen size");
    null->SetScreenSize({720, 1280});
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().stillCopies, 1) << "back where it was baked";
    back->ClearStillPicture();
    fallsBack("the picture dropped");
}

}  // namespace
