// An editor-style animation curve: keys of (time, value, in and out slope) joined by cubic Hermite
// pieces, held flat at the first and last value outside its keys. Content stores curves as JSON arrays.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope (value per second) arriving at the key
    float outTangent = 0;  // slope leaving the key

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class Curve {
public:
    // No keys: evaluates to 0 everywhere.
    Curve() = default;
    // Keys are sorted by time; of two keys at the same time the later one given wins.
    explicit Curve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (smooth step) from (t0, v0) to (t1, v1).
    static Curve EaseInOut(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1.
    static Curve Constant(float t0, float t1, float v);

    // The value at time t; before the first key the first value, after the last key the last value.
    float Evaluate(float t) const;

    // Adds a key in time order (replacing a key at exactly that time); returns its index.
    int AddKey(const Keyframe& key);
    std::span<const Keyframe> Keys() const { return keys_; }
    int KeyCount() const { return static_cast<int>(keys_.size()); }
    bool Empty() const { return keys_.empty(); }

    // [{"time":0,"value":0,"inTangent":0,"outTangent":1}, ...]; inTangent/outTangent may be omitted (0).
    nlohmann::json ToJson() const;
    // Nothing (with one warning line) when the text is not an array of keys with numeric time and value.
    static std::optional<Curve> FromJson(const nlohmann::json& json);
    // As FromJson, but bad input logs and yields fallback.
    static Curve FromJsonOr(const nlohmann::json& json, const Curve& fallback);

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
