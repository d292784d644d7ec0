// The projected shadow: what it creates at each device quality, the lightness it publishes, and, drawn
// for real, that it darkens the receiver under a caster and nowhere else.
#include <memory>

#include <gtest/gtest.h>

#include "content/ShadowShaders.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "platform/QualityManager.h"
#include "render/FakeShadow.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

// Builds a FakeShadow with its light, lets it start on the first frame, then checks what it made
// or the pixels it drew. On start it picks a map size from the device quality, creates a camera
// that draws the casters into the map and a projector that lays this map over the receiver layer,
// and publishes the lightness as a shader global. Quality, brightness, receiver and callback
// therefore have to be set before the first frame. Quality and shader globals are static and
// outlive a test, so both fixtures reset them. The first fixture looks at objects and settings,
// the second renders and reads pixels back.
constexpr int CasterLayer = 4;
constexpr int ReceiverLayer = 6;

// Resets first, then marks the manager as initialised with the wanted level. It must be called
// before the frame in which the shadow starts, because that is when the level is used.
void SetQuality(Quality q) {
    QualityManager::ResetForTests();
    QualityManager::hasInit = true;
    QualityManager::currentQuality = q;
}

// A light straight down (+z turned to -y), and the shadow over the origin.
FakeShadow* AddShadow() {
    // Registered before anything else, so that the shaders can be found when the shadow starts and
    // when a test looks up the catcher's shader by name.
    ShadowShaders::Register();
    auto* light = GameObject::Create("Light");
    light->transform()->SetEulerAngles({90, 0, 0});
    auto* shadow = GameObject::Create("Shadow")->AddComponent<FakeShadow>();
    shadow->transform()->SetPosition({0, 2, 0});
    shadow->MainLightTrans = light->transform();
    // These are bit masks and not layer numbers: layer 4 becomes 16 and layer 6 becomes 64.
    shadow->shadowCasterLayer = 1u << CasterLayer;
    shadow->shadowReceiverLayer = 1u << ReceiverLayer;
    return shadow;
}

class FakeShadowTest : public testsupport::EngineTest {
protected:
    // The objects go first, then the globals. A lightness left over from an earlier test would
    // break the check below that a device of the worst quality publishes none.
    void TearDown() override {
        EngineTest::TearDown();
        QualityManager::ResetForTests();
        Shader::ResetGlobals();
    }
};

TEST_F(FakeShadowTest, BelowLowQualityItIsDisabledAndCreatesNothing) {
    SetQuality(Quality::Worst);
    FakeShadow* shadow = AddShadow();
    auto* catcher = GameObject::Create("Catcher")->AddComponent<MeshRenderer>();
    catcher->mesh = std::make_shared<Mesh>(Mesh::Quad(8, 8));
    shadow->Receiver = catcher;
    int ready = 0;
    shadow->OnShadowReady = [&] { ++ready; };
    // Counted before the first frame, so that a shadow camera made at start would show up as one
    // more.
    const std::size_t cameras = Camera::All().size();
    Frames(2);
    EXPECT_FALSE(shadow->Enabled());
    // The size stays at 256, as the step up to 1024 belongs to the start that is refused here.
    EXPECT_EQ(shadow->TexSize, 256);
    EXPECT_EQ(shadow->ShadowMap(), nullptr);
    EXPECT_EQ(shadow->ShadowCam(), nullptr);
    EXPECT_EQ(Camera::All().size(), cameras);
    EXPECT_TRUE(Projector::All().empty());
    EXPECT_TRUE(shadow->transform()->Children().empty());
    // A null pointer means that the global was never set, which is stricter than finding it set to
    // black.
    EXPECT_EQ(Shader::GlobalValue(Shader::PropertyToID(FakeShadow::ShadowLightnessName)), nullptr);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(catcher->Enabled()) << "a receiver with no shadow to catch only costs pixels";
}

TEST_F(FakeShadowTest, FromLowQualityUpTheMapIs1024AndItsCameraSeesOnlyTheCasters) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        SCOPED_TRACE(static_cast<int>(q));
        // Clears the last quality's shadow, so that each level starts from an empty world.
        World::Get().Clear();
        SetQuality(q);
        FakeShadow* shadow = AddShadow();
        int ready = 0;
        shadow->OnShadowReady = [&] { ++ready; };
        Frames(2);
        ASSERT_TRUE(shadow->Enabled());
        // Two frames have run, so a count of 1 shows that the callback belongs to the start and is
        // not repeated every frame.
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(shadow->TexSize, 1024);
        const auto& map = shadow->ShadowMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->Width(), 1024);
        EXPECT_EQ(map->Height(), 1024);
        // The map has no depth buffer.
        EXPECT_EQ(map->DepthBits(), 0);
        EXPECT_EQ(map->Format(), RenderTextureFormat::ARGB1555);
        EXPECT_EQ(map->Name(), "_ShadowMap");

        Camera* cam = shadow->ShadowCam();
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->gameObject()->Name(), "_ShadowProjector");
        // Being a child, the camera moves with the shadow object and is destroyed with it.
        EXPECT_EQ(cam->transform()->Parent(), shadow->transform());
        // Equal to the caster's bit and nothing more, so the receiver cannot draw itself into the
        // map and shade itself.
        EXPECT_EQ(cam->cullingMask, 1u << CasterLayer);
        EXPECT_EQ(cam->targetTexture, map);
        // Casters are drawn with the shadow's own material in place of theirs, so their colours do
        // not get into the map.
        EXPECT_EQ(cam->replacementMaterial.get(), shadow->mShadowMat());
        EXPECT_TRUE(cam->orthographic);
        EXPECT_EQ(cam->orthographicSize, 2.5f);
        // The near plane lies behind the camera: the range runs from -2.5 to 2.5, so casters on
        // both sides of the camera's position are caught.
        EXPECT_EQ(cam->nearClipPlane, -2.5f);
        EXPECT_EQ(cam->farClipPlane, 2.5f);
        EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
        EXPECT_EQ(cam->backgroundColor.r, 1.f);
        // Along the light.
        EXPECT_NEAR(cam->transform()->Forward().y, -1.f, 1e-5f);

        Projector* p = shadow->ShadowProjector();
        ASSERT_NE(p, nullptr);
        // The projector's layers are the reverse of the camera's: it reaches receivers and leaves
        // casters alone, so a block does not get its own shadow painted on it.
        EXPECT_TRUE(p->AffectsLayer(ReceiverLayer));
        EXPECT_FALSE(p->AffectsLayer(CasterLayer));
        EXPECT_FALSE(p->AffectsLayer(0));
        EXPECT_EQ(p->material.get(), shadow->mProjectorNoFallOffMat());
        // The same texture on both sides: what the camera draws is what the projector reads.
        EXPECT_EQ(p->material->GetTexture(Shader::PropertyToID(FakeShadow::ShadowTexName)), map);
        EXPECT_FLOAT_EQ(p->nearClipPlane, -0.5f);
        EXPECT_FLOAT_EQ(p->farClipPlane, 9.5f);
    }
}

TEST_F(FakeShadowTest, BrightnessIsHalfAgainAsLightButNeverPast08) {
    // The given value is multiplied by 1.5 and capped at 0.8: 0.5 gives 0.75, 0.6 would give 0.9
    // and stops at 0.8, and 0.2 gives 0.3.
    struct Case {
        float given, published;
    };
    for (const Case c : {Case{0.5f, 0.75f}, Case{0.6f, 0.8f}, Case{0.2f, 0.3f}, Case{1.f, 0.8f}}) {
        SCOPED_TRACE(c.given);
        World::Get().Clear();
        SetQuality(Quality::High);
        FakeShadow* shadow = AddShadow();
        shadow->brightness = c.given;
        Frames(1);
        // The result is written back into the field, so after the start brightness no longer holds
        // what the test put in.
        EXPECT_FLOAT_EQ(shadow->brightness, c.published);
        const Color lightness = Shader::GetGlobalColor(Shader::PropertyToID(FakeShadow::ShadowLightnessName));
        EXPECT_FLOAT_EQ(lightness.r, c.published);
        EXPECT_FLOAT_EQ(lightness.g, c.published);
        EXPECT_FLOAT_EQ(lightness.b, c.published);
        EXPECT_FLOAT_EQ(lightness.a, 1.f);
    }
}

TEST_F(FakeShadowTest, AnOldDeviceWithout16BitTargetsGetsA32BitMap) {
    auto backend = std::make_unique<NullBackend>();
    // Set before the backend is handed over, because the shadow asks for its map format when it
    // starts.
    backend->SetSupports16BitTargets(false);
    Renderer::Init(std::move(backend));
    SetQuality(Quality::High);
    FakeShadow* shadow = AddShadow();
    Frames(1);
    ASSERT_NE(shadow->ShadowMap(), nullptr);
    EXPECT_EQ(shadow->ShadowMap()->Format(), RenderTextureFormat::ARGB32);
    // This fixture's teardown does not shut the renderer down, so the test that installed a
    // backend removes it itself.
    Renderer::Shutdown();
}

TEST_F(FakeShadowTest, DisablingItStopsTheShadowCameraAndDestroyingItIsSafe) {
    SetQuality(Quality::High);
    FakeShadow* shadow = AddShadow();
    Frames(1);
    Camera* cam = shadow->ShadowCam();
    ASSERT_NE(cam, nullptr);
    shadow->SetEnabled(false);
    // The shadow camera is an object of its own and would go on drawing the map unless the
    // component switches it along with itself.
    EXPECT_FALSE(cam->IsActiveAndEnabled());
    shadow->SetEnabled(true);
    EXPECT_TRUE(cam->IsActiveAndEnabled());
    // The child goes first; the component's own disabling must not reach it then.
    Object::Destroy(shadow->gameObject());
    Frames(1);
    World::Get().Clear();
}

// Drawn for real, seen from above by a camera that shows the receiver only.
class FakeShadowGlTest : public testsupport::GlTest<FakeShadowGlTest> {
public:
    // Public because the base template receives this class as its parameter and could not read a
    // protected constant.
    static constexpr float WindowScale = 0.1f;

protected:
    void TearDown() override {
        GlTest::TearDown();
        QualityManager::ResetForTests();
        Shader::ResetGlobals();
    }
};

TEST_F(FakeShadowGlTest, TheShadowDarkensTheReceiverUnderACasterAndNowhereElse) {
    SetQuality(Quality::High);
    FakeShadow* shadow = AddShadow();
    shadow->brightness = 0.4f;  // published as 0.6

    auto* floor = GameObject::Create("Floor");
    // The floor is on the receiver layer itself, so the projector darkens it directly.
    floor->SetLayer(ReceiverLayer);
    floor->transform()->SetEulerAngles({90, 0, 0});
    auto* floorRender = floor->AddComponent<MeshRenderer>();
    floorRender->mesh = std::make_shared<Mesh>(Mesh::Quad(8, 8));
    floorRender->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
    // On white, the lightness can be read straight from the pixel: 1 * 0.6 = 0.6 in shadow and 1
    // beside it.
    floorRender->material()->SetMainColor(Color::White());
    // With culling off it does not matter which side of the flat quad faces the camera above.
    floorRender->material()->state.cull = CullMode::Off;

    // A 1 x 1 block standing left of the middle.
    auto* block = GameObject::Create("Block");
    block->SetLayer(CasterLayer);
    // Centred at half its height, the block stands on the floor and covers x from -1.5 to -0.5, so
    // the sample at x = -1 is well inside its shadow.
    block->transform()->SetPosition({-1, 0.5f, 0});
    auto* blockRender = block->AddComponent<MeshRenderer>();
    blockRender->mesh = std::make_shared<Mesh>(Mesh::Box({1, 1, 1}));
    blockRender->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));

    auto* view = GameObject::Create("View")->AddComponent<Camera>();
    view->orthographic = true;
    view->orthographicSize = 2;
    view->rect = {0, 0, 1, 1};
    // The block is left out of this view. Seen from above it would otherwise hide the very spot
    // where its shadow is measured.
    view->cullingMask = 1u << ReceiverLayer;
    // Blue has no red in it, so a sample that missed the floor would read 0 there and could not
    // pass for shadow or floor.
    view->backgroundColor = Color(0, 0, 1, 1);
    view->transform()->SetPosition({0, 10, 0});
    view->transform()->SetEulerAngles({90, 0, 0});

    Frames(1);  // the shadow starts
    Renderer::RenderFrame();
    const glm::ivec2 screen = Renderer::ScreenSize();
    Texture2D pixels(screen.x, screen.y);
    // The null target reads the window itself, and it must come after RenderFrame, which fills it.
    ASSERT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, screen.x, screen.y}, pixels));
    // Turns a world point into a pixel: the viewport position runs from 0 to 1 across the view and
    // is multiplied by the screen size, so the samples hold for any window shape.
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 s = view->WorldToViewportPoint(world);
        return pixels.GetPixel(static_cast<int>(s.x * screen.x), static_cast<int>(s.y * screen.y));
    };
    const Color under = at({-1, 0, 0});
    const Color clear = at({1, 0, 0});
    EXPECT_NEAR(under.r, 0.6f, 0.03f);
    EXPECT_NEAR(under.g, 0.6f, 0.03f);
    EXPECT_NEAR(clear.r, 1.f, 0.01f);
    EXPECT_NEAR(clear.b, 1.f, 0.01f);  // the floor, not the blue behind it
}

// The receiver is fitted to the casters' shadow: a caster moved to the edge of the view, and up off
// the floor, still has its shadow drawn there, and the old place is left as the floor drew it.
TEST_F(FakeShadowGlTest, TheFittedReceiverFollowsACasterLiftedToTheEdgeOfTheView) {
    SetQuality(Quality::High);
    FakeShadow* shadow = AddShadow();
    shadow->brightness = 0.4f;  // published as 0.6
    shadow->viewSize = 4;

    // A white floor that is no receiver, and over it the invisible catcher the shadow falls on.
    auto* floor = GameObject::Create("Floor");
    // No layer is set on this floor, so the projector does not touch it; darkening seen on it must
    // come from the catcher above.
    floor->transform()->SetEulerAngles({90, 0, 0});
    auto* floorRender = floor->AddComponent<MeshRenderer>();
    floorRender->mesh = std::make_shared<Mesh>(Mesh::Quad(8, 8));
    floorRender->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
    floorRender->material()->SetMainColor(Color::White());
    floorRender->material()->state.cull = CullMode::Off;
    auto* catcher = GameObject::Create("Catcher");
    catcher->SetLayer(ReceiverLayer);
    // Raised by a hair above the floor, so that the two flat surfaces do not fight over the same
    // depth.
    catcher->transform()->SetPosition({0, 0.001f, 0});
    catcher->transform()->SetEulerAngles({90, 0, 0});
    auto* catcherRender = catcher->AddComponent<MeshRenderer>();
    // Far larger than the view on purpose: fitting has to shrink it, which the bounds check after
    // the first frame measures.
    catcherRender->mesh = std::make_shared<Mesh>(Mesh::Quad(40, 40));
    catcherRender->SetSharedMaterial(std::make_shared<Material>(Shader::Find(ShadowShaders::CatcherName)));
    // With the colour mask at 0 the catcher writes no colour of its own, so the white floor stays
    // visible through it.
    catcherRender->material()->SetInt("_ColorMask", 0);
    catcherRender->castShadows = false;
    // Naming the receiver here is what lets the shadow fit it to the casters.
    shadow->Receiver = catcherRender;

    auto* block = GameObject::Create("Block");
    block->SetLayer(CasterLayer);
    block->transform()->SetPosition({-1, 0.5f, 0});
    auto* blockRender = block->AddComponent<MeshRenderer>();
    blockRender->mesh = std::make_shared<Mesh>(Mesh::Box({0.6f, 1, 0.6f}));
    blockRender->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));

    auto* view = GameObject::Create("View")->AddComponent<Camera>();
    view->orthographic = true;
    view->orthographicSize = 2;
    // Layer 0 for the floor and the receiver layer for the catcher; the block's layer is missing
    // again, so that it does not cover its own shadow.
    view->cullingMask = 1u | (1u << ReceiverLayer);
    view->backgroundColor = Color(0, 0, 1, 1);
    view->transform()->SetPosition({0, 10, 0});
    view->transform()->SetEulerAngles({90, 0, 0});

    const glm::ivec2 screen = Renderer::ScreenSize();
    Texture2D pixels(screen.x, screen.y);
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 p = view->WorldToViewportPoint(world);
        return pixels.GetPixel(static_cast<int>(p.x * screen.x), static_cast<int>(p.y * screen.y));
    };
    Frames(1);  // the shadow starts
    Renderer::RenderFrame();
    ASSERT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, screen.x, screen.y}, pixels));
    EXPECT_NEAR(at({-1, 0, 0}).r, 0.6f, 0.03f);
    // Fitted, the catcher covers the block's shadow and not the whole floor.
    EXPECT_LT(catcherRender->WorldBounds().extents.x, 1.f);

    // Lifted and moved to the view's top right corner (the light is straight down).
    const float edge = view->orthographicSize * std::min(1.f, static_cast<float>(screen.x) / screen.y) - 0.35f;
    block->transform()->SetPosition({edge, 1.5f, -edge});
    // The fit is redone when a frame runs, so this has to come between moving the block and
    // drawing.
    Frames(1);
    Renderer::RenderFrame();
    ASSERT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, screen.x, screen.y}, pixels));
    const Color moved = at({edge, 0, -edge});
    const Color old = at({-1, 0, 0});
    EXPECT_NEAR(moved.r, 0.6f, 0.03f) << "the shadow under the lifted block";
    // Full white at the old place shows that neither the map nor the catcher has kept anything
    // from the first frame.
    EXPECT_NEAR(old.r, 1.f, 0.01f);
    EXPECT_NEAR(old.b, 1.f, 0.01f);
}

}  // namespace
