// The bottle skins the game ships, in display order: names, shop pictures and the bottle template of
// each. Loaded from "Data/Config/BottleConfig".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct BottleItem {
    int Id = 0;            // skin id; 0 is the free default skin
    std::string Name;      // reported to analytics
    std::string ShowSpr1;  // sprite paths for the shop and decor tiles
    std::string ShowSpr2;
    std::string BG;
    std::string Template;  // path of the bottle object template in this skin, e.g. "Bottle/ClassicFlask"

    friend bool operator==(const BottleItem&, const BottleItem&) = default;
};

struct BottleConfig {
    std::vector<BottleItem> BottleItems;  // in display order

    // True when isUnlock(id) holds for every skin; true for an empty list. Ownership lives in the stored
    // settings, which the caller reads (the bottle factory's IsUnlock).
    bool AllBottleUnlock(const std::function<bool(int id)>& isUnlock) const;
    // The template of the first skin with that id, else the first skin's, else "".
    const std::string& GetTemplate(int id) const;
    // The name of the first skin with that id, or "".
    const std::string& GetBottleName(int id) const;

    // Field "BottleItems", a list of entries with "Id" (required, not negative), "Template" (required),
    // "Name", "ShowSpr1", "ShowSpr2", "BG". Ids must be unique and skin 0 must exist. On failure out is
    // unchanged and error names the field.
    static bool FromJson(const nlohmann::json& json, BottleConfig& out, std::string& error);
    // Skin 0 alone, the classic flask.
    static BottleConfig BuiltIn();

    friend bool operator==(const BottleConfig&, const BottleConfig&) = default;
};
