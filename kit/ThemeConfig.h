// The background themes the game ships, in tile order, with the level whose first pass unlocks each.
// Loaded from "Data/Config/ThemeConfig".
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct ThemeItem {
    int Id = 0;               // matches the theme scene and its interface background
    std::string Name;         // display name
    std::string RequireText;  // shown on the tile while the theme is locked
    int UnlockLevel = 0;      // the level whose first pass unlocks it; theme 0 uses 0, no playable level
    std::string Thumbnail;    // sprite path, e.g. "Sprites/Theme/ClassroomDesk"
    std::string RewardText;   // typed when the theme unlocks; the two characters \n mean a line break
    std::string Scene;        // template path of its 3D scene, e.g. "Theme/ClassroomDesk"
    std::string Background;   // template path of its interface background, e.g. "ThemeBG/ClassroomDesk"

    friend bool operator==(const ThemeItem&, const ThemeItem&) = default;
};

struct ThemeConfig {
    std::vector<ThemeItem> Themes;  // in the order of the shop and decor tiles

    // True when some theme unlocks at that level.
    bool HasUnlockTheme(int level) const;
    // The first theme in list order that unlocks at that level, or null.
    const ThemeItem* GetUnlockTheme(int level) const;
    // The name of the first theme with that id, or "".
    const std::string& GetThemeName(int id) const;

    // Field "Themes", a list of entries with "Id" and "UnlockLevel" (both required, not negative),
    // "Name", "RequireText", "Thumbnail", "RewardText", "Scene", "Background". Ids must be unique and theme 0
    // must exist. On failure out is unchanged and error names the field.
    static bool FromJson(const nlohmann::json& json, ThemeConfig& out, std::string& error);
    // Theme 0 alone, the free classroom desk.
    static ThemeConfig BuiltIn();
    // The stored key that marks a theme unlocked (value 1), "ThemeIsUnlock_" followed by the id.
    static std::string UnlockKey(int themeId) { return "ThemeIsUnlock_" + std::to_string(themeId); }

    friend bool operator==(const ThemeConfig&, const ThemeConfig&) = default;
};
