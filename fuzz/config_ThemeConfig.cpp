// "Data/Config/ThemeConfig": unique themes with theme 0 among them, unlock levels not negative, and
// the unlock look-up finding the first theme of each level.
#include <set>

#include "fuzz/ConfigTarget.h"
#include "kit/ThemeConfig.h"

GLASSWORKS_FUZZ_TARGET("config_ThemeConfig") {
    return fuzz::FuzzConfig<ThemeConfig>(data, size, [](const ThemeConfig& c) {
        std::set<int> ids;
        for (const auto& t : c.Themes) {
            FUZZ_CHECK(t.Id >= 0 && t.UnlockLevel >= 0);
            FUZZ_CHECK_MSG(ids.insert(t.Id).second, "two themes share an id");
            const ThemeItem* first = c.GetUnlockTheme(t.UnlockLevel);
            FUZZ_CHECK(first && first->UnlockLevel == t.UnlockLevel && c.HasUnlockTheme(t.UnlockLevel));
        }
        FUZZ_CHECK_MSG(ids.count(0) == 1, "theme 0 is missing");
        FUZZ_CHECK(c.GetUnlockTheme(-1) == nullptr);
    });
}
