// The theme in use: shows one theme scene and its interface background, places them for the screen,
// bakes what of them stands still into two screen-sized pictures (again when the view changes shape),
// renders the visible background once into the global texture "_GrabTex", keeps the unlock keys, and
// owns the spot where the character stands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "kit/Callback.h"
#include "kit/SingletonComponent.h"

class Theme;
class ThemeUIBg;

namespace engine {
class Camera;
class RenderTexture;
class Texture2D;
}  // namespace engine

class ThemeController : public OrvaneKit::SingletonComponent<ThemeController> {
public:
    engine::Camera* ThemeCam = nullptr;    // sees the theme scenes, from above
    engine::Camera* ThemeUICam = nullptr;  // sees the interface backgrounds
    engine::Camera* GrabCam = nullptr;     // disabled; renders only into the grab texture
    float DefaultCamOrthoSize = 7;         // half-height of the reference view, world units

    // Made at the first grab, never resized; shaders read it as "_GrabTex" (a render texture samples
    // like any other: no copy of it is read back).
    std::shared_ptr<engine::RenderTexture> GrabTexture;
    int grabWidth = 0, grabHeight = 0;                   // pixels

    std::vector<Theme*> AllTheme;        // every theme scene (children of this object)
    std::vector<ThemeUIBg*> AllThemeBG;  // every interface background

    // The layers each view draws, set by the scene: live, everything every frame; baked, the baked
    // picture with the moving layers over it; and what a bake draws into the picture.
    unsigned LiveThemeLayers = 0, BakedThemeLayers = 0, SurfaceBakeLayers = 0;
    unsigned LiveBgLayers = 0, BakedBgLayers = 0, BackdropBakeLayers = 0;
    // The props: baked with the surface unless something moves over the surface (it must pass
    // behind them), and then drawn live over the bake.
    unsigned PropLayers = 0;
    // What each camera draws over the picture of the backdrop with the surface over it, while their
    // views are the baked ones (engine::Camera::SetStillPicture).
    unsigned StillThemeLayers = 0, StillBgLayers = 0;
    // False: the themes are drawn live every frame (to compare with the baked pictures).
    bool Baking = true;

    engine::Transform* RoleLocation = nullptr;  // where the character stands (owned by the scene)
    // Rebuilds the character at RoleLocation: gives the old one back, takes a new one, shows it in its
    // in-game form and hands it to the play controller. Set by whoever owns the characters.
    std::function<void()> OnRebuildCharacter;

    std::vector<engine::Ref<engine::GameObject>> NormalMasks;  // masks that rely on alpha clipping
    std::vector<engine::Ref<engine::GameObject>> FakeMasks;    // their stand-ins for devices without it

    // Makes theme id the visible one and grabs the background. An id no theme has shows theme 0.
    void ShowTheme(int id);
    // Shows the stored choice ("UsingThemeID"); a choice that is locked or unknown shows theme 0 and
    // leaves the stored value as it is.
    void ShowUsingTheme();
    // Theme 0 always; any other only when its key holds exactly 1.
    static bool IsUnlock(int themeId);
    static void Unlock(int themeId);
    static std::string UnlockKey(int themeId);
    // Replaces the character (type is not used).
    void ChangeCharacter(int type);
    float CamOrthoSize() const;
    // Renders the interface background and the theme over it into GrabTexture.
    void GrabSceneBGTexture();

    // The theme shown now; null when none is.
    Theme* CurrentTheme() const;
    ThemeUIBg* CurrentBackground() const;

    // Draws the shown theme's surface (with its props' shadow) and its backdrop into the baked
    // pictures and shows those, or shows the live scene when Baking is off. Runs at every showing and
    // again from LateUpdate when a view changed shape.
    void Bake();
    int BakeCount() const { return bakes_; }
    const std::shared_ptr<engine::RenderTexture>& BakedSurface() const { return surfaceTex_; }
    const std::shared_ptr<engine::RenderTexture>& BakedBackdrop() const { return backdropTex_; }
    // The backdrop with the surface over it, as the two quads draw them: what the screen starts from.
    const std::shared_ptr<engine::RenderTexture>& BakedScene() const { return sceneTex_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // What a bake was made for: when any of it changes the pictures are made again.
    struct BakeKey {
        int theme = -1, background = -1;
        glm::ivec4 themeView{0}, bgView{0};  // pixel size and origin on the screen
        glm::vec2 themeShape{0.f}, bgShape{0.f};  // orthographic size and aspect
        bool baking = true;
        bool operator==(const BakeKey&) const = default;
    };
    BakeKey CurrentKey() const;
    void ShowLive(Theme* theme, ThemeUIBg* bg);

    BakeKey bakedFor_;
    int bakes_ = 0;
    std::shared_ptr<engine::RenderTexture> surfaceTex_, backdropTex_, sceneTex_;
    // Draws the backdrop's and the surface's quads into sceneTex_ and gives the cameras the picture.
    void BakeScene(Theme* theme, ThemeUIBg* bg, bool propsLive);

    void OnGenderChange() { ChangeCharacter(0); }
    bool HasTheme(int id) const;

    Callback<> genderChange_;
};
