// The water colour table, its look-ups and its checked reader.
#include "kit/WaterColorSetting.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/ConfigJson.h"

namespace {
// Kept in step with assets/Data/Config/WaterColor.json: red, orange, yellow, lime, dark green, cyan,
// blue, navy, purple, pink, brown, grey. Picked to stay apart for colour-blind players too, mostly by
// giving neighbours that a red-green weakness merges different lightness.
constexpr std::array<const char*, WaterColorSetting::ColorCount> kBodyHex = {
    "#E8302A", "#F57C00", "#FFE135", "#93D92B", "#12633A", "#2CD3E8",
    "#3A78F0", "#161A66", "#9638D2", "#F27BC0", "#74401C", "#A3A3A3"};
// A lighter tint of each body colour with the same hue and a touch more chroma.
constexpr std::array<const char*, WaterColorSetting::ColorCount> kSurfaceHex = {
    "#FE5746", "#FD8A29", "#FFE99C", "#B0FD40", "#2F8254", "#68EBFF",
    "#638DFE", "#38338B", "#BC54FE", "#FE90CE", "#985B33", "#C4C4C4"};

engine::Color Pick(const std::vector<engine::Color>& list, int type) {
    if (list.empty()) return {0.5f, 0.5f, 0.5f, 1.f};
    int index = std::clamp(type - 1, 0, static_cast<int>(list.size()) - 1);
    return list[static_cast<std::size_t>(index)];
}

float Hue(const engine::Color& c) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float d = max - min;
    if (d <= 0) return 0;
    float h;
    if (max == c.r)
        h = std::fmod((c.g - c.b) / d, 6.f);
    else if (max == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6;
    return h < 0 ? h + 1 : h;
}

engine::Color FromHsv(float h, float s, float v, float a) {
    float i = std::floor(h * 6);
    float f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}
}  // namespace

engine::Color WaterColorSetting::GetWaterColor(int type) const {
    return Pick(WaterColors, type);
}

engine::Color WaterColorSetting::GetSurfaceColor(int type) const {
    return Pick(SurfaceColors, type);
}

void WaterColorSetting::SetSurfaceColor() {
    for (auto& c : SurfaceColors) c = FromHsv(Hue(c), 0.546f, 0.827f, c.a);
}

bool WaterColorSetting::FromJson(const nlohmann::json& json, WaterColorSetting& out, std::string& error) {
    WaterColorSetting read;
    ConfigReader r(json, "");
    r.ColorList("WaterColors", read.WaterColors, ConfigReader::Required, ColorCount);
    r.ColorList("SurfaceColors", read.SurfaceColors, ConfigReader::Required, ColorCount);
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

WaterColorSetting WaterColorSetting::BuiltIn() {
    WaterColorSetting s;
    for (const char* hex : kBodyHex) s.WaterColors.push_back(*engine::Color::FromHex(hex));
    for (const char* hex : kSurfaceHex) s.SurfaceColors.push_back(*engine::Color::FromHex(hex));
    return s;
}
