// Showing, unlocking and grabbing the background themes.
#include "meta/ThemeController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/Messenger.h"
#include "kit/ThemeConfig.h"
#include "kit/MsgType.h"
#include "kit/UserLocalData.h"
#include "meta/Theme.h"
#include "meta/ThemeUIBg.h"
#include "platform/Heap.h"
#include "platform/QualityManager.h"
#include "render/FakeShadow.h"

void ThemeController::Awake() {
    SingletonComponent::Awake();
    engine::Log::Debug("awake");
}

void ThemeController::Start() {
    if (QualityManager::PhoneNotSupportAlphaClip()) {
        for (auto& go : NormalMasks)
            if (go) go->SetActive(false);
        for (auto& go : FakeMasks)
            if (go) go->SetActive(true);
    }
    engine::Log::Debug("Start");
}

void ThemeController::OnEnable() {
    genderChange_ = Callback<>::Bind(this, &ThemeController::OnGenderChange);
    Messenger::AddListener(MsgType::GenderChange, genderChange_);
}

void ThemeController::OnDisable() {
    Messenger::RemoveListener(MsgType::GenderChange, genderChange_);
}

bool ThemeController::HasTheme(int id) const {
    for (Theme* t : AllTheme)
        if (t && t->ID == id) return true;
    for (ThemeUIBg* bg : AllThemeBG)
        if (bg && bg->ID == id) return true;
    return false;
}

void ThemeController::ShowTheme(int id) {
    if (!HasTheme(id) && id != 0) {
        // A stored id from an older or broken save: an empty backdrop would leave the bottles on the
        // bare clear colour, so the free theme stands in.
        engine::Log::Warning("unknown theme " + std::to_string(id) + ", showing theme 0");
        id = 0;
    }
    for (Theme* t : AllTheme) {
        if (!t) continue;
        if (t->ID == id) {
            if (!t->gameObject()->ActiveSelf()) t->gameObject()->SetActive(true);
            t->Init();
        } else {
            t->gameObject()->SetActive(false);
        }
    }
    for (ThemeUIBg* bg : AllThemeBG)
        if (bg) bg->gameObject()->SetActive(bg->ID == id);
    Bake();
    GrabSceneBGTexture();
}

void ThemeController::ShowUsingTheme() {
    int id = UserLocalData::ThemeID();
    if (!IsUnlock(id)) {
        engine::Log::Warning("theme in use is locked " + std::to_string(id) + ", showing theme 0");
        id = 0;
    }
    ShowTheme(id);
}

std::string ThemeController::UnlockKey(int themeId) {
    return ThemeConfig::UnlockKey(themeId);
}

bool ThemeController::IsUnlock(int themeId) {
    if (themeId == 0) return true;
    return engine::Store::GetInt(UnlockKey(themeId), 0) == 1;
}

void ThemeController::Unlock(int themeId) {
    engine::Store::SetInt(UnlockKey(themeId), 1);
}

void ThemeController::ChangeCharacter(int /*type*/) {
    engine::Log::Debug("Change Role");
    if (OnRebuildCharacter) OnRebuildCharacter();
}

float ThemeController::CamOrthoSize() const {
    return ThemeCam ? ThemeCam->orthographicSize : DefaultCamOrthoSize;
}

Theme* ThemeController::CurrentTheme() const {
    for (Theme* t : AllTheme)
        if (t && t->gameObject()->ActiveInHierarchy()) return t;
    return nullptr;
}

ThemeUIBg* ThemeController::CurrentBackground() const {
    for (ThemeUIBg* bg : AllThemeBG)
        if (bg && bg->gameObject()->ActiveInHierarchy()) return bg;
    return nullptr;
}

namespace {
glm::ivec4 ViewOf(const engine::Camera* cam) {
    if (!cam) return glm::ivec4(0);
    const glm::ivec2 screen = engine::Renderer::ScreenSize();
    return {static_cast<int>(cam->rect.x * static_cast<float>(screen.x) + 0.5f),
            static_cast<int>(cam->rect.y * static_cast<float>(screen.y) + 0.5f), cam->PixelWidth(),
            cam->PixelHeight()};
}

glm::vec2 ShapeOf(const engine::Camera* cam) {
    return cam ? glm::vec2(cam->orthographicSize, cam->Aspect()) : glm::vec2(0.f);
}

// A picture the size of the camera's view; kept while the size holds.
void Fit(std::shared_ptr<engine::RenderTexture>& tex, const engine::Camera& cam, int depth, const char* name) {
    const int w = std::max(1, cam.PixelWidth()), h = std::max(1, cam.PixelHeight());
    if (tex && tex->Width() == w && tex->Height() == h) return;
    tex = std::make_shared<engine::RenderTexture>(w, h, depth);
    tex->SetName(name);
}

// The world rectangle the camera sees on the plane at that distance, as the baked pictures' shaders
// read it: the corner at the view's bottom left, then the extent to the top right, in the two world
// axes the picture lies in (x and z for the surface seen from above, x and y for the backdrop).
glm::vec4 SeenRect(const engine::Camera& cam, float distance, bool fromAbove) {
    const glm::vec3 a = cam.ViewportToWorldPoint({0, 0, distance});
    const glm::vec3 b = cam.ViewportToWorldPoint({1, 1, distance});
    return fromAbove ? glm::vec4(a.x, a.z, b.x - a.x, b.z - a.z) : glm::vec4(a.x, a.y, b.x - a.x, b.y - a.y);
}

void ShowBaked(engine::GameObject* baked, const std::vector<engine::GameObject*>& moving, bool on) {
    if (baked) baked->SetActive(on);
    for (engine::GameObject* go : moving)
        if (go) go->SetActive(on);
}

// Every moving layer reads the bake it draws over.
void PointAt(const std::vector<engine::GameObject*>& moving, const std::shared_ptr<engine::RenderTexture>& tex,
             const glm::vec4& rect) {
    for (engine::GameObject* go : moving) {
        if (!go) continue;
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (!r || !r->SharedMaterial()) continue;
        r->SharedMaterial()->SetTexture("_Baked", tex);
        r->SharedMaterial()->SetVector("_BakedRect", rect);
    }
}
}  // namespace

ThemeController::BakeKey ThemeController::CurrentKey() const {
    BakeKey k;
    const Theme* t = CurrentTheme();
    const ThemeUIBg* bg = CurrentBackground();
    k.theme = t ? t->ID : -1;
    k.background = bg ? bg->ID : -1;
    k.themeView = ViewOf(ThemeCam);
    k.bgView = ViewOf(ThemeUICam);
    k.themeShape = ShapeOf(ThemeCam);
    k.bgShape = ShapeOf(ThemeUICam);
    k.baking = Baking;
    return k;
}

void ThemeController::LateUpdate() {
    // The cameras adapt to a new screen in Update: the pictures follow before this frame is drawn.
    if (!CurrentTheme() && !CurrentBackground()) return;
    if (CurrentKey() == bakedFor_) return;
    // The theme places its pieces for the new view in its own LateUpdate, after this one: the bake
    // must see them placed already.
    if (Theme* t = CurrentTheme(); t && t->hasInit) t->FollowView();
    Bake();
}

void ThemeController::ShowLive(Theme* t, ThemeUIBg* bg) {
    if (ThemeCam) {
        ThemeCam->cullingMask = LiveThemeLayers;
        ThemeCam->ClearStillPicture();
    }
    if (ThemeUICam) {
        ThemeUICam->cullingMask = LiveBgLayers;
        ThemeUICam->ClearStillPicture();
    }
    if (t) {
        ShowBaked(t->BakedGo, t->MovingGos, false);
        if (t->Shadow) t->Shadow->SetEnabled(true);
    }
    if (bg) {
        ShowBaked(bg->BakedGo, bg->MovingGos, false);
        ShowBaked(nullptr, bg->UnderSurfaceGos, false);
    }
}

void ThemeController::BakeScene(Theme* t, ThemeUIBg* bg, bool propsLive) {
    ThemeCam->ClearStillPicture();
    ThemeUICam->ClearStillPicture();
    if (bg) ShowBaked(nullptr, bg->UnderSurfaceGos, false);
    // Both quads exactly as they draw on the screen, without what moves: the backdrop's camera fills
    // the picture, the theme's draws into its own part of it.
    if (!t || !bg || !t->Surface || !bg->Picture || !t->BakedGo || !bg->BakedGo) return;
    Fit(sceneTex_, *ThemeUICam, 0, "BakedScene");
    const glm::vec4 ui = ThemeUICam->rect, theme = ThemeCam->rect;
    ShowBaked(nullptr, bg->MovingGos, false);
    GrabCam->CopyFrom(*ThemeUICam);
    GrabCam->targetTexture = sceneTex_;
    GrabCam->rect = {0, 0, 1, 1};
    GrabCam->cullingMask = 1u << bg->BakedGo->Layer();
    GrabCam->Render();
    ShowBaked(nullptr, bg->MovingGos, true);
    GrabCam->CopyFrom(*ThemeCam);
    GrabCam->targetTexture = sceneTex_;
    GrabCam->rect = {(theme.x - ui.x) / ui.z, (theme.y - ui.y) / ui.w, theme.z / ui.z, theme.w / ui.w};
    GrabCam->cullingMask = 1u << t->BakedGo->Layer();
    GrabCam->clearFlags = engine::CameraClearFlags::Nothing;
    GrabCam->Render();

    // The moving layers under the surface read where the surface lies on the screen.
    const glm::ivec4 view = ViewOf(ThemeCam);
    for (engine::GameObject* go : bg->UnderSurfaceGos) {
        if (!go) continue;
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (!r || !r->SharedMaterial()) continue;
        r->SharedMaterial()->SetTexture("_Baked", backdropTex_);
        r->SharedMaterial()->SetVector("_BakedRect", SeenRect(*ThemeUICam, 10, false));
        r->SharedMaterial()->SetTexture("_Surface", surfaceTex_);
        r->SharedMaterial()->SetVector("_SurfaceView", glm::vec4(view));
    }
    ShowBaked(nullptr, bg->UnderSurfaceGos, true);
    ThemeUICam->SetStillPicture(sceneTex_, StillBgLayers, ThemeCam);
    ThemeCam->SetStillPicture(nullptr, StillThemeLayers | (propsLive ? PropLayers : 0u), ThemeUICam);
}

void ThemeController::Bake() {
    Theme* t = CurrentTheme();
    ThemeUIBg* bg = CurrentBackground();
    if (t) t->Init();
    bakedFor_ = CurrentKey();
    if (!Baking || !ThemeCam || !ThemeUICam || !GrabCam) {
        ShowLive(t, bg);
        return;
    }
    ++bakes_;
    engine::Log::Debug("bake theme " + std::to_string(bakedFor_.theme));
    // What moves over the surface passes behind the props: they stay live then.
    const bool propsLive = t && !t->MovingGos.empty();
    if (bg && bg->Picture) {
        Fit(backdropTex_, *ThemeUICam, 16, "BakedBackdrop");
        std::shared_ptr<engine::Material> live = bg->Picture->SharedMaterial();
        if (bg->Still) bg->Picture->SetSharedMaterial(bg->Still);
        GrabCam->CopyFrom(*ThemeUICam);
        GrabCam->targetTexture = backdropTex_;
        GrabCam->rect = {0, 0, 1, 1};
        GrabCam->cullingMask = BackdropBakeLayers;
        GrabCam->Render();
        // Only sampled from now on: the depth of a screen-sized picture is not worth its memory.
        backdropTex_->DiscardDepth();
        bg->Picture->SetSharedMaterial(live);
        const glm::vec4 rect = SeenRect(*ThemeUICam, 10, false);
        if (bg->BakedMaterial) {
            bg->BakedMaterial->SetTexture("_Baked", backdropTex_);
            bg->BakedMaterial->SetVector("_BakedRect", rect);
        }
        PointAt(bg->MovingGos, backdropTex_, rect);
        ShowBaked(bg->BakedGo, bg->MovingGos, true);
    }
    ThemeUICam->cullingMask = BakedBgLayers;
    if (t && t->Surface) {
        Fit(surfaceTex_, *ThemeCam, 24, "BakedSurface");
        // The props' shadow: its map drawn once, its projector on for the bake alone.
        if (FakeShadow* shadow = t->Shadow) {
            shadow->SetEnabled(true);
            shadow->Init();
            if (engine::Camera* cam = shadow->ShadowCam()) cam->Render();
        }
        std::shared_ptr<engine::Material> live = t->Surface->SharedMaterial();
        if (t->Still) t->Surface->SetSharedMaterial(t->Still);
        GrabCam->CopyFrom(*ThemeCam);
        GrabCam->targetTexture = surfaceTex_;
        GrabCam->rect = {0, 0, 1, 1};
        GrabCam->cullingMask = SurfaceBakeLayers | (propsLive ? 0u : PropLayers);
        // Nothing where the surface is not: the backdrop shows there, and the glows that reach past
        // the far edge add onto it.
        GrabCam->clearFlags = engine::CameraClearFlags::SolidColor;
        GrabCam->backgroundColor = engine::Color(0, 0, 0, 0);
        GrabCam->Render();
        surfaceTex_->DiscardDepth();
        t->Surface->SetSharedMaterial(live);
        if (t->Shadow) t->Shadow->SetEnabled(false);
        const float distance = ThemeCam->transform()->Position().y - t->transform()->Position().y;
        const glm::vec4 rect = SeenRect(*ThemeCam, distance, true);
        if (t->BakedMaterial) {
            t->BakedMaterial->SetTexture("_Baked", surfaceTex_);
            t->BakedMaterial->SetVector("_BakedRect", rect);
        }
        PointAt(t->MovingGos, surfaceTex_, rect);
        ShowBaked(t->BakedGo, t->MovingGos, true);
    }
    ThemeCam->cullingMask = BakedThemeLayers | (propsLive ? PropLayers : 0u);
    BakeScene(t, bg, propsLive);
}

void ThemeController::GrabSceneBGTexture() {
    if (!ThemeCam || !ThemeUICam || !GrabCam) {
        engine::Log::Warning("grab texture without cameras");
        return;
    }
    if (!GrabTexture) {
        float scale = 1.f;
        int depth = 16;
        switch (QualityManager::CurrentQuality()) {
            case Quality::Worst:
            case Quality::Low:
                scale = 0.4f;
                break;
            case Quality::Medium:
                scale = 0.5f;
                break;
            case Quality::High:
                depth = 24;
                break;
            default:
                break;
        }
        grabWidth = static_cast<int>(scale * static_cast<float>(ThemeCam->PixelWidth()));
        grabHeight = static_cast<int>(scale * static_cast<float>(ThemeCam->PixelHeight()));
        GrabTexture = std::make_shared<engine::RenderTexture>(grabWidth, grabHeight, depth);
        GrabTexture->SetName("GrabTexture");
        engine::Shader::SetGlobalTexture("_GrabTex", GrabTexture);
    }
    engine::Log::Debug("grab texture");
    // Every camera names its own target, so there is no active target to remember and restore: the
    // grab camera alone draws into the texture.
    // Each fills the whole texture: a camera kept in a landscape screen's column would otherwise draw
    // into that part of it only.
    GrabCam->CopyFrom(*ThemeUICam);
    GrabCam->targetTexture = GrabTexture;
    GrabCam->rect = {0, 0, 1, 1};
    GrabCam->Render();
    GrabCam->CopyFrom(*ThemeCam);
    GrabCam->targetTexture = GrabTexture;
    GrabCam->rect = {0, 0, 1, 1};
    GrabCam->Render();
    // The pop-ups blur the picture; nothing draws into it until the next grab.
    GrabTexture->DiscardDepth();
    // The last step of a theme shown or a level built: what their making freed goes back now.
    Heap::GiveBackFreed();
}
