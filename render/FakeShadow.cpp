// The shadow map, its camera and its projector, made once at start on devices that can afford them.
#include "render/FakeShadow.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "platform/QualityManager.h"

namespace {
constexpr int MapSize = 1024;
constexpr int OffSize = 256;
}  // namespace

float FakeShadow::ScaledBrightness(float b) {
    return std::min(b * 1.5f, 0.8f);
}

std::shared_ptr<engine::Material> FakeShadow::MakeMaterial(const char* shader, const char* name) {
    return std::make_shared<engine::Material>(engine::Shader::Find(shader), name);
}

engine::Material* FakeShadow::mShadowMat() {
    if (!shadowMat_) shadowMat_ = MakeMaterial(CasterShaderName, "ShadowCaster");
    return shadowMat_.get();
}

engine::Material* FakeShadow::mProjectorMat() {
    if (!projectorMat_) {
        projectorMat_ = MakeMaterial(ProjectorShaderName, "ShadowProjector");
        projectorMat_->SetFloat("_FallOff", 1);
    }
    return projectorMat_.get();
}

engine::Material* FakeShadow::mProjectorNoFallOffMat() {
    if (!projectorNoFallOffMat_) {
        projectorNoFallOffMat_ = MakeMaterial(ProjectorShaderName, "ShadowProjectorNoFallOff");
        projectorNoFallOffMat_->SetFloat("_FallOff", 0);
    }
    return projectorNoFallOffMat_.get();
}

void FakeShadow::Init() {
    if (QualityManager::CurrentQuality() < Quality::Low) {
        TexSize = OffSize;
        SetEnabled(false);
        return;
    }
    if (shadowMap_) return;
    TexSize = MapSize;
    // The map is only a mask: 16 bits a texel where the device can draw into them.
    shadowMap_ = std::make_shared<engine::RenderTexture>(TexSize, TexSize, 0, engine::RenderTextureFormat::ARGB1555);
    shadowMap_->SetName("_ShadowMap");

    engine::GameObject* go = engine::GameObject::Create("_ShadowProjector", gameObject());
    go->transform()->SetLocalPosition({0, 0, 0});
    if (MainLightTrans) go->transform()->SetRotation(MainLightTrans->Rotation());
    else engine::Log::Warning("shadow without a light " + gameObject()->Name());

    auto* cam = go->AddComponent<engine::Camera>();
    shadowCam_ = cam;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = engine::Color::White();
    cam->cullingMask = shadowCasterLayer;
    cam->orthographic = true;
    cam->orthographicSize = viewSize;
    cam->nearClipPlane = -viewSize;
    cam->farClipPlane = viewSize;
    cam->targetTexture = shadowMap_;
    cam->depth = ShadowCameraDepth;
    mShadowMat();
    cam->replacementMaterial = shadowMat_;

    mProjectorNoFallOffMat()->SetTexture(ShadowTexName, shadowMap_);
    auto* projector = go->AddComponent<engine::Projector>();
    shadowProjector_ = projector;
    projector->orthographic = true;
    projector->orthographicSize = viewSize;
    projector->aspectRatio = 1;
    projector->ignoreLayers = ~shadowReceiverLayer;
    projector->material = projectorNoFallOffMat_;
    projector->nearClipPlane = viewSize * -0.2f;
    projector->farClipPlane = shadowDistance + projector->nearClipPlane;

    brightness = ScaledBrightness(brightness);
    engine::Shader::SetGlobalColor(ShadowLightnessName, engine::Color(brightness, brightness, brightness, 1));
    if (OnShadowReady) OnShadowReady();
}

void FakeShadow::OnEnable() {
    if (engine::Camera* cam = shadowCam_.Get()) cam->gameObject()->SetActive(true);
}

void FakeShadow::OnDisable() {
    // A disabled shadow draws nothing and costs nothing a frame.
    if (engine::Camera* cam = shadowCam_.Get(); cam && !cam->IsDestroyRequested())
        cam->gameObject()->SetActive(false);
}
