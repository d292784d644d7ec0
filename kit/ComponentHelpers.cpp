// Image, rectangle, tag, particle, animation and clip-building helpers.
#include "kit/ComponentHelpers.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace OrvaneKit {

// ---- images and rectangles

void ImageExtension::SetSprite(engine::Image* image, std::shared_ptr<engine::Sprite> sprite) {
    GW_ASSERT(image, "SetSprite without an image");
    if (!image) return;
    image->sprite = std::move(sprite);
    // The assignment comes before this return, so a null sprite still replaces the old picture
    // while the rectangle keeps its size.
    if (!image->sprite) return;
    engine::RectTransform* rt = image->rectTransform();
    if (!rt) return;
    // A zero or negative pixelsPerUnit counts as 1, which keeps the division defined. A sprite 200
    // pixels wide becomes 2 wide at 100 pixels per unit, and 200 wide at 0.
    const float ppu = image->pixelsPerUnit > 0 ? image->pixelsPerUnit : 1.f;
    const glm::vec2 size = image->sprite->Size() / ppu;
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
}

void ImageExtension::SetCustomPivot(engine::Image* image) {
    GW_ASSERT(image, "SetCustomPivot without an image");
    if (!image || !image->sprite) return;
    engine::RectTransform* rt = image->rectTransform();
    const glm::vec2 size = image->sprite->Size();
    // Both sides must be positive because the pivot is divided by them next.
    if (!rt || size.x <= 0 || size.y <= 0) return;
    // The sprite's pivot is in pixels and the rectangle's is a fraction: (32, 0) in a 64 by 64
    // sprite becomes (0.5, 0).
    rt->pivot = image->sprite->pivot / size;
}

void RectTransformExtension::AnchorToParent(engine::RectTransform* trans) {
    GW_ASSERT(trans, "AnchorToParent without a rectangle");
    if (trans) trans->StretchOverParent();
}

// ---- objects

bool CompareTags(const engine::GameObject* go, std::initializer_list<std::string_view> tags) {
    GW_ASSERT(go, "CompareTags without an object");
    if (!go) return false;
    for (std::string_view tag : tags)
        if (go->Tag() == tag) return true;
    return false;
}

bool CompareTags(const engine::Component* c, std::initializer_list<std::string_view> tags) {
    GW_ASSERT(c, "CompareTags without a component");
    // A null component stops here with false; a component without an object is handled by the
    // overload for objects.
    return c && CompareTags(c->gameObject(), tags);
}

// ---- effects and animation

void ParticleSystemExtension::SetStartColor(engine::ParticleSystem* ps, const engine::Color& color) {
    GW_ASSERT(ps, "SetStartColor without a particle system");
    if (!ps) return;
    ps->main.startColor.min = color;
    ps->main.startColor.max = color;
}

void ParticleSystemExtension::SetStartLifeTime(engine::ParticleSystem* ps, float lifeTime) {
    GW_ASSERT(ps, "SetStartLifeTime without a particle system");
    if (ps) ps->main.startLifetime = engine::MinMaxFloat::Constant(lifeTime);
}

bool AnimationExtension::Play(engine::Animation* anim, std::string_view playAnim, float playTime) {
    GW_ASSERT(anim, "Play without an animation");
    // A null player and an unknown clip share this exit, so both log the same warning and return
    // false.
    if (!anim || !anim->GetClip(playAnim)) {
        engine::Log::Warning("AnimationExtension: no clip " + std::string(playAnim));
        return false;
    }
    anim->SetNormalizedTime(playAnim, playTime);
    return anim->Play(playAnim);
}

bool AnimationExtension::Reset(engine::Animation* anim, std::string_view playAnim, float normalizedTime) {
    GW_ASSERT(anim, "Reset without an animation");
    if (!anim || !anim->GetClip(playAnim)) {
        engine::Log::Warning("AnimationExtension: no clip " + std::string(playAnim));
        return false;
    }
    // The order of these calls matters. Sample writes the pose for the time set just before it, so
    // it has to follow SetNormalizedTime, and it has to come before Stop, which moves the play
    // head back.
    anim->Play(playAnim);
    anim->SetNormalizedTime(playAnim, normalizedTime);
    anim->Sample();
    // Stop rewinds the play head but keeps the pose just sampled.
    anim->Stop(playAnim);
    return true;
}

namespace {
// The position in this table is also the component index used by the rotation bindings below, so
// the order must stay x, y, z, w.
constexpr const char* AxisName[] = {"x", "y", "z", "w"};

// Axis checked against the names a property has; false (logged) for another.
bool ValidAxis(int axis, int count) {
    // Callers run this before indexing AxisName, which has four entries. A count of 3 also keeps w
    // out of positions, scales and Euler angles, where axis 3 is refused.
    if (axis >= 0 && axis < count) return true;
    engine::Log::Warning("AnimUtil: axis " + std::to_string(axis) + " out of range");
    return false;
}

// The engine binds the Euler z angle only; the other two and the quaternion components are bound here
// on first use.
void EnsureRotationBindings() {
    // A function-local static is initialised once, so the lambda registers the six bindings on the
    // first call and later calls cost only a check.
    static const bool done = [] {
        // Stops before z, which the engine already binds. The lambda captures the index by value
        // because it runs long after the loop has ended.
        for (int a = 0; a < 2; ++a)
            engine::AnimationBindings::Register(std::string("localEulerAngles.") + AxisName[a],
                                                [a](engine::GameObject& go, float v) {
                                                    // Each curve drives a single angle, so the current
                                                    // angles are read, one is replaced and all three are
                                                    // written back; the other two keep what they had.
                                                    glm::vec3 e = go.transform()->LocalEulerAngles();
                                                    e[a] = v;
                                                    go.transform()->SetLocalEulerAngles(e);
                                                });
        for (int a = 0; a < 4; ++a)
            engine::AnimationBindings::Register(std::string("localRotation.") + AxisName[a],
                                                [a](engine::GameObject& go, float v) {
                                                    // Changing one component usually breaks the unit
                                                    // length a rotation needs, so the result is divided
                                                    // by its length. From the identity (0, 0, 0, 1),
                                                    // setting z to 1 gives (0, 0, 1, 1) with length
                                                    // about 1.414, and (0, 0, 0.707, 0.707) is written,
                                                    // a quarter turn about z.
                                                    glm::quat q = go.transform()->LocalRotation();
                                                    q[a] = v;  // glm's component order is x, y, z, w
                                                    const float len = glm::length(q);
                                                    // A quaternion of nearly no length has no direction
                                                    // to normalise. Setting w to 0 on the identity
                                                    // leaves all zeros, so nothing is written and the
                                                    // object keeps its rotation.
                                                    if (len > 1e-6f)
                                                        go.transform()->SetLocalRotation(q / len);
                                                });
        return true;
    }();
    (void)done;
}
}  // namespace

void AnimUtil::AddLocalPositionCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                     const engine::Curve& curve) {
    // The property name is built from the axis, so axis 1 gives "localPosition.y". A refused axis
    // leaves the clip as it was.
    if (ValidAxis(axis, 3)) clip.SetCurve(path, std::string("localPosition.") + AxisName[axis], curve);
}

void AnimUtil::AddLocalScaleCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                  const engine::Curve& curve) {
    if (ValidAxis(axis, 3)) clip.SetCurve(path, std::string("localScale.") + AxisName[axis], curve);
}

void AnimUtil::AddLocalEulerCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                  const engine::Curve& curve) {
    if (!ValidAxis(axis, 3)) return;
    // Comes after the axis check, so a refused axis registers nothing, and before SetCurve, so the
    // property name is already bound when the clip receives it.
    EnsureRotationBindings();
    clip.SetCurve(path, std::string("localEulerAngles.") + AxisName[axis], curve);
}

void AnimUtil::AddLocalRotationCurve(engine::AnimationClip& clip, const std::string& path, int axis,
                                     const engine::Curve& curve) {
    // Four components are allowed here because a quaternion also has w, at axis 3.
    if (!ValidAxis(axis, 4)) return;
    EnsureRotationBindings();
    clip.SetCurve(path, std::string("localRotation.") + AxisName[axis], curve);
}

}  // namespace OrvaneKit
