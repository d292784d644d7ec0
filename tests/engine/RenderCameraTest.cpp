// Camera projections: rays from screen points onto the table, and world points back to the screen.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RenderCameraTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>(glm::ivec2(720, 1280)));
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    // Where the ray meets the plane y = height.
    static glm::vec3 HitY(const Ray& r, float height) {
        float t = (height - r.origin.y) / r.direction.y;
        return r.origin + r.direction * t;
    }
};

// The table camera: orthographic, raised and pitched down at the table plane y = 0.
TEST_F(RenderCameraTest, PitchedOrthographicRaysLandWhereTheTablePointProjects) {
    auto* cam = GameObject::Create("TableCam")->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 6.4f;
    cam->transform()->SetPosition({0, 10, -10});
    cam->transform()->SetLocalEulerAngles({45, 0, 0});

    // The screen centre looks along the camera's axis: from (0, 10, -10) down 45 degrees hits the origin.
    glm::vec3 centre = HitY(cam->ScreenPointToRay({360, 640}), 0);
    EXPECT_NEAR(centre.x, 0, 1e-4);
    EXPECT_NEAR(centre.z, 0, 1e-4);

    struct Case {
        glm::vec3 world;
    } cases[] = {{{2, 0, 1}}, {{-3, 0, -2}}, {{0.5f, 0, 4}}};
    for (const auto& c : cases) {
        glm::vec3 screen = cam->WorldToScreenPoint(c.world);
        glm::vec3 hit = HitY(cam->ScreenPointToRay({screen.x, screen.y}), 0);
        EXPECT_NEAR(hit.x, c.world.x, 1e-3);
        EXPECT_NEAR(hit.z, c.world.z, 1e-3);
    }
    // +x is to the right on screen, and farther up the table is higher on screen.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 360);
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 1}).y, 640);
    // Orthographic rays are parallel to the camera's axis.
    glm::vec3 d = cam->ScreenPointToRay({0, 0}).direction;
    glm::vec3 f = cam->transform()->Forward();
    EXPECT_NEAR(glm::dot(d, f), 1, 1e-5);
    // One screen pixel spans orthographicSize * 2 / 1280 world units on the axis across the view.
    glm::vec3 a = cam->ScreenToWorldPoint({360, 640, 5}), b = cam->ScreenToWorldPoint({361, 640, 5});
    EXPECT_NEAR(glm::distance(a, b), 6.4f * 2 / 1280, 1e-4);
}

TEST_F(RenderCameraTest, ViewportPointsRunZeroToOneAndDepthIsDistanceInFront) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->transform()->SetPosition({0, 0, -5});
    glm::vec3 v = cam->WorldToViewportPoint({0, 0, 5});
    EXPECT_NEAR(v.x, 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 0.5f, 1e-5);
    EXPECT_NEAR(v.z, 10, 1e-4);
    glm::vec3 back = cam->ViewportToWorldPoint({0.25f, 0.8f, 7});
    glm::vec3 again = cam->WorldToViewportPoint(back);
    EXPECT_NEAR(again.x, 0.25f, 1e-4);
    EXPECT_NEAR(again.y, 0.8f, 1e-4);
    EXPECT_NEAR(again.z, 7, 1e-3);
    // Behind the camera reads as negative depth.
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -6}).z, 0);
}

TEST_F(RenderCameraTest, AspectFollowsTheTargetAndTheRect) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->Aspect(), 720.f / 1280.f);
    cam->rect = {0, 0, 0.5f, 1};
    EXPECT_FLOAT_EQ(cam->Aspect(), 360.f / 1280.f);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.f);  // half of 256 by 128
}

TEST_F(RenderCameraTest, MainIsTheTaggedEnabledCameraOnly) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* off = GameObject::Create("Off")->AddComponent<Camera>();
    off->SetEnabled(false);
    off->isMain = true;
    GameObject::Create("Untagged")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr) << "a disabled tagged camera and an untagged one are not main";
    auto* tagged = GameObject::Create("Tagged")->AddComponent<Camera>();
    tagged->isMain = true;
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(RenderCameraTest, CopyFromTakesSettingsAndPose) {
    auto* theme = GameObject::Create("Theme")->AddComponent<Camera>();
    theme->orthographic = true;
    theme->orthographicSize = 3;
    theme->cullingMask = 1u << 8;
    theme->clearFlags = CameraClearFlags::DepthOnly;
    theme->transform()->SetPosition({1, 2, 3});
    auto* grab = GameObject::Create("Grab")->AddComponent<Camera>();
    grab->CopyFrom(*theme);
    EXPECT_TRUE(grab->orthographic);
    EXPECT_EQ(grab->orthographicSize, 3);
    EXPECT_EQ(grab->cullingMask, 1u << 8);
    EXPECT_EQ(grab->clearFlags, CameraClearFlags::DepthOnly);
    EXPECT_EQ(grab->transform()->Position(), glm::vec3(1, 2, 3));
}

}  // namespace
