// What each water colour code looks like: a body colour for the layers and a surface colour for the
// wobbling top, as the liquid shader takes them. Loaded from "Data/Config/WaterColor".
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Color.h"

struct WaterColorSetting {
    // Colour codes run from 1 to ColorCount; a file must give at least this many of each list.
    static constexpr int ColorCount = 12;

    std::vector<engine::Color> WaterColors;    // body colour of code c at index c - 1
    std::vector<engine::Color> SurfaceColors;  // surface colour of code c at index c - 1

    // Body colour of a colour code (1..12). A code outside the list takes the nearest end of it, and an
    // empty list gives grey, so a bad code never reads past the list.
    engine::Color GetWaterColor(int type) const;
    // Surface colour of a colour code; 13 and above give the last entry, 0 and below the first.
    engine::Color GetSurfaceColor(int type) const;
    // Authoring aid, never used at run time: every surface colour keeps its own hue and takes saturation
    // 0.546 and value 0.827.
    void SetSurfaceColor();

    // Fields "WaterColors" and "SurfaceColors", each a list of "#RRGGBB" texts. On failure out is
    // unchanged and error names the field.
    static bool FromJson(const nlohmann::json& json, WaterColorSetting& out, std::string& error);
    // A copy of the shipped colours, for when the file cannot be used.
    static WaterColorSetting BuiltIn();

    friend bool operator==(const WaterColorSetting&, const WaterColorSetting&) = default;
};
