// The background themes as an editor would have authored them: a scene template and an interface
// background template for every theme, and the cameras and controller that show them.
#pragma once

#include <glm/gtc/quaternion.hpp>

struct ThemeConfig;
class ThemeController;
namespace engine {
class Camera;
}

class ThemeScene {
public:
    ThemeScene() = delete;

    // Layers only the theme cameras see; the table camera is kept off them.
    static constexpr int ThemeLayer = 8;
    static constexpr int ThemeBgLayer = 9;
    // The surfaces the props stand on: seen by the theme camera, shaded by the props' projected
    // shadow but casting none themselves.
    static constexpr int ThemeSurfaceLayer = 11;
    // What the theme cameras draw once the still parts are baked (ThemeController::Bake): the baked
    // pictures and the layers that move over them.
    static constexpr int ThemeBakedLayer = 13;
    static constexpr int ThemeBgBakedLayer = 14;
    // While the theme cameras' views are the ones baked for, the backdrop camera starts from one
    // picture of the backdrop with the surface over it, and draws only its moving layers, under the
    // surface (ThemeBgUnderSurfaceLayer); the theme camera draws only what moves over the surface
    // (ThemeMovingLayer) and the props when they stay live.
    static constexpr int ThemeBgUnderSurfaceLayer = 15;
    static constexpr int ThemeMovingLayer = 16;
    // Cameras draw in increasing depth: the interface background, the theme over it, then the table.
    static constexpr float ThemeBgCameraDepth = -20;
    static constexpr float ThemeCameraDepth = -10;
    // The far edge of every table-like surface, world units up the screen from the centre (about 77%
    // of the screen's height): above it the interface background shows, behind the back row's lips.
    static constexpr float SurfaceEdge = 3.8f;

    // The main light of every scene, the themes' and the table's: from the upper left of the screen,
    // mostly from above, as the props' shading has it. Its +z is the way the light travels.
    static glm::quat LightRotation();
    // Half the side of the square a theme's props cast their shadow in, and its middle.
    static constexpr float ShadowViewSize = 5.5f;

    // Registers the theme shaders and every template under "Theme/..." and "ThemeBG/...".
    static void Register();
    // The two views a theme is seen through, set on a camera that is a child of the theme scene's
    // root (looking straight down) or of the background's (facing the picture): place, projection and
    // clear. Mask and depth are the caller's. The shop's pictures of a theme are taken through them.
    static void AimThemeCamera(engine::Camera& camera, float orthoSize);
    static void AimBackgroundCamera(engine::Camera& camera, float orthoSize);
    // Builds the controller, its three cameras and the character's spot in the current scene, with a
    // scene and a background for every theme of config (hidden until shown). Turns the table camera
    // into one that draws over the theme and hides the table's own plain top. Registers first.
    static ThemeController* Build(const ThemeConfig& config);
    static ThemeController* Build();
};
