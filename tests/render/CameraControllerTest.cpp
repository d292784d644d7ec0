// The camera controller: the main camera and its pitch, the tutorial's mask switch, and the game
// cameras the home screen switches off; and the game scene giving it its mask.
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "puzzle/GlobalRef.h"
#include "render/CameraController.h"
#include "render/PostGrey.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayHarness.h"

using namespace engine;

namespace {

// Checks that the CameraController finds the main camera by its isMain flag and the theme cameras
// by name, and what it remembers about them. It keeps the camera, the sine of its pitch and which
// cameras it switched off, so the order of calls matters: a pitch once read stays, and
// EnableGameCam undoes just what DisableGameCam did. The mask effect is not looked up but assigned
// from outside, and the last test loads a real level to see that the game scene does so.
class CameraControllerTest : public testsupport::EngineTest {
protected:
    static Camera* MakeCamera(const char* name, bool isMain = false) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->isMain = isMain;
        return cam;
    }
};

TEST_F(CameraControllerTest, CamPitchSinIsTheSineOfTheMainCamerasPitchReadOnce) {
    struct Case {
        float pitch;
        float sin;
    };
    for (const Case c : {Case{30, 0.5f}, Case{0, 0}, Case{90, 1}, Case{-30, -0.5f}, Case{45, 0.70711f}}) {
        SCOPED_TRACE(c.pitch);
        // Each case needs a controller that has not read a pitch yet; if the first case's value
        // were carried over, the second would see 0.5 instead of 0.
        World::Get().Clear();
        MakeCamera("side");  // not the main one
        Camera* cam = MakeCamera("Main Camera", true);
        // The turn of 20 about y must make no difference: only the pitch counts, and 30 degrees
        // gives 0.5.
        cam->transform()->SetEulerAngles({c.pitch, 20, 0});
        LogCapture log;
        EXPECT_NEAR(CameraController::Instance()->CamPitchSin(), c.sin, 1e-4f);
        EXPECT_NEAR(GlobalRef::CamPitchSin(), c.sin, 1e-4f) << "the tuning record reads the same";
        // A turn of 17 degrees changes the sine by far more than the tolerance in every case, from
        // 0.5 to about 0.73 in the first, so a second reading would be noticed.
        cam->transform()->SetEulerAngles({c.pitch + 17, 0, 0});
        EXPECT_NEAR(CameraController::Instance()->CamPitchSin(), c.sin, 1e-4f) << "kept, not read again";
        // One line after three calls: the log is written when the pitch is read, not when it is
        // asked for.
        EXPECT_EQ(log.Count("camera pitch"), 1) << log.Text();
    }
}

TEST_F(CameraControllerTest, WithoutAMainCameraThePitchIsZeroUntilOneComes) {
    CameraController* controller = CameraController::Instance();
    MakeCamera("side");
    EXPECT_EQ(controller->MainCam(), nullptr);
    // This 0 is a stand-by answer and must not be kept, or the camera made next would never be
    // read.
    EXPECT_EQ(controller->CamPitchSin(), 0);
    MakeCamera("Main Camera", true)->transform()->SetEulerAngles({30, 0, 0});
    EXPECT_NEAR(controller->CamPitchSin(), 0.5f, 1e-4f);
}

TEST_F(CameraControllerTest, MainCamIsKeptWhileSwitchedOffAndFoundAgainWhenGone) {
    CameraController* controller = CameraController::Instance();
    Camera* first = MakeCamera("first", true);
    EXPECT_EQ(controller->MainCam(), first);
    first->SetEnabled(false);
    EXPECT_EQ(controller->MainCam(), first) << "switched off, still the main camera";
    Object::Destroy(first->gameObject());
    // The frame completes the destruction, so the next lookup cannot return the old camera.
    Frames(1);
    Camera* second = MakeCamera("second", true);
    // Switched off before the controller has seen it, so the search itself has to accept disabled
    // cameras.
    second->SetEnabled(false);
    EXPECT_EQ(controller->MainCam(), second) << "found again, even switched off";
}

TEST_F(CameraControllerTest, TheHomeScreensSwitchTurnsTheGameCamerasOffAndOnlyThoseBackOn) {
    Camera* table = MakeCamera("Main Camera", true);
    Camera* theme = MakeCamera(CameraController::ThemeCamName);
    Camera* themeUi = MakeCamera(CameraController::ThemeUICamName);
    Camera* ui = MakeCamera("UICamera");
    CameraController* controller = CameraController::Instance();
    struct Case {
        bool themeUiWasOff;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.themeUiWasOff);
        // The starting state is set before DisableGameCam, because that call is where the
        // controller notes which cameras were on. In the second case themeUi is already off and
        // must not be among them.
        themeUi->SetEnabled(!c.themeUiWasOff);
        controller->DisableGameCam();
        EXPECT_FALSE(table->Enabled());
        EXPECT_FALSE(theme->Enabled());
        EXPECT_FALSE(themeUi->Enabled());
        EXPECT_TRUE(ui->Enabled()) << "the interface's camera is not a game camera";
        controller->EnableGameCam();
        EXPECT_TRUE(table->Enabled());
        EXPECT_TRUE(theme->Enabled());
        EXPECT_EQ(themeUi->Enabled(), !c.themeUiWasOff) << "a camera that was off stays off";
        EXPECT_TRUE(ui->Enabled());
    }
    // Cameras destroyed while switched off are simply gone when the switch comes back.
    controller->DisableGameCam();
    // The controller has switched this camera off and would turn it back on; EnableGameCam has to
    // pass over it and still reach the table camera.
    Object::Destroy(theme->gameObject());
    Frames(1);
    controller->EnableGameCam();
    EXPECT_TRUE(table->Enabled());
}

TEST_F(CameraControllerTest, TheGuideMaskSwitchesTheMaskEffect) {
    CameraController* controller = CameraController::Instance();
    {
        LogCapture log;
        // Neither call may depend on a mask being there, since MaskEffect is null until someone
        // assigns it.
        controller->StartGuideMask();  // no mask: said, and nothing else
        controller->StopGuideMask();
        EXPECT_TRUE(log.Contains("no mask effect"));
    }
    Camera* cam = MakeCamera("Main Camera", true);
    auto* mask = cam->gameObject()->AddComponent<PostGrey>();
    // Switched off first, so that Enabled() below can only be the work of StartGuideMask.
    mask->SetEnabled(false);
    controller->MaskEffect = mask;
    controller->StartGuideMask();
    EXPECT_TRUE(mask->Enabled());
    controller->StopGuideMask();
    EXPECT_FALSE(mask->Enabled());
}

TEST_F(CameraControllerTest, TheGameSceneGivesTheMainCameraItsMaskSwitchedOff) {
    // The renderer has to be there before the harness builds the scene, and the inner block makes
    // the harness go before Shutdown is called.
    Renderer::Init(std::make_unique<NullBackend>());
    {
        testsupport::PlayHarness table;
        ASSERT_TRUE(table.LoadLevel(5));
        CameraController* controller = CameraController::Instance();
        Camera* main = Camera::Main();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(controller->MainCam(), main);
        PostGrey* mask = controller->MaskEffect;
        ASSERT_NE(mask, nullptr);
        // The effect has to sit on the main camera's own object, the one whose picture it darkens.
        EXPECT_EQ(mask->gameObject(), main->gameObject());
        EXPECT_NE(mask->shader, nullptr);
        EXPECT_FALSE(mask->Enabled());
        Renderer::RenderFrame();
        // A disabled mask must cost no full-screen pass. The counts of 0, 1 and 0 also show that
        // the statistics belong to one frame and do not add up.
        EXPECT_EQ(Renderer::Stats().blits, 0);
        controller->StartGuideMask();
        Renderer::RenderFrame();
        EXPECT_EQ(Renderer::Stats().blits, 1) << "the mask darkens the frame";
        controller->StopGuideMask();
        Renderer::RenderFrame();
        EXPECT_EQ(Renderer::Stats().blits, 0);
    }
    Renderer::Shutdown();
}

}  // namespace
