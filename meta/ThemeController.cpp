// Showing, unlocking and grabbing the background themes.
#include "meta/ThemeController.h"

#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/Messenger.h"
#include "kit/ThemeConfig.h"
#include "kit/MsgType.h"
#include "kit/UserLocalData.h"
#include "meta/Theme.h"
#include "meta/ThemeUIBg.h"
#include "platform/QualityManager.h"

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
        GrabTex2D = std::make_shared<engine::Texture2D>(grabWidth, grabHeight);
        GrabTex2D->SetName("GrabTex2D");
        engine::Shader::SetGlobalTexture("_GrabTex", GrabTex2D);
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
    engine::Renderer::ReadPixels(GrabTexture.get(), {0, 0, grabWidth, grabHeight}, *GrabTex2D);
}
