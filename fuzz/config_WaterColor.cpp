// "Data/Config/WaterColor": at least one body and one surface colour for every colour code, and
// look-ups that stay inside the lists for any code.
#include <cmath>

#include "fuzz/ConfigTarget.h"
#include "kit/WaterColorSetting.h"

namespace {
bool InRange(const engine::Color& c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.f && v <= 1.f)) return false;
    return true;
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("config_WaterColor") {
    return fuzz::FuzzConfig<WaterColorSetting>(data, size, [](const WaterColorSetting& s) {
        FUZZ_CHECK(s.WaterColors.size() >= WaterColorSetting::ColorCount);
        FUZZ_CHECK(s.SurfaceColors.size() >= WaterColorSetting::ColorCount);
        for (int code = -1; code <= WaterColorSetting::ColorCount + 2; ++code) {
            FUZZ_CHECK(InRange(s.GetWaterColor(code)));
            FUZZ_CHECK(InRange(s.GetSurfaceColor(code)));
        }
    });
}
