// The standard easing functions, mapping a tween's progress 0..1 to its eased progress (0 at 0 and 1 at
// 1, possibly overshooting between for Back and Elastic).
#pragma once

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    ByCurve,  // the tween's own curve decides (Tween::SetEase(const Curve&))
};

// Eased progress for t in 0..1 (t is clamped). ByCurve gives t unchanged: the curve is the tween's.
float EaseValue(Ease ease, float t);
// The enumerator's name ("OutBounce"), for content and log lines.
std::string_view EaseName(Ease ease);
// The ease with that name; Linear (with a warning) for any other text.
Ease EaseFromName(std::string_view name);

}  // namespace engine
