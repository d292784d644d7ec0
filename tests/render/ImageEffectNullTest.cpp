// Image effects and command lists on the null backend: what a frame asks of the backend, and the pool
// of temporary images staying put once warm.
#include <memory>

#include <gtest/gtest.h>

#include "content/PostEffectShaders.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "render/GaussianBlur.h"
#include "render/PostGrey.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ImageEffectNullTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
        // Registered after Init, and before the tests look the shaders up by name.
        PostEffectShaders::Register();
        // Created after the base SetUp, which clears the world and would take the camera with it.
        cam = GameObject::Create("cam")->AddComponent<Camera>();
    }
    void TearDown() override {
        // The base clears the world first, while the backend is still there for the objects being
        // destroyed.
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    // The cast holds because SetUp installs a NullBackend for each test.
    static NullBackend& Null() { return static_cast<NullBackend&>(Renderer::Backend()); }
    MeshRenderer* AddQuad() {
        auto* r = GameObject::Create("quad")->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad());
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        r->transform()->SetPosition({0, 0, 5});
        return r;
    }

    Camera* cam = nullptr;
};

TEST_F(ImageEffectNullTest, AWarmFrameOfEffectsTakesNoNewTemporaries) {
    auto* grey = cam->gameObject()->AddComponent<PostGrey>();
    grey->shader = Shader::Find(PostEffectShaders::GreyName);
    auto* blur = cam->gameObject()->AddComponent<GaussianBlur>();
    blur->shader = Shader::Find(PostEffectShaders::BlurName);
    // Each iteration is two passes, down and across, so two iterations make four draws.
    blur->iteration = 2;
    AddQuad();
    // The first frames fill the pool; the counts taken after them are the level that later frames
    // must not exceed.
    for (int i = 0; i < 3; ++i) Renderer::RenderFrame();
    // The first number counts creations and the second what the pool holds, so an image freed and
    // made anew in each frame would show in the first even if the second stood still.
    const int created = RenderTexture::TemporariesCreated(), held = RenderTexture::TemporaryCount();
    const int textures = Null().LiveTextures();
    for (int i = 0; i < 50; ++i) Renderer::RenderFrame();
    EXPECT_EQ(RenderTexture::TemporariesCreated(), created);
    EXPECT_EQ(RenderTexture::TemporaryCount(), held);
    EXPECT_EQ(Null().LiveTextures(), textures);

    // The grey mask draws once; the blur copies in, draws down and across twice, copies out; the last
    // image is copied to the screen.
    EXPECT_EQ(Renderer::Stats().blits, 1 + 2 + 2 * 2);
    // The blur's two copies count among the 7 blits as well; the final copy to the screen counts
    // here but not there.
    EXPECT_EQ(Null().CopyCount(), 2 + 1);
    int quadDraws = 0, fullScreenDraws = 0;
    // A draw without a renderer is a full-screen pass. Draws covers the last frame alone, so one
    // quad gives one draw even after 53 frames.
    for (const auto& d : Null().Draws()) (d.renderer ? quadDraws : fullScreenDraws)++;
    EXPECT_EQ(quadDraws, 1);
    // The 7 blits less the blur's two copies leave 5 real draws.
    EXPECT_EQ(fullScreenDraws, 1 + 2 * 2);

    grey->SetEnabled(false);
    blur->SetEnabled(false);
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().blits, 0) << "disabled effects cost nothing";
    // With no effect enabled the scene needs no intermediate image, so not even the final copy to
    // the screen remains.
    EXPECT_EQ(Null().CopyCount(), 0);
}

TEST_F(ImageEffectNullTest, TemporariesAreHandedOutAgainAndTheUnusedOnesGo) {
    auto a = RenderTexture::GetTemporary(33, 17);
    auto b = RenderTexture::GetTemporary(33, 17);
    EXPECT_NE(a, b) << "one in use is not handed out twice";
    // Kept as a bare address for comparison, since the move below empties a.
    RenderTexture* first = a.get();
    RenderTexture::ReleaseTemporary(std::move(a));
    auto again = RenderTexture::GetTemporary(33, 17);
    EXPECT_EQ(again.get(), first);
    auto deep = RenderTexture::GetTemporary(33, 17, 24);
    EXPECT_NE(deep.get(), b.get()) << "a depth buffer is asked for separately";
    EXPECT_EQ(deep->DepthBits(), 24);
    RenderTexture::ReleaseTemporary(std::move(again));
    RenderTexture::ReleaseTemporary(std::move(deep));
    RenderTexture::ReleaseTemporary(std::move(b));
    // Releasing null is allowed and does nothing.
    RenderTexture::ReleaseTemporary(nullptr);

    auto kept = RenderTexture::GetTemporary(5, 5);
    // Long enough for the pool to drop its free 33 x 17 images, while the 5 x 5 one stays in use.
    for (int i = 0; i < 200; ++i) Renderer::RenderFrame();
    // Read after the frames, so the one creation expected below can come from the next request
    // alone.
    const int created = RenderTexture::TemporariesCreated();
    auto fresh = RenderTexture::GetTemporary(33, 17);
    EXPECT_EQ(RenderTexture::TemporariesCreated(), created + 1) << "free for long, freed";
    RenderTexture::ReleaseTemporary(std::move(fresh));
    // If the pool had dropped this image while it was in use, the release would trip the assert
    // for strangers.
    RenderTexture::ReleaseTemporary(std::move(kept));  // one in use stays in the pool, however long
}

TEST_F(ImageEffectNullTest, ReleasingATemporaryTwiceOrAStrangerAsserts) {
    // With asserts compiled out the statements would run through and the death tests would fail.
    if (!AssertsOn) GTEST_SKIP() << "asserts are compiled out";
    // The statement runs in a child process, so this process's pool is untouched. The first
    // release gets a copy of t, which leaves t valid for the second.
    EXPECT_DEATH(
        {
            auto t = RenderTexture::GetTemporary(8, 8);
            RenderTexture::ReleaseTemporary(t);
            RenderTexture::ReleaseTemporary(t);
        },
        "released twice");
    EXPECT_DEATH(RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(8, 8)), "not a temporary");
}

class DrawsACamera : public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        // Rendering another camera here would start a second camera's drawing in the middle of the
        // first one's effect chain.
        other->Render();
        Graphics::Blit(source, destination);
    }
    Camera* other = nullptr;
};

TEST_F(ImageEffectNullTest, DrawingACameraFromAnEffectsStepAsserts) {
    if (!AssertsOn) GTEST_SKIP() << "asserts are compiled out";
    auto* effect = cam->gameObject()->AddComponent<DrawsACamera>();
    // Must be set before the frame, since the effect calls through this pointer without a check.
    effect->other = GameObject::Create("other")->AddComponent<Camera>();
    EXPECT_DEATH(Renderer::RenderFrame(), "drawn from an image effect");
}

TEST_F(ImageEffectNullTest, CommandListsDrawAfterTheSceneInTheirOrderAndSkipWhatIsGone) {
    MeshRenderer* scene = AddQuad();
    MeshRenderer* first = AddQuad();
    MeshRenderer* second = AddQuad();
    // Disabled, so the scene pass leaves it out and its one draw comes from list a.
    first->SetEnabled(false);
    auto own = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    auto a = std::make_shared<CommandList>();
    auto b = std::make_shared<CommandList>();
    a->DrawRenderer(first, nullptr);
    a->DrawRenderer(nullptr, nullptr);  // ignored
    // This renderer stays enabled, so it is drawn twice: by the scene with its own material, then
    // by the list with this one.
    b->DrawRenderer(second, own);
    cam->AddCommandList(a);
    cam->AddCommandList(b);

    Renderer::RenderFrame();
    const auto& draws = Null().Draws();
    // Two scene draws, then one from each list; the null entry adds none. ASSERT, because the
    // lines below index up to 3.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].renderer, first);
    EXPECT_EQ(draws[2].material, first->SharedMaterial().get()) << "null: the renderer's own";
    EXPECT_EQ(draws[3].renderer, second);
    EXPECT_EQ(draws[3].material, own.get());
    // The two scene draws are checked just for not being first, so their order between themselves
    // is left open.
    EXPECT_NE(draws[0].renderer, first) << "a disabled renderer is drawn by the list only";
    EXPECT_NE(draws[1].renderer, first);

    Object::Destroy(first->gameObject());
    // Lets the destruction take effect before the next draw. List a still has its entry for the
    // renderer.
    Frames(1);
    Renderer::RenderFrame();
    EXPECT_EQ(Null().Draws().size(), 3u) << "a destroyed renderer is skipped";

    // List b stays attached but empty, and a is detached, so just the two scene quads remain.
    b->Clear();
    cam->RemoveCommandList(a);
    Renderer::RenderFrame();
    EXPECT_EQ(Null().Draws().size(), 2u);
    cam->RemoveAllCommandLists();
    EXPECT_TRUE(cam->CommandLists().empty());
    (void)scene;
}

}  // namespace
