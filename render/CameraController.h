// The game's way to its cameras: the main (table) camera and its pitch, the tutorial's darkening
// mask on it, and switching the game cameras off while the home screen covers the game.
#pragma once

#include <optional>
#include <vector>

#include "engine/Object.h"
#include "kit/SingletonComponent.h"

namespace engine {
class Camera;
}
class PostGrey;

class CameraController : public OrvaneKit::SingletonComponent<CameraController> {
public:
    // The main camera, found on first use and kept; found again once that one is gone. Null when the
    // scene has none.
    engine::Camera* MainCam();
    // The sine of the main camera's rotation about x (its downward pitch), worked out once and kept;
    // 0 without a main camera (and then not kept, so a camera made later is read).
    float CamPitchSin();

    PostGrey* MaskEffect = nullptr;  // on the main camera's object, disabled until StartGuideMask
    void StartGuideMask();
    void StopGuideMask();

    // Switches off the main camera and the theme's "ThemeCam" and "ThemeUICam": nothing of them shows
    // through the home screen. EnableGameCam switches back on only those this switched off. While they
    // are off, the backdrop camera still draws when the screen is wider than the game's column (a
    // landscape window): beside the home screen it is all there is to see.
    void DisableGameCam();
    void EnableGameCam();

    static constexpr const char* ThemeCamName = "ThemeCam";
    static constexpr const char* ThemeUICamName = "ThemeUICam";

protected:
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> mainCam_;
    std::optional<float> camPitchSin_;
    std::vector<engine::Ref<engine::Camera>> disabledCams_;
};
