// The shadow map, its camera and its projector, made once at start on devices that can afford them.
#include "render/FakeShadow.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Projector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "platform/QualityManager.h"

namespace {
// Only reported through TexSize; no map of this size is created.
constexpr int OffSize = 256;
// Past the silhouettes' own shadow: the projection's soft edge.
constexpr float ReceiverMargin = 0.15f;
}  // namespace

// The default 0.5 becomes 0.75, while 0.6 would give 0.9 and is held at 0.8.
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

// Init binds the shadow map to the material without fade only, so code that switches the projector
// to this one must set ShadowTexName on it first.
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
        // No projection falls on it, so it would only cost its pixels.
        if (Receiver) Receiver->SetEnabled(false);
        return;
    }
    // A second run would add another child and scale brightness again, 0.5 to 0.75 and then to
    // 0.8.
    if (shadowMap_) return;
    TexSize = MapSize;
    // The map is only a mask: 16 bits a texel where the device can draw into them.
    shadowMap_ = std::make_shared<engine::RenderTexture>(TexSize, TexSize, 0, engine::RenderTextureFormat::ARGB1555);
    shadowMap_->SetName("_ShadowMap");

    engine::GameObject* go = engine::GameObject::Create("_ShadowProjector", gameObject());
    go->transform()->SetLocalPosition({0, 0, 0});
    // The light's rotation is copied once, here; turning the light later does not turn this child,
    // though FitReceiver reads the light afresh on each call.
    if (MainLightTrans) go->transform()->SetRotation(MainLightTrans->Rotation());
    else engine::Log::Warning("shadow without a light " + gameObject()->Name());

    auto* cam = go->AddComponent<engine::Camera>();
    shadowCam_ = cam;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    // The map is multiplied onto the receivers, so white leaves them unchanged and the casters'
    // black darkens them.
    cam->backgroundColor = engine::Color::White();
    cam->cullingMask = shadowCasterLayer;
    cam->orthographic = true;
    cam->orthographicSize = viewSize;
    // A negative near plane centres the depth range on this object, so casters on the light's side
    // of it are drawn too.
    cam->nearClipPlane = -viewSize;
    cam->farClipPlane = viewSize;
    cam->targetTexture = shadowMap_;
    cam->depth = ShadowCameraDepth;
    // Called for its side effect: shadowMat_ is empty until this makes it, and the next line reads
    // the member.
    mShadowMat();
    cam->replacementMaterial = shadowMat_;

    mProjectorNoFallOffMat()->SetTexture(ShadowTexName, shadowMap_);
    auto* projector = go->AddComponent<engine::Projector>();
    shadowProjector_ = projector;
    projector->orthographic = true;
    projector->orthographicSize = viewSize;
    projector->aspectRatio = 1;
    // The projector takes the layers to skip, hence the inverted receiver mask.
    projector->ignoreLayers = ~shadowReceiverLayer;
    projector->material = projectorNoFallOffMat_;
    // Starts a little behind the object and keeps the total depth at shadowDistance: with 2.5 and
    // 10 it runs from -0.5 to 9.5.
    projector->nearClipPlane = viewSize * -0.2f;
    projector->farClipPlane = shadowDistance + projector->nearClipPlane;

    FitReceiver();
    // Overwrites the scene's value, so after Init the field holds the scaled one.
    brightness = ScaledBrightness(brightness);
    engine::Shader::SetGlobalColor(ShadowLightnessName, engine::Color(brightness, brightness, brightness, 1));
    if (OnShadowReady) OnShadowReady();
}

// Before Init has made the child there is no camera and this does nothing. The child carries the
// projector as well, so its active flag switches both.
void FakeShadow::OnEnable() {
    if (engine::Camera* cam = shadowCam_.Get()) cam->gameObject()->SetActive(true);
}

void FakeShadow::OnDisable() {
    // A disabled shadow draws nothing and costs nothing a frame.
    if (engine::Camera* cam = shadowCam_.Get(); cam && !cam->IsDestroyRequested())
        cam->gameObject()->SetActive(false);
}

void FakeShadow::FitReceiver() {
    // Without a shadow map the receiver is left as it is, which keeps it disabled after Init has
    // turned the shadow off.
    if (!Receiver || !Receiver->mesh || !shadowMap_ || Receiver->IsDestroyRequested()) return;
    engine::Transform* plane = Receiver->transform();
    const glm::vec3 normal = plane->Rotation() * glm::vec3(0, 0, 1);
    const glm::vec3 origin = plane->Position();
    const glm::vec3 light = (MainLightTrans ? MainLightTrans->Rotation() : plane->Rotation()) * glm::vec3(0, 0, 1);
    // The cosine between light and plane normal; near 0 the light runs along the plane and never
    // meets it.
    const float along = glm::dot(light, normal);
    // Every caster's box and its box slid along the light onto the plane, in the plane's frame.
    const glm::quat toPlane = glm::inverse(plane->Rotation());
    // Starts inside out, so lo stays above hi unless some caster adds a point.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const engine::RenderComponent* r : engine::RenderComponent::All()) {
        // The receiver is skipped because its own box would otherwise feed back into its size.
        if (r == Receiver || !r->castShadows || r->IsDestroyRequested() || !r->IsActiveAndEnabled()) continue;
        const int layer = r->gameObject()->Layer();
        // The range is tested first because shifting a 32-bit value by 32 or more is undefined.
        if (layer < 0 || layer > 31 || !(shadowCasterLayer & (1u << layer))) continue;
        const engine::Bounds b = r->WorldBounds();
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the signs: 5 gives +x, -y, +z.
            const glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const float height = glm::dot(corner - origin, normal);
            glm::vec3 onPlane = corner - normal * height;
            // Slides the corner along the light until its height is 0: at height 2 with along -0.8
            // it moves 2.5 forward, and 2 - 2.5 * 0.8 is 0.
            if (std::abs(along) > 1e-4f) onPlane = corner - light * (height / along);
            // Both the point straight below the corner and its shadow count, so the area reaches
            // from the caster's foot to the shadow's tip.
            for (const glm::vec3& p : {corner - normal * height, onPlane}) {
                const glm::vec3 q = toPlane * (p - origin);
                lo = glm::min(lo, glm::vec2(q));
                hi = glm::max(hi, glm::vec2(q));
            }
        }
    }
    const bool any = lo.x <= hi.x;
    if (Receiver->Enabled() != any) Receiver->SetEnabled(any);
    if (!any) return;
    lo -= glm::vec2(ReceiverMargin);
    hi += glm::vec2(ReceiverMargin);
    // The quad's own extent in its plane, so that scale and position cover lo..hi.
    const engine::Bounds quad = Receiver->mesh->GetBounds();
    const glm::vec3 unscaled = quad.extents * 2.f;
    // A mesh flat in x or y can't be scaled to a size and would divide by zero.
    if (unscaled.x <= 0 || unscaled.y <= 0) return;
    const glm::vec3 scale((hi.x - lo.x) / unscaled.x, (hi.y - lo.y) / unscaled.y, plane->LocalScale().z);
    // Makes up for a mesh not centred on its origin: with the middle at 3, a mesh centre of 0.5
    // and scale 4, the origin goes to 1.
    const glm::vec2 mid = (lo + hi) * 0.5f - glm::vec2(quad.center) * glm::vec2(scale);
    // The move has no part along the normal, so the receiver stays on the same plane however often
    // it is refitted.
    const glm::vec3 position = origin + plane->Rotation() * glm::vec3(mid, 0.f);
    // Left alone when unchanged: a quiet table must not ask for a frame.
    auto moved = [](const glm::vec3& a, const glm::vec3& b) { return glm::any(glm::greaterThan(glm::abs(a - b), glm::vec3(1e-4f))); };
    if (moved(plane->LocalScale(), scale)) plane->SetLocalScale(scale);
    if (moved(plane->Position(), position)) plane->SetPosition(position);
}
