// The helpers' formulas. Random draws all go through the engine's one generator.
#include "kit/MathHelpers.h"

#include "engine/SmoothDamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

namespace OrvaneKit {

// ---- ranges and intervals -------------------------------------------------------------------------

int RangeInt::Random() const {
    // The engine's integer draw excludes its upper bound; this range includes it.
    return engine::Random::Range(min, max + 1);
}

// Scales one draw onto the range: a draw of 0.25 on 2..6 gives 3.
float RangeFloat::Random() const {
    return min + (max - min) * engine::Random::Value();
}

float RangeFloat::Sample(float rate) const {
    // Rates outside 0..1 are held at the ends. The weighted sum gives exactly min at 0 and exactly
    // max at 1.
    const float t = std::clamp(rate, 0.f, 1.f);
    return min * (1.f - t) + max * t;
}

float RangeFloat::InverseSample(float value) const {
    // A range of no width has no meaningful rate; returning 0 avoids dividing by zero. Otherwise 3
    // on 2..6 gives 0.25, and values outside the range give 0 or 1.
    if (max == min) return 0;
    return std::clamp((value - min) / (max - min), 0.f, 1.f);
}

void RandomInterval::StartInterval() {
    NextInterval();
}

// Draws a new length and restarts the timer from 0; time by which the old interval was overrun is
// not carried over.
void RandomInterval::NextInterval() {
    currentInterval = engine::Random::Range(minInterval, maxInterval);
    timer = 0;
}

// Only adds the frame's time. It neither compares the timer with currentInterval nor draws a new
// interval.
void RandomInterval::Update() {
    timer += engine::Time::DeltaTime();
}

// currentVelocity lives in this object between calls, so each followed value needs its own
// FloatSmoothDamp. A paused frame returns before touching it, and the motion resumes with the
// velocity it had.
float FloatSmoothDamp::SmoothDamp(float current, float target, float dampTime) {
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0) return current;  // a paused clock moves nothing (and must not divide by zero)
    return engine::SmoothDamp(current, target, currentVelocity, dampTime, dt);
}

// ---- transforms -----------------------------------------------------------------------------------

void PositionInfo::Record(const engine::Transform* trans, bool world, bool scale) {
    worldSpace = world;
    recordScale = scale;
    if (!trans) return;
    Position = world ? trans->Position() : trans->LocalPosition();
    Rotation = world ? trans->Rotation() : trans->LocalRotation();
    if (scale) Scale = world ? trans->LossyScale() : trans->LocalScale();
}

void PositionInfo::Set(engine::Transform* trans) const {
    if (!trans) return;
    if (worldSpace) {
        trans->SetPosition(Position);
        trans->SetRotation(Rotation);
        // World scale goes through SetLossyScale, which works out the local scale that yields it
        // under the current parent.
        if (recordScale) TransformExtension::SetLossyScale(trans, Scale);
    } else {
        trans->SetLocalPosition(Position);
        trans->SetLocalRotation(Rotation);
        if (recordScale) trans->SetLocalScale(Scale);
    }
}

namespace {
// Replaces the chosen coordinates in the position of the chosen space. Taking the untouched ones from
// the world position and writing them locally would throw an object under a moved parent off its place.
engine::Transform* SetCoords(engine::Transform* t, bool world, bool setX, float x, bool setY, float y,
                             bool setZ, float z) {
    // Null is passed through and t is returned, so calls can be chained without a check between
    // them.
    if (!t) return t;
    glm::vec3 p = world ? t->Position() : t->LocalPosition();
    // The flags are needed because 0 is a valid coordinate and cannot stand for "leave this one".
    if (setX) p.x = x;
    if (setY) p.y = y;
    if (setZ) p.z = z;
    if (world)
        t->SetPosition(p);
    else
        t->SetLocalPosition(p);
    return t;
}
}  // namespace

engine::Transform* TransformExtension::SetX(engine::Transform* t, float x, bool world) {
    // The zeros are fillers: the false before each one keeps that coordinate as it is. The other
    // setters below follow the same pattern.
    return SetCoords(t, world, true, x, false, 0, false, 0);
}
engine::Transform* TransformExtension::SetY(engine::Transform* t, float y, bool world) {
    return SetCoords(t, world, false, 0, true, y, false, 0);
}
engine::Transform* TransformExtension::SetZ(engine::Transform* t, float z, bool world) {
    return SetCoords(t, world, false, 0, false, 0, true, z);
}
engine::Transform* TransformExtension::SetXY(engine::Transform* t, float x, float y, bool world) {
    return SetCoords(t, world, true, x, true, y, false, 0);
}
engine::Transform* TransformExtension::SetXZ(engine::Transform* t, float x, float z, bool world) {
    return SetCoords(t, world, true, x, false, 0, true, z);
}
engine::Transform* TransformExtension::SetYZ(engine::Transform* t, float y, float z, bool world) {
    return SetCoords(t, world, false, 0, true, y, true, z);
}
engine::Transform* TransformExtension::SetXYZ(engine::Transform* t, const glm::vec3& pos, bool world) {
    return SetCoords(t, world, true, pos.x, true, pos.y, true, pos.z);
}

// Works in local space, so the transform ends up aligned with its parent, not with the world
// origin.
engine::Transform* TransformExtension::Reset(engine::Transform* t) {
    if (!t) return t;
    t->SetLocalPosition(glm::vec3(0.f));
    // glm's constructor takes w first, so this is the identity rotation.
    t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t->SetLocalScale(glm::vec3(1.f));
    return t;
}

engine::Transform* TransformExtension::SetLossyScale(engine::Transform* t, const glm::vec3& scale) {
    if (!t) return t;
    // With a local scale of 1, the lossy scale read next is what the parents alone contribute.
    // Dividing by it gives the local scale: for a wanted 6 under a parent scaled by 2, local
    // becomes 3. Skipping this step would mix the old local scale into the result.
    t->SetLocalScale(glm::vec3(1.f));
    const glm::vec3 lossy = t->LossyScale();
    glm::vec3 local = scale;
    // A parent squashed flat on one axis cannot be undone; keep that axis as asked instead of dividing by 0.
    for (int i = 0; i < 3; ++i)
        if (lossy[i] != 0) local[i] = scale[i] / lossy[i];
    t->SetLocalScale(local);
    return t;
}

// This and the setters below forward to the transform's own method, skip a null and return t for
// chaining.
engine::Transform* TransformExtension::SetLocalScale(engine::Transform* t, const glm::vec3& s) {
    if (t) t->SetLocalScale(s);
    return t;
}
engine::Transform* TransformExtension::SetPosition(engine::Transform* t, const glm::vec3& p) {
    if (t) t->SetPosition(p);
    return t;
}
engine::Transform* TransformExtension::SetLocalPosition(engine::Transform* t, const glm::vec3& p) {
    if (t) t->SetLocalPosition(p);
    return t;
}
engine::Transform* TransformExtension::SetRotation(engine::Transform* t, const glm::quat& q) {
    if (t) t->SetRotation(q);
    return t;
}
engine::Transform* TransformExtension::SetLocalRotation(engine::Transform* t, const glm::quat& q) {
    if (t) t->SetLocalRotation(q);
    return t;
}

// The list starts with trans itself and ends with its root; null gives an empty list. Compare
// depends on this order.
std::vector<const engine::Transform*> TransformCompare::GetAllParent(const engine::Transform* trans) {
    std::vector<const engine::Transform*> out;
    for (const engine::Transform* t = trans; t; t = t->Parent()) out.push_back(t);
    return out;
}

namespace {
// A linear search through the world's roots. A root that is not in that list gets the list's size,
// and so sorts after all listed ones.
int RootIndex(const engine::Transform* root) {
    const auto& roots = engine::World::Get().Roots();
    const auto it = std::find(roots.begin(), roots.end(), root->gameObject());
    return static_cast<int>(it - roots.begin());
}
}  // namespace

// Orders transforms as a depth-first walk of the hierarchy meets them: a parent before its
// descendants, siblings by index. A negative result puts xtrans first; only the sign matters, as
// the size may be an index difference.
int TransformCompare::Compare(const engine::Transform* xtrans, const engine::Transform* ytrans) {
    if (xtrans == ytrans) return 0;
    if (!xtrans || !ytrans) return xtrans ? -1 : 1;  // a missing transform sorts last
    const auto xs = GetAllParent(xtrans);
    const auto ys = GetAllParent(ytrans);
    // If one transform is an ancestor of the other, it comes first. Settling this here also
    // guarantees that the walk below finds a difference before either chain runs out, which is why
    // that loop has no end check.
    if (std::find(ys.begin(), ys.end(), xtrans) != ys.end()) return -1;
    if (std::find(xs.begin(), xs.end(), ytrans) != xs.end()) return 1;
    // Walk down from the roots while both chains agree; the first difference sits under the common ancestor.
    auto xi = xs.rbegin();
    auto yi = ys.rbegin();
    // Different roots mean there is no common ancestor, so the order of the roots decides.
    if (*xi != *yi) return RootIndex(*xi) - RootIndex(*yi);
    while (*(xi + 1) == *(yi + 1)) ++xi, ++yi;
    // Example: under root R, A has index 0 and B index 2. Comparing a child of A with B walks [R,
    // A, child] and [R, B]; they part at A and B, and 0 - 2 = -2 puts the child of A first.
    return (*(xi + 1))->SiblingIndex() - (*(yi + 1))->SiblingIndex();
}

void SceneObjectExtension::SmartSetActive(engine::GameObject* go, bool active) {
    // SetActive is called only on a real change, so repeating the same request costs just a
    // comparison.
    if (go && go->ActiveSelf() != active) go->SetActive(active);
}

void SceneObjectExtension::SmartSetActive(engine::Component* c, bool active) {
    if (c) SmartSetActive(c->gameObject(), active);
}

void SceneObjectExtension::SetLayer(engine::GameObject* go, int layer) {
    if (go) go->SetLayer(layer);
}

// ---- vectors, quaternions, colours ----------------------------------------------------------------

glm::vec3 VectorExtension::Reset(const glm::vec3& v, VecPos pos) {
    glm::vec3 out = v;
    // The enum value serves as the axis index. One outside 0..2 returns the vector unchanged.
    const int i = static_cast<int>(pos);
    if (i >= 0 && i < 3) out[i] = 0;
    return out;
}

float VectorExtension::Max(const glm::vec3& v) {
    return std::max({v.x, v.y, v.z});
}

float VectorExtension::Min(const glm::vec3& v) {
    return std::min({v.x, v.y, v.z});
}

namespace {
// Through a bare transform, so the angles follow the engine's own Euler order.
glm::quat ZeroAngles(const glm::quat& q, bool x, bool y, bool z) {
    // If q reads as the angles (30, 40, 50), clearing y rebuilds the rotation from (30, 0, 50).
    // The quaternion's own components are not angles, so zeroing them directly would give a
    // different rotation.
    engine::Transform t(nullptr);
    t.SetLocalRotation(q);
    glm::vec3 e = t.LocalEulerAngles();
    if (x) e.x = 0;
    if (y) e.y = 0;
    if (z) e.z = 0;
    t.SetLocalEulerAngles(e);
    return t.LocalRotation();
}
}  // namespace

glm::quat QuaternionExtension::ResetX(const glm::quat& q) {
    return ZeroAngles(q, true, false, false);
}
glm::quat QuaternionExtension::ResetY(const glm::quat& q) {
    return ZeroAngles(q, false, true, false);
}
glm::quat QuaternionExtension::ResetZ(const glm::quat& q) {
    return ZeroAngles(q, false, false, true);
}
glm::quat QuaternionExtension::ResetXY(const glm::quat& q) {
    return ZeroAngles(q, true, true, false);
}
glm::quat QuaternionExtension::ResetXZ(const glm::quat& q) {
    return ZeroAngles(q, true, false, true);
}
glm::quat QuaternionExtension::ResetYZ(const glm::quat& q) {
    return ZeroAngles(q, false, true, true);
}

// The result's y axis lies exactly on exactUp, while its z axis is approximateForward with the
// part along exactUp removed, hence only approximate. exactUp must not be zero, since it is
// normalised. With up (0,1,0) and forward (0,0,1) the result is the identity.
glm::quat QuaternionUtil::TurretLookRotation(const glm::vec3& approximateForward, const glm::vec3& exactUp) {
    // Look along exactUp with the reversed forward as up, then tip the result 90 degrees about x: the
    // look direction becomes the up axis and the reversed up becomes the forward axis.
    const glm::vec3 z = glm::normalize(exactUp);
    glm::vec3 x = glm::cross(-approximateForward, z);
    // dot(x, x) is a squared length, so this catches lengths below 1e-6, which normalising would
    // blow up into noise or NaN. A zero forward ends up here too.
    if (glm::dot(x, x) < 1e-12f) {
        // Forward parallel to up: any forward in the plane will do.
        x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    // z and x are perpendicular unit vectors, so y already has length 1. It points along the
    // reversed forward.
    const glm::vec3 y = glm::cross(z, x);
    const glm::quat look = glm::quat_cast(glm::mat3(x, y, z));
    return glm::normalize(look * glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
}

// ---- numbers and curves ---------------------------------------------------------------------------

int MathExtension::Clamp(int value, int min, int max) {
    // min is tested first. If min is above max, the result is still one of the two limits, whereas
    // std::clamp leaves that case undefined.
    return value < min ? min : (value > max ? max : value);
}

float MathExtension::Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float MathExtension::Abs(float value) {
    return std::abs(value);
}

int MathExtension::CeilToInt(float f) {
    // Rounds towards positive infinity: 1.2 gives 2 and -1.5 gives -1. The result must fit in an
    // int.
    return static_cast<int>(std::ceil(f));
}

int MathExtension::FloorToInt(float f) {
    // Rounds towards negative infinity, so -1.5 gives -2, where a plain cast would give -1.
    return static_cast<int>(std::floor(f));
}

int MathExtension::RoundToInt(float f) {
    return static_cast<int>(std::nearbyint(f));  // the default rounding mode sends halves to even
}

float MathExtension::Round(float f, int decimalPlaces) {
    // A negative decimalPlaces counts as 0. The work is done in double because a float has too few
    // digits for the scaled value. Rounding 3.14159 to 2 places goes through 314.159 and 314 to
    // 3.14.
    const double scale = std::pow(10.0, std::clamp(decimalPlaces, 0, 15));
    return static_cast<float>(std::nearbyint(static_cast<double>(f) * scale) / scale);
}

int MathExtension::Random(int value) {
    // The upper bound is excluded, so Random(6) stays below 6, unlike RangeInt::Random, which can
    // return its max.
    return engine::Random::Range(0, value);
}

float MathExtension::Random(float value) {
    return engine::Random::Range(0.f, value);
}

int MathExtension::Random(int a, int b) {
    return engine::Random::Range(a, b);
}

float MathExtension::Random(float a, float b) {
    return engine::Random::Range(a, b);
}

float MathExtension::Random01() {
    return engine::Random::Value();
}

void MathExtension::Repeat(int count, const std::function<void()>& action) {
    if (!action) return;
    // A count of zero or less runs nothing.
    for (int i = 0; i < count; ++i) action();
}

void MathExtension::Every(int a, int b, const std::function<void(int)>& action) {
    if (!action) return;
    // Both ends are included: 2 and 5 give calls with 2, 3, 4 and 5, and a above b gives none. An
    // int counter would overflow when stepping past INT_MAX; the wider one steps past it and ends
    // the loop.
    for (long long i = a; i <= b; ++i) action(static_cast<int>(i));  // b may be INT_MAX
}

// Moves from towards to by at most maxStep, which should not be negative, without overshooting.
// From 0 to 10 in steps of 3, repeated calls give 3, 6, 9 and then 10, because the remaining 1 is
// less than a step.
float MathExtension::FloatMoveTo(float from, float to, float maxStep) {
    const float distance = std::abs(to - from);
    // No positive float is below denorm_min, so the second test holds only when the two values are
    // already equal.
    if (distance < maxStep || distance < std::numeric_limits<float>::denorm_min()) return to;
    return from + (to > from ? maxStep : -maxStep);
}

bool MathExtension::IsInScreen(const glm::vec3& pos, const engine::Camera* cam, float leftEdge, float upEdge,
                               float rightEdge, float bottomEdge) {
    // Without a camera the main one is used; if there is none either, nothing counts as on screen.
    if (!cam) cam = engine::Camera::Main();
    if (!cam) return false;
    const glm::vec3 v = cam->WorldToViewportPoint(pos);
    // The edges are margins in viewport units, where the screen spans 0..1. With leftEdge and
    // rightEdge at 0.1, x must lie in 0.1..0.9; negative edges accept points somewhat outside the
    // screen.
    return v.x >= leftEdge && v.x <= 1 - rightEdge && v.y >= bottomEdge && v.y <= 1 - upEdge;
}

glm::vec3 BezierCurve::GetCurvePos(const glm::vec3& startPos, const glm::vec3& middlePos,
                                   const glm::vec3& endPos, float t) {
    const float c = std::clamp(t, 0.f, 1.f);
    // Blends along both legs, then between the two results. The curve starts at startPos and ends
    // at endPos but is only drawn towards middlePos: heights 0, 10, 0 give 5 at t = 0.5.
    return glm::mix(glm::mix(startPos, middlePos, c), glm::mix(middlePos, endPos, c), c);
}

glm::vec3 BezierCurve::GetCurvePos(const glm::vec3& pos1, const glm::vec3& pos2, const glm::vec3& pos3,
                                   const glm::vec3& pos4, float t) {
    const float c = std::clamp(t, 0.f, 1.f);
    // One round of blending turns four points into three, which leaves the quadratic case above to
    // finish with the same t.
    return GetCurvePos(glm::mix(pos1, pos2, c), glm::mix(pos2, pos3, c), glm::mix(pos3, pos4, c), c);
}

// The weight is the collider's volume at its world scale: a 1 x 2 x 3 box scaled by 2 on every
// axis weighs 6 * 8 = 48. Null and any other kind of collider weigh 1.
float ColliderExtension::GetWeight(const engine::Collider* coll) {
    if (!coll) return 1;
    // Mirrored objects have negative scales; without abs their volume could come out negative.
    const glm::vec3 scale = glm::abs(coll->transform()->LossyScale());
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(coll))
        return box->size.x * box->size.y * box->size.z * VectorExtension::Product(scale);
    // A sphere stays round under uneven scaling, so the widest axis sets its radius.
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(coll))
        return MathExtension::Sphere(sphere->radius * VectorExtension::Max(scale));
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(coll)) {
        // A cylinder between two half balls: the radius grows with the wider of the two cross axes,
        // the height with the axis the capsule runs along; the height never falls below the two caps.
        const int axis = std::clamp(capsule->direction, 0, 2);
        // With the capsule along axis 1, the modulo picks axes 2 and 0 as the cross axes. The
        // clamp above keeps these indices in range.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = capsule->radius * across;
        // At scale 1, radius 1 and height 4 leave a cylinder of length 2 between the caps. Height
        // 1 is raised to 2, so the cylinder vanishes and the ball alone remains, instead of a
        // negative length being subtracted.
        const float h = std::max(capsule->height * scale[axis], 2 * r);
        return MathExtension::Sphere(r) + 3.14159265f * r * r * (h - 2 * r);
    }
    return 1;
}

void StringExtension::Log(std::string_view content) {
    engine::Log::Info(content);
}

}  // namespace OrvaneKit
