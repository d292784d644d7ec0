// The tuning record's travel times: distance to a rate, the rate through a curve, the curve into a range.
#include "puzzle/GlobalRef.h"

#include <algorithm>
#include <cmath>

#include "render/CameraController.h"

float GlobalRef::GetTweenMoveDuration(float distance) const {
    return Duration(distance, TweenMoveTime, TweenMoveCurve);
}

float GlobalRef::GetTweenMoveBackDuration(float distance) const {
    return Duration(distance, TweenMoveBackTime, TweenMoveBackCurve);
}

float GlobalRef::GetRetractMoveDuration(float distance) const {
    return Duration(distance, RetractMoveTime, RetractMoveCurve);
}

float GlobalRef::CamPitchSin() {
    return CameraController::Instance()->CamPitchSin();
}

float GlobalRef::TravelDistance(const glm::vec3& p, const glm::vec3& q, float camPitchSin) const {
    const float dx = std::abs(p.x - q.x);
    const float dz = std::abs(p.z - q.z) * camPitchSin * TweenMoveZAxisFactor;
    return std::sqrt(dx * dx + dz * dz);
}

float GlobalRef::Duration(float distance, const FloatRange& range, const engine::Curve& curve) const {
    // An unset maximum distance makes every real trip a long one rather than dividing by zero.
    float r = TweenMaxMoveDist > 0 ? distance / TweenMaxMoveDist : (distance > 0 ? 1.f : 0.f);
    if (!(r > 0)) r = 0;  // also a NaN distance
    r = std::min(r, 1.f);
    // An overshooting curve must not carry a trip outside its range.
    const float t = std::clamp(curve.Evaluate(r), 0.f, 1.f);
    return range.min + (range.max - range.min) * t;
}
