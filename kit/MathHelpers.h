// Small helpers over vectors, colours, transforms, colliders and random numbers, and the four tiny
// stateful ones (value ranges, random intervals, float smoothing, recorded transforms).
//
//   ranges and intervals      RangeValue, RangeInt, RangeFloat, RandomInterval, FloatSmoothDamp
//   transforms                PositionInfo, TransformExtension, TransformCompare, SceneObjectExtension
//   values                    VectorExtension, QuaternionExtension, ColorExtension, QuaternionUtil
//   numbers and curves        MathExtension, GameUtil, BezierCurve, ColliderExtension
#pragma once

#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

namespace OrvaneKit {

// ---- ranges and intervals -------------------------------------------------------------------------

template <class T>
struct RangeValue {
    T min{};
    T max{};
};

struct RangeInt : RangeValue<int> {
    // Uniform in min..max, both included.
    int Random() const;
};

struct RangeFloat : RangeValue<float> {
    // min + (max - min) times a uniform draw in 0..1.
    float Random() const;
    // Linear from min to max, rate clamped to 0..1.
    float Sample(float rate) const;
    // Where value lies between min and max, clamped to 0..1 (0 for an empty range).
    float InverseSample(float value) const;
};

// A randomly long wait, re-drawn on every NextInterval; its owner calls Update once a frame.
struct RandomInterval {
    float minInterval = 0;  // seconds
    float maxInterval = 0;  // seconds
    float currentInterval = 0;
    float timer = 0;

    void StartInterval();
    void NextInterval();
    // Adds the frame's game time.
    void Update();
    bool IntervalFinish() const { return currentInterval < timer; }
};

// Critically damped smoothing of one float towards a moving target, on the game clock.
struct FloatSmoothDamp {
    float DampTime = 0.15f;  // seconds to (roughly) reach the target
    float currentVelocity = 0;

    float SmoothDamp(float current, float target) { return SmoothDamp(current, target, DampTime); }
    float SmoothDamp(float current, float target, float dampTime);
    void ResetVelocity() { currentVelocity = 0; }
};

// The editor's annotation of a float range field.
struct MinMaxRangeAttribute {
    MinMaxRangeAttribute(float min, float max, int decimalPlaces = 2)
        : Min(min), Max(max), DecimalPlaces(decimalPlaces) {}
    float Min, Max;
    int DecimalPlaces;
};

// ---- transforms -----------------------------------------------------------------------------------

// A transform's placement, recorded to be put back later.
struct PositionInfo {
    PositionInfo() = default;
    PositionInfo(const engine::Transform* trans, bool worldSpace, bool recordScale) {
        Record(trans, worldSpace, recordScale);
    }
    void Record(const engine::Transform* trans, bool worldSpace, bool recordScale);
    // Writes the record back in the space it was taken in (a world scale through SetLossyScale).
    void Set(engine::Transform* trans) const;

    glm::vec3 Position{0.f};
    glm::quat Rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 Scale{1.f};
    bool worldSpace = true;
    bool recordScale = false;
};

// Each returns the transform for chaining. With world false the named coordinates replace those of
// the local position; with world true those of the world position.
struct TransformExtension {
    static engine::Transform* SetX(engine::Transform* t, float x, bool world = true);
    static engine::Transform* SetY(engine::Transform* t, float y, bool world = true);
    static engine::Transform* SetZ(engine::Transform* t, float z, bool world = true);
    static engine::Transform* SetXY(engine::Transform* t, float x, float y, bool world = true);
    static engine::Transform* SetXZ(engine::Transform* t, float x, float z, bool world = true);
    static engine::Transform* SetYZ(engine::Transform* t, float y, float z, bool world = true);
    static engine::Transform* SetXYZ(engine::Transform* t, const glm::vec3& pos, bool world = true);
    // Local position zero, local rotation identity, local scale one.
    static engine::Transform* Reset(engine::Transform* t);
    // Gives the transform that world scale under its present parents (a zero parent scale is skipped).
    static engine::Transform* SetLossyScale(engine::Transform* t, const glm::vec3& scale);
    static engine::Transform* SetLocalScale(engine::Transform* t, const glm::vec3& s);
    static engine::Transform* SetPosition(engine::Transform* t, const glm::vec3& p);
    static engine::Transform* SetLocalPosition(engine::Transform* t, const glm::vec3& p);
    static engine::Transform* SetRotation(engine::Transform* t, const glm::quat& q);
    static engine::Transform* SetLocalRotation(engine::Transform* t, const glm::quat& q);
};

// Orders transforms as they appear in the hierarchy, parents before children.
struct TransformCompare {
    // 0 for the same; < 0 when x comes first; > 0 when y does.
    static int Compare(const engine::Transform* xtrans, const engine::Transform* ytrans);
    // trans and all its ancestors, nearest first.
    static std::vector<const engine::Transform*> GetAllParent(const engine::Transform* trans);
};

struct SceneObjectExtension {
    // Changes the active flag only when it differs, so no enable or disable step runs for nothing.
    static void SmartSetActive(engine::GameObject* go, bool active);
    static void SmartSetActive(engine::Component* c, bool active);
    // The object's own layer only, not its children's.
    static void SetLayer(engine::GameObject* go, int layer);
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* go) {
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
};

// ---- vectors, quaternions, colours ----------------------------------------------------------------

enum class VecPos { X = 0, Y = 1, Z = 2 };

struct VectorExtension {
    // The vector with the named component set to 0.
    static glm::vec3 Reset(const glm::vec3& v, VecPos pos);
    static glm::vec3 ResetX(glm::vec3 v) {
        v.x = 0;
        return v;
    }
    static glm::vec3 ResetY(glm::vec3 v) {
        v.y = 0;
        return v;
    }
    static glm::vec3 ResetZ(glm::vec3 v) {
        v.z = 0;
        return v;
    }
    static glm::vec3 ResetXY(glm::vec3 v) {
        v.x = v.y = 0;
        return v;
    }
    static glm::vec3 ResetXZ(glm::vec3 v) {
        v.x = v.z = 0;
        return v;
    }
    static glm::vec3 ResetYZ(glm::vec3 v) {
        v.y = v.z = 0;
        return v;
    }
    static glm::vec3 SetXYZ(float x, float y, float z) { return {x, y, z}; }
    static glm::vec3 SetX(glm::vec3 v, float x) {
        v.x = x;
        return v;
    }
    static glm::vec3 SetY(glm::vec3 v, float y) {
        v.y = y;
        return v;
    }
    static glm::vec3 SetZ(glm::vec3 v, float z) {
        v.z = z;
        return v;
    }
    static glm::vec3 SetXY(glm::vec3 v, float x, float y) {
        v.x = x;
        v.y = y;
        return v;
    }
    static glm::vec3 SetXZ(glm::vec3 v, float x, float z) {
        v.x = x;
        v.z = z;
        return v;
    }
    static glm::vec3 SetYZ(glm::vec3 v, float y, float z) {
        v.y = y;
        v.z = z;
        return v;
    }
    static glm::vec3 AddX(glm::vec3 v, float dx) {
        v.x += dx;
        return v;
    }
    static glm::vec3 AddY(glm::vec3 v, float dy) {
        v.y += dy;
        return v;
    }
    static glm::vec3 AddZ(glm::vec3 v, float dz) {
        v.z += dz;
        return v;
    }
    static float Product(const glm::vec3& v) { return v.x * v.y * v.z; }
    static float Max(const glm::vec3& v);
    static float Min(const glm::vec3& v);
    static glm::vec3 Abs(const glm::vec3& v) { return glm::abs(v); }
    static std::tuple<float, float, float> Break(const glm::vec3& v) { return {v.x, v.y, v.z}; }
    static std::tuple<float, float> Break(const glm::vec2& v) { return {v.x, v.y}; }
};

// The rotation rebuilt from its Euler angles with the named angles set to 0.
struct QuaternionExtension {
    static glm::quat ResetX(const glm::quat& q);
    static glm::quat ResetY(const glm::quat& q);
    static glm::quat ResetZ(const glm::quat& q);
    static glm::quat ResetXY(const glm::quat& q);
    static glm::quat ResetXZ(const glm::quat& q);
    static glm::quat ResetYZ(const glm::quat& q);
};

struct ColorExtension {
    static engine::Color SetR(engine::Color c, float r) {
        c.r = r;
        return c;
    }
    static engine::Color SetG(engine::Color c, float g) {
        c.g = g;
        return c;
    }
    static engine::Color SetB(engine::Color c, float b) {
        c.b = b;
        return c;
    }
    static engine::Color SetA(engine::Color c, float a) {
        c.a = a;
        return c;
    }
    static engine::Color SetRGB(engine::Color c, float r, float g, float b) {
        c.r = r;
        c.g = g;
        c.b = b;
        return c;
    }
    static std::tuple<float, float, float, float> Break(const engine::Color& c) {
        return {c.r, c.g, c.b, c.a};
    }
};

struct QuaternionUtil {
    // Up axis exactly exactUp, forward axis as close as it can be to approximateForward.
    static glm::quat TurretLookRotation(const glm::vec3& approximateForward, const glm::vec3& exactUp);
};

// ---- numbers and curves ---------------------------------------------------------------------------

struct MathExtension {
    static constexpr float FourThirdsPi = 4.1887903f;

    static float Square(float length) { return length * length; }
    static float Cube(float length) { return length * length * length; }
    // Volume of a ball of that radius.
    static float Sphere(float radius) { return Cube(radius) * FourThirdsPi; }
    static int Clamp(int value, int min, int max);
    static float Clamp(float value, float min, float max);
    static float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }
    static int Abs(int value) { return value < 0 ? -value : value; }
    static float Abs(float value);
    static int CeilToInt(float f);
    static int FloorToInt(float f);
    // Halves go to the even neighbour.
    static int RoundToInt(float f);
    // f rounded to decimalPlaces decimals, halves to the even neighbour.
    static float Round(float f, int decimalPlaces);
    // Uniform in 0..value-1.
    static int Random(int value);
    // Uniform in 0..value.
    static float Random(float value);
    // Uniform in a..b-1.
    static int Random(int a, int b);
    // Uniform in a..b.
    static float Random(float a, float b);
    static float Random01();
    static void Repeat(int count, const std::function<void()>& action);
    // Calls action with a, a+1, ..., b (b included); nothing when b < a.
    static void Every(int a, int b, const std::function<void(int)>& action);
    // from moved by at most maxStep towards to.
    static float FloatMoveTo(float from, float to, float maxStep);
    // Whether the world point lies on the camera's viewport, less the given edge margins (fractions of
    // the viewport). Without cam, the main camera; with no camera at all, false.
    static bool IsInScreen(const glm::vec3& pos, const engine::Camera* cam = nullptr, float leftEdge = 0,
                           float upEdge = 0, float rightEdge = 0, float bottomEdge = 0);
};

// Shared waits for routines: co_await GameUtil::Wait1S.
struct GameUtil {
    static inline const engine::WaitForSeconds Wait1S{1}, Wait2S{2}, Wait3S{3}, Wait4S{4}, Wait5S{5},
        Wait10S{10}, Wait0_5S{0.5f}, Wait1_5S{1.5f}, Wait2_5S{2.5f};
};

struct BezierCurve {
    // The quadratic Bezier point at t (clamped to 0..1).
    static glm::vec3 GetCurvePos(const glm::vec3& startPos, const glm::vec3& middlePos,
                                 const glm::vec3& endPos, float t);
    // The cubic one, by first reducing the four points to three.
    static glm::vec3 GetCurvePos(const glm::vec3& pos1, const glm::vec3& pos2, const glm::vec3& pos3,
                                 const glm::vec3& pos4, float t);
};

struct ColliderExtension {
    // A size estimate in world units cubed, used as a weight; 1 without a collider.
    static float GetWeight(const engine::Collider* coll);
};

struct StringExtension {
    static void Log(std::string_view content);
};

}  // namespace OrvaneKit
