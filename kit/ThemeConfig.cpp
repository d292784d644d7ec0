// The theme list, its look-ups and its checked reader.
#include "kit/ThemeConfig.h"

#include <unordered_set>

#include "kit/ConfigJson.h"

// Answers theme questions by walking the list from the front, so the first match wins and list
// order matters. FromJson reads into a separate record, checks single fields first and rules
// between entries after, and replaces the caller's record only when both passed.
bool ThemeConfig::HasUnlockTheme(int level) const {
    return GetUnlockTheme(level) != nullptr;
}

const ThemeItem* ThemeConfig::GetUnlockTheme(int level) const {
    for (const auto& t : Themes) {
        if (t.UnlockLevel == level) return &t;
    }
    return nullptr;
}

const std::string& ThemeConfig::GetThemeName(int id) const {
    // The method returns a reference, so the empty name for an unknown id must outlive the call.
    static const std::string none;
    for (const auto& t : Themes) {
        if (t.Id == id) return t.Name;
    }
    return none;
}

bool ThemeConfig::FromJson(const nlohmann::json& json, ThemeConfig& out, std::string& error) {
    ThemeConfig read;
    ConfigReader r(json, "");
    r.List("Themes", read.Themes, [](ConfigReader& e, ThemeItem& t) {
        e.Int("Id", t.Id, ConfigReader::Required, 0);
        e.String("Name", t.Name);
        e.String("RequireText", t.RequireText);
        e.Int("UnlockLevel", t.UnlockLevel, ConfigReader::Required, 0);
        e.String("Thumbnail", t.Thumbnail);
        e.String("RewardText", t.RewardText);
        e.String("Scene", t.Scene);
        e.String("Background", t.Background);
    });
    // Ids are compared only once every entry was read without error.
    if (r.Ok()) {
        std::unordered_set<int> seen;
        for (std::size_t i = 0; i < read.Themes.size(); ++i) {
            int id = read.Themes[i].Id;
            // The insert reports false for an id already seen: with ids 0, 3, 3 the entry at index
            // 2 fails and the loop stops there.
            if (!seen.insert(id).second) {
                r.Fail(ConfigReader::ItemPath("Themes", i) + ".Id",
                       "theme " + std::to_string(id) + " is listed twice");
                break;
            }
        }
        // Theme 0 is what a fresh install shows; without it nothing would be on screen.
        if (r.Ok() && !seen.contains(0)) r.Fail("Themes", "theme 0 is missing");
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

ThemeConfig ThemeConfig::BuiltIn() {
    ThemeConfig c;
    // Values follow the member order of ThemeItem; the two empty texts are RequireText and
    // RewardText. Reordering those members would shift the strings without a compile error.
    c.Themes.push_back({0, "Classroom Desk", "", 0, "Sprites/Theme/ClassroomDesk", "", "Theme/ClassroomDesk",
                        "ThemeBG/ClassroomDesk"});
    return c;
}
