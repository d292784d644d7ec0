// Frames in which nothing on screen changed are left out: a quiet scene draws nothing, and each kind
// of change is drawn on the very frame it happens, then the scene is quiet again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Redraw.h"
#include "engine/anim/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A world camera over a quad, and a canvas with an image, a text and a hidden panel; the world
// draws as the app's loop does, through the render hook.
class RedrawTest : public testsupport::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
        World::Get().SetRenderHook([] { Renderer::RenderFrame(); });
        Redraw::SetSkipping(true);
        camera = GameObject::Create("camera")->AddComponent<Camera>();
        quad = GameObject::Create("quad")->AddComponent<MeshRenderer>();
        quad->mesh = std::make_shared<Mesh>(Mesh::Quad());
        quad->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
        image = Add<Image>(canvas->gameObject(), "image");
        text = Add<Text>(canvas->gameObject(), "text");
        text->text = "Level 7";
        popup = GameObject::CreateWith<RectTransform>("popup", canvas->gameObject());
        popup->AddComponent<Image>();
        popup->SetActive(false);
        Frames(3);
    }
    void TearDown() override {
        World::Get().SetRenderHook(nullptr);
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    template <class G>
    static G* Add(GameObject* parent, const char* name) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        static_cast<RectTransform*>(go->transform())->sizeDelta = {100, 40};
        return go->AddComponent<G>();
    }
    // Frames drawn over the next n frames.
    long DrawnOver(int n) {
        const long before = Redraw::FramesDrawn();
        Frames(n);
        return Redraw::FramesDrawn() - before;
    }

    Camera* camera = nullptr;
    MeshRenderer* quad = nullptr;
    Canvas* canvas = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    GameObject* popup = nullptr;
};

TEST_F(RedrawTest, AQuietSceneDrawsNoFrameButItsClockRunsOn) {
    const float before = Time::GameTime();
    EXPECT_EQ(DrawnOver(120), 0);
    EXPECT_GE(Redraw::FramesSkipped(), 120);
    EXPECT_NEAR(Time::GameTime() - before, 2.f, 1e-3f);
}

TEST_F(RedrawTest, EachChangeIsDrawnOnItsOwnFrameAndThenTheSceneIsQuietAgain) {
    auto otherMesh = std::make_shared<Mesh>(Mesh::Quad(2, 2));  // a new mesh is itself a change
    Frames(1);
    struct Case {
        const char* what;
        std::function<void(RedrawTest&)> change;
    };
    const Case cases[] = {
        {"a tween moving an object",
         [](RedrawTest& t) { Tweens::MoveLocal(t.quad->transform(), {0, 0.01f, 0}, 1.f / 60); }},
        {"a tap", [](RedrawTest&) { Input::QueuePointerPress({10, 10}); }},
        {"a text change", [](RedrawTest& t) { t.text->text = "Level 8"; }},
        {"an image's colour", [](RedrawTest& t) { t.image->color = Color(1, 0, 0, 1); }},
        {"a pop-up opening", [](RedrawTest& t) { t.popup->SetActive(true); }},
        {"an object made", [](RedrawTest& t) { Add<Image>(t.canvas->gameObject(), "new"); }},
        {"a material value", [](RedrawTest& t) { t.quad->material()->SetMainColor(Color(0, 1, 0, 1)); }},
        {"a renderer's mesh swapped", [otherMesh](RedrawTest& t) { t.quad->mesh = otherMesh; }},
        {"a renderer's sorting order", [](RedrawTest& t) { t.quad->sortingOrder = 5; }},
        {"a camera's colour", [](RedrawTest& t) { t.camera->backgroundColor = Color(0, 0, 0, 1); }},
        {"a camera move", [](RedrawTest& t) { t.camera->transform()->SetPosition({0, 1, -10}); }},
        {"a global shader value", [](RedrawTest&) { Shader::SetGlobalFloat("_Fade", 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(DrawnOver(5), 0);
        c.change(*this);
        EXPECT_EQ(DrawnOver(1), 1);
        // The release of the tap is one more change, on the next frame.
        DrawnOver(1);
        EXPECT_EQ(DrawnOver(5), 0);
    }
}

TEST_F(RedrawTest, SettingAValueItAlreadyHasAsksForNoFrame) {
    const glm::vec3 at = quad->transform()->LocalPosition();
    const Color colour = quad->material()->GetMainColor();
    DrawnOver(1);
    for (int i = 0; i < 10; ++i) {
        quad->transform()->SetLocalPosition(at);
        quad->material()->SetMainColor(colour);
        text->text = "Level 7";
        Shader::SetGlobalFloat("_Fade", 0.f);
        Shader::SetGlobalFloat("_Fade", 0.f);
        EXPECT_EQ(DrawnOver(1), i == 0 ? 1 : 0);  // the first sets _Fade where nothing was
    }
}

TEST_F(RedrawTest, LiveParticlesDrawEveryFrameAndTheLastOneGoingIsDrawnToo) {
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->main.startLifetime = MinMaxFloat::Constant(0.25f);
    ps->emission.rateOverTime = 0;
    ps->Stop();
    Frames(2);
    ASSERT_EQ(DrawnOver(5), 0);
    ps->Emit(3);
    int frames = 0;
    // Every frame with particles, up to and including the one they vanish on.
    while (ps->ParticleCount() > 0 && frames < 60) {
        EXPECT_EQ(DrawnOver(1), 1);
        ++frames;
    }
    EXPECT_GE(frames, 14);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_EQ(DrawnOver(10), 0);
}

TEST_F(RedrawTest, WithSkippingOffEveryFrameDraws) {
    Redraw::SetSkipping(false);
    EXPECT_EQ(DrawnOver(10), 10);
}

}  // namespace
