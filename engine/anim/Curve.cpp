// Hermite evaluation of editor curves and their JSON form.
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {

// Keys may come in any order, as AddKey sorts them in; of keys at the same time the last one wins.
Curve::Curve(std::vector<Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys) AddKey(k);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero. They get slope 0, and AddKey then folds both keys into one
    // holding v1.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return Curve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    // With flat tangents only the value terms remain, so from 0 to 1 the curve is 3s^2 - 2s^3: a
    // quarter of the way along it reads 0.15625.
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

Curve Curve::Constant(float t0, float t1, float v) {
    return Curve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

// Keeps times strictly increasing, which Evaluate relies on, by overwriting a key at an equal
// time. Returns the key's index; an insertion shifts the indices of later keys.
int Curve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    // NaN would slip through both range checks below and make the search return end().
    if (std::isnan(t)) t = keys_.front().time;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // t is now strictly inside the range, so hi is neither the first key nor end() and hi - 1
    // exists. A t exactly on an inner key starts the segment that follows it.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    // An infinite slope is the editor's "constant" tangent: the value steps at the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float dt = k1.time - k0.time;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

nlohmann::json Curve::ToJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : keys_)
        out.push_back(
            {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    return out;
}

namespace {

bool ReadNumber(const nlohmann::json& j, const char* name, bool required, float& out) {
    auto it = j.find(name);
    // A missing optional field succeeds and leaves out at the value it already had; one that is
    // present but not a finite number still fails.
    if (it == j.end()) return !required;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

}  // namespace

// One bad key rejects the whole curve. An empty array is accepted and gives a curve that reads 0
// everywhere.
std::optional<Curve> Curve::FromJson(const nlohmann::json& json) {
    if (!json.is_array()) {
        Log::Warning("curve: not an array of keys");
        return std::nullopt;
    }
    Curve curve;
    for (const auto& item : json) {
        Keyframe k;
        bool ok = item.is_object() && ReadNumber(item, "time", true, k.time) &&
                  ReadNumber(item, "value", true, k.value) &&
                  ReadNumber(item, "inTangent", false, k.inTangent) &&
                  ReadNumber(item, "outTangent", false, k.outTangent);
        if (!ok) {
            Log::Warning("curve: bad key");
            return std::nullopt;
        }
        curve.AddKey(k);
    }
    return curve;
}

// The fallback is used only when parsing fails, so an empty array yields an empty curve instead.
Curve Curve::FromJsonOr(const nlohmann::json& json, const Curve& fallback) {
    auto curve = FromJson(json);
    return curve ? std::move(*curve) : fallback;
}

}  // namespace engine
