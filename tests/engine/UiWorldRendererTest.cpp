// World renderers below canvases and the shared interface camera, through the null backend: where a
// mesh under a canvas falls in the interface's drawing order, where it lands on the screen, and what
// the interface camera sees and clears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class UiWorldRendererTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    Canvas* MakeCanvas(const char* name, int order) {
        auto* c = GameObject::CreateWith<RectTransform>(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    static RectTransform* Rect(GameObject* parent, const char* name, glm::vec2 at,
                               glm::vec2 size = {100, 100}) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return rt;
    }
    // A unit quad on the interface layer, as a puppet part or a coin would be.
    static MeshRenderer* Puppet(GameObject* parent, const char* name, int order) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(kUiLayer);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad());
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        r->sortingOrder = order;
        return r;
    }
    static NullBackend& Null() { return static_cast<NullBackend&>(Renderer::Backend()); }
    std::vector<std::string> DrawnNames() {
        Frames(1);
        Renderer::RenderFrame();
        std::vector<std::string> names;
        for (const auto& d : Null().Draws()) names.push_back(d.renderer->gameObject()->Name());
        return names;
    }
};

TEST_F(UiWorldRendererTest, RenderersUnderACanvasDrawAtItsPlaceInTheOrder) {
    Canvas* a = MakeCanvas("A", 100);
    Canvas* b = MakeCanvas("B", 110);
    for (Canvas* c : {a, b}) Rect(c->gameObject(), "panel", {360, 640})->gameObject()->AddComponent<Image>();
    GameObject* slot = Rect(b->gameObject(), "slot", {200, 300})->gameObject();
    Puppet(slot, "over B", 110);   // the puppet's rule: its canvas's order, so over the canvas
    Puppet(slot, "under B", 105);  // lower than B: beneath B's widgets, still over all of A
    Puppet(b->gameObject(), "top", 120);
    Puppet(a->gameObject(), "over A", 100);
    Puppet(b->gameObject(), "after over B", 110);  // equal orders keep hierarchy order
    EXPECT_EQ(DrawnNames(),
              (std::vector<std::string>{"A", "over A", "under B", "B", "over B", "after over B", "top"}));

    // Opaque and transparent alike: the order is the interface's, not the render queues'.
    slot->GetComponentInChildren<MeshRenderer>()->SharedMaterial()->SetRenderQueue(RenderQueue::Background);
    EXPECT_EQ(DrawnNames()[3], "B");
}

TEST_F(UiWorldRendererTest, OnlyTheirOwnCanvasDrawsThem) {
    Canvas* a = MakeCanvas("A", 0);
    Canvas* b = MakeCanvas("B", 1);
    Rect(a->gameObject(), "img", {100, 100})->gameObject()->AddComponent<Image>();
    Puppet(b->gameObject(), "mine", 1);
    Puppet(nullptr, "loose", 0);  // on the interface layer but under no canvas
    MeshRenderer* gameLayer = Puppet(b->gameObject(), "game layer", 1);
    gameLayer->gameObject()->SetLayer(0);  // a canvas's camera sees the interface layer only
    MeshRenderer* hidden = Puppet(b->gameObject(), "hidden", 1);
    hidden->SetEnabled(false);
    // A nested canvas that does not override sorting is part of its parent's drawing.
    GameObject* nested = Rect(b->gameObject(), "nested", {0, 0})->gameObject();
    nested->AddComponent<Canvas>();
    Puppet(nested, "in nested", 1);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A", "mine", "in nested"}));
}

TEST_F(UiWorldRendererTest, TheirTransformIsInCanvasUnitsWhereverTheCanvasSits) {
    // The canvas hangs off an object far from the origin, and the screen is twice the reference.
    Renderer::Init(std::make_unique<NullBackend>(glm::ivec2{1440, 2560}));
    GameObject* holder = GameObject::Create("UI root");
    holder->transform()->SetPosition({5000, -300, 40});
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas", holder);
    canvasGo->AddComponent<Canvas>();
    RectTransform* slot = Rect(canvasGo, "slot", {200, 300});
    slot->pivot = {0.5f, 0.5f};
    MeshRenderer* coin = Puppet(slot->gameObject(), "coin", 0);
    coin->transform()->SetLocalPosition({10, 20, -400});  // a view's z offset must not push it away
    coin->transform()->SetLocalScale({50, 50, 50});

    DrawnNames();
    ASSERT_EQ(Null().Draws().size(), 1u);
    const auto& d = Null().Draws()[0];
    const glm::mat4 clip = d.camera->ProjectionMatrix() * d.camera->ViewMatrix() * d.model;
    auto screenOf = [&](glm::vec3 local) {
        const glm::vec4 p = clip * glm::vec4(local, 1);
        return glm::vec3((glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(720, 1280), p.z / p.w);
    };
    const glm::vec3 centre = screenOf({0, 0, 0}), corner = screenOf({0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.x, 210, 1e-2f);
    EXPECT_NEAR(centre.y, 320, 1e-2f);
    EXPECT_NEAR(corner.x - centre.x, 25, 1e-2f) << "scaled in canvas units";
    EXPECT_GT(centre.z, -1.f) << "inside the clip range despite its z offset";
    EXPECT_LT(centre.z, 1.f);
}

TEST_F(UiWorldRendererTest, APuppetMovingBelowARectangleIsPlacedAfreshEachFrameWithoutAWalk) {
    GameObject* holder = GameObject::Create("UI root");
    holder->transform()->SetPosition({-700, 250, 15});
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas", holder);
    Canvas* canvas = canvasGo->AddComponent<Canvas>();
    RectTransform* slot = Rect(canvasGo, "slot", {300, 500});
    slot->SetLocalScale({1.5f, 1.5f, 1});
    slot->gameObject()->AddComponent<Image>();  // the canvas has a batch to keep
    // Plain transforms between the rectangle and the parts, as a character's joints are.
    GameObject* hip = GameObject::Create("hip", slot->gameObject());
    GameObject* arm = GameObject::Create("arm", hip);
    MeshRenderer* hand = Puppet(arm, "hand", 0);
    hand->transform()->SetLocalScale({20, 20, 20});
    DrawnNames();
    const unsigned walks = canvas->Walks();
    for (int i = 0; i < 6; ++i) {
        hip->transform()->SetLocalPosition({3.f * i, -2.f * i, 0});
        arm->transform()->SetLocalEulerAngles({0, 0, 15.f * i});
        hand->transform()->SetLocalPosition({5, 1.f * i, 0});
        ASSERT_EQ(DrawnNames(), (std::vector<std::string>{"canvas", "hand"}));
        const auto& d = Null().Draws()[1];
        const glm::mat4 clip = d.camera->ProjectionMatrix() * d.camera->ViewMatrix() * d.model;
        // Where the canvas's own matrix puts the hand's centre and a corner, in reference pixels.
        const glm::mat4 canvasMatrix = canvas->CanvasMatrix(*hand->transform());
        for (glm::vec3 local : {glm::vec3(0, 0, 0), glm::vec3(0.5f, 0.5f, 0)}) {
            const glm::vec4 p = clip * glm::vec4(local, 1);
            const glm::vec2 screen = (glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(720, 1280);
            const glm::vec2 want = canvas->CanvasToScreenPoint(glm::vec2(canvasMatrix * glm::vec4(local, 1)));
            EXPECT_NEAR(screen.x, want.x, 1e-2f) << "frame " << i;
            EXPECT_NEAR(screen.y, want.y, 1e-2f) << "frame " << i;
        }
    }
    EXPECT_EQ(canvas->Walks(), walks) << "the batch does not depend on the puppet's joints";
    hip->transform()->SetLocalScale({0, 0, 0});
    EXPECT_EQ(DrawnNames(), std::vector<std::string>{"canvas"}) << "scaled to nothing, it is not drawn";
}

TEST_F(UiWorldRendererTest, ParticlesBuiltInTheWorldLandInCanvasSpaceToo) {
    // Billboards come in world space with no model matrix of their own: the other way into canvas
    // space than a mesh's.
    GameObject* holder = GameObject::Create("UI root");
    holder->transform()->SetPosition({-800, 2000, 0});
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas", holder);
    canvasGo->AddComponent<Canvas>();
    RectTransform* slot = Rect(canvasGo, "coin slot", {500, 700});
    slot->pivot = {0.5f, 0.5f};
    GameObject* fx = GameObject::Create("coins", slot->gameObject());
    fx->SetLayer(kUiLayer);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = SimulationSpace::World;
    ps->main.startSize = MinMaxFloat::Constant(40);
    ps->shape.enabled = false;
    fx->AddComponent<ParticleRenderer>();
    Frames(1);  // the layout places the slot in the world before the coin is born there
    ps->Emit(1);

    DrawnNames();
    ASSERT_EQ(Null().Draws().size(), 1u);
    const auto& d = Null().Draws()[0];
    const glm::mat4 clip = d.camera->ProjectionMatrix() * d.camera->ViewMatrix() * d.model;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& v : d.mesh->Vertices()) {
        const glm::vec4 p = clip * glm::vec4(v, 1);
        const glm::vec2 screen = (glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(720, 1280);
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    EXPECT_NEAR((lo.x + hi.x) / 2, 500, 0.1f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 700, 0.1f);
    EXPECT_NEAR(hi.x - lo.x, 40, 0.1f) << "a coin of 40 canvas units";
}

TEST_F(UiWorldRendererTest, TheInterfaceCameraSeesCanvasSpaceAndOnlyClears) {
    Canvas* c = MakeCanvas("canvas", 0);
    c->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;  // by width: a wider screen makes it shorter
    RectTransform* button = Rect(c->gameObject(), "button", {600, 100});
    button->gameObject()->AddComponent<Image>();
    Puppet(c->gameObject(), "puppet", 0);
    auto* world = GameObject::Create("world")->AddComponent<Camera>();
    world->cullingMask = ~(1u << kUiLayer);
    world->clearFlags = CameraClearFlags::Nothing;

    Camera* ui = Canvas::UiCamera();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(Canvas::UiCamera(), ui) << "one camera, made once";
    EXPECT_TRUE(ui->orthographic);
    EXPECT_EQ(ui->cullingMask, 1u << kUiLayer);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"canvas", "puppet"})) << "it draws nothing itself";
    EXPECT_EQ(Null().ClearCount(), 1) << "its depth-only clear opens the interface pass";
    ui->clearFlags = CameraClearFlags::Nothing;  // the settlement screen's setting
    DrawnNames();
    EXPECT_EQ(Null().ClearCount(), 0);

    // The game's conversions through it: a button's world position to the screen, and back.
    Frames(1);
    const glm::vec3 onScreen = ui->WorldToScreenPoint(button->Position());
    EXPECT_NEAR(onScreen.x, 600, 1e-2f);
    EXPECT_NEAR(onScreen.y, 100, 1e-2f);
    const glm::vec3 back = ui->ScreenToWorldPoint({600, 100, onScreen.z});
    EXPECT_NEAR(back.x, button->Position().x, 1e-2f);
    EXPECT_NEAR(back.y, button->Position().y, 1e-2f);

    // A wider screen: the canvas grows taller and the camera follows it.
    Renderer::Init(std::make_unique<NullBackend>(glm::ivec2{720, 1000}));
    Frames(1);
    EXPECT_NEAR(ui->orthographicSize, 500, 1e-3f);
    EXPECT_NEAR(ui->WorldToScreenPoint(button->Position()).y, 100 * 1280.f / 1000.f, 1e-2f);

    // Gone with the world, and made again on the next ask.
    World::Get().Clear();
    Camera* again = Canvas::UiCamera();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsActiveAndEnabled());
}

}  // namespace
