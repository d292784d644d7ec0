// A cheap projected shadow for the objects standing on a surface: the casters' silhouettes are drawn
// from the main light into a small shadow map, and a projector multiplies that map onto the
// receivers. Off on the weakest devices, where it creates nothing at all.
#pragma once

#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Projector.h"
#include "kit/AdvanceBehaviour.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
class Projector;
class RenderTexture;
class Shader;
class Transform;
}  // namespace engine

class FakeShadow : public OrvaneKit::AdvanceBehaviour {
public:
    // The shaders the materials are made from (content registers them under these names).
    static constexpr const char* CasterShaderName = "Glassworks/ShadowCaster";        // draws black
    static constexpr const char* ProjectorShaderName = "Glassworks/ProjectorMultiply";  // reads the two below
    static constexpr const char* ShadowTexName = "_ShadowTex";
    static constexpr const char* ShadowLightnessName = "_ShadowLightness";  // a global colour
    // What the shadow camera draws before: every camera that shows a receiver.
    static constexpr float ShadowCameraDepth = -100;

    engine::Transform* MainLightTrans = nullptr;  // the main light: the shadow is cast along its +z
    int TexSize = 512;                            // becomes MapSize, or 256 where the shadow is off
    float viewSize = 2.5f;                        // half the side of the square that casts and receives
    float brightness = 0.5f;                      // how light a shadow is (0 black); scaled at start
    float shadowDistance = 10;                    // how far from its position the projection reaches
    unsigned shadowCasterLayer = 0;               // layer masks, set in the scene
    unsigned shadowReceiverLayer = 0;
    // Called once the shadow map and its projector exist (the scene hides its drawn shadows then).
    std::function<void()> OnShadowReady;
    // The side of the shadow map where the shadow is on, texels.
    int MapSize = 1024;
    // An invisible flat receiver that only catches the shadow (a quad in its local x-y plane), or
    // null. Each frame it is fitted to where the casters' shadows can fall on its plane, so neither it
    // nor the projection drawn over it covers more of the screen than the shadow needs; while the
    // shadow is off, or nothing casts, it draws nothing.
    engine::MeshRenderer* Receiver = nullptr;

    // Made on first use: the caster material, and the projector's with and without its fade by
    // distance. Black (the error shader) when a shader is missing.
    engine::Material* mShadowMat();
    engine::Material* mProjectorMat();
    engine::Material* mProjectorNoFallOffMat();

    // Made by Init; null while the shadow is off.
    const std::shared_ptr<engine::RenderTexture>& ShadowMap() const { return shadowMap_; }
    engine::Camera* ShadowCam() const { return shadowCam_.Get(); }
    engine::Projector* ShadowProjector() const { return shadowProjector_.Get(); }

    // The brightness that reaches the shader: half again as light, but never past 0.8.
    static float ScaledBrightness(float brightness);

    // Runs at start: off below Low quality; otherwise the shadow map, its camera and its projector.
    void Init();

protected:
    void Start() override { Init(); }
    void LateUpdate() override { FitReceiver(); }
    void OnEnable() override;
    void OnDisable() override;

public:
    // Fits the receiver to the casters' shadow on its plane now (LateUpdate does, every frame).
    void FitReceiver();

private:
    std::shared_ptr<engine::Material> MakeMaterial(const char* shader, const char* name);

    std::shared_ptr<engine::Material> shadowMat_, projectorMat_, projectorNoFallOffMat_;
    std::shared_ptr<engine::RenderTexture> shadowMap_;
    // On the child the component made, which is destroyed before the component itself.
    engine::Ref<engine::Camera> shadowCam_;
    engine::Ref<engine::Projector> shadowProjector_;
};
