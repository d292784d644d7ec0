// The easing functions in their usual closed forms.
#include "engine/anim/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

// Turns a tween's progress into its eased progress with one switch over closed formulas, keeping
// no state between calls. NaN is replaced and the range clamped once at the top, so the formulas
// can count on a number from 0 to 1. The power eases share three helpers, and the bounce eases are
// all mirrored or halved from one curve. Names and enum values are converted through a table whose
// order has to follow the enum.
constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;

// Four parabolas of the same steepness, each moved to its own centre and lifted so that neighbours
// meet at 1. As d * d equals n, the first ends at n / (d * d) = 1, and the second starts at that
// point with 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPow(float t, int p) {
    return std::pow(t, static_cast<float>(p));
}
float OutPow(float t, int p) {
    return 1 - std::pow(1 - t, static_cast<float>(p));
}
// The factor 2^(p-1) makes the halves meet at 0.5: for p = 2 the first gives 2 * 0.25 = 0.5 and
// the second 1 - 1 / 2 = 0.5.
float InOutPow(float t, int p) {
    return t < 0.5f ? std::pow(2.f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(p)) / 2;
}

// Indexed by the enum's value in both directions, so a new enumerator needs its name at the same
// position here.
constexpr std::array<std::string_view, 32> Names = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "ByCurve",
};

}  // namespace

float EaseValue(Ease ease, float t) {
    // NaN fails both comparisons in clamp and would come out unchanged.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
        case Ease::ByCurve:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The power alone gives 2^-10, about 0.001, at 0, so the start is pinned to exactly 0.
            return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // Dips below 0 before rising: at 0.5 it gives about 0.338 - 0.425 = -0.088.
        case Ease::InBack: {
            constexpr float c1 = BackOvershoot, c3 = c1 + 1;
            return c3 * t * t * t - c1 * t * t;
        }
        case Ease::OutBack: {
            constexpr float c1 = BackOvershoot, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c2 = BackOvershoot * 1.525f;
            float u = 2 * t;
            return t < 0.5f ? (u * u * ((c2 + 1) * u - c2)) / 2
                            : ((u - 2) * (u - 2) * ((c2 + 1) * (u - 2) + c2) + 2) / 2;
        }
        case Ease::InElastic: {
            // The sine term is still slightly off 0 at the start, so the ends are returned
            // exactly.
            if (t == 0 || t == 1) return t;
            constexpr float c4 = 2 * Pi / 3;
            return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float c4 = 2 * Pi / 3;
            return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            constexpr float c5 = 2 * Pi / 4.5f;
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at half height; they meet at 0.5 because OutBounce(0)
            // is 0.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

std::string_view EaseName(Ease ease) {
    // A negative value turns into a huge index here, so one bound check covers both sides.
    auto i = static_cast<std::size_t>(ease);
    return i < Names.size() ? Names[i] : "Linear";
}

Ease EaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<Ease>(i);
    Log::Warning("ease: unknown name, using Linear");
    return Ease::Linear;
}

}  // namespace engine
