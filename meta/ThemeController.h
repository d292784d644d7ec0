// The theme in use: shows one theme scene and its interface background, places them for the screen,
// renders the visible background once into the global texture "_GrabTex", keeps the unlock keys, and
// owns the spot where the character stands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    std::shared_ptr<engine::RenderTexture> GrabTexture;  // made at the first grab, never resized
    std::shared_ptr<engine::Texture2D> GrabTex2D;        // what shaders read as "_GrabTex"
    int grabWidth = 0, grabHeight = 0;                   // pixels

    std::vector<Theme*> AllTheme;        // every theme scene (children of this object)
    std::vector<ThemeUIBg*> AllThemeBG;  // every interface background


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
    // Renders the interface background and the theme over it into GrabTexture, then into GrabTex2D.
    void GrabSceneBGTexture();

    // The theme shown now; null when none is.
    Theme* CurrentTheme() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGenderChange() { ChangeCharacter(0); }
    bool HasTheme(int id) const;

    Callback<> genderChange_;
};
