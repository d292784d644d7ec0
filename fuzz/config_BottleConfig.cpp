// "Data/Config/BottleConfig": unique skins with skin 0 among them, and look-ups of any id that give
// that skin's template or the first skin's.
#include <set>

#include "fuzz/ConfigTarget.h"
#include "kit/BottleConfig.h"

GLASSWORKS_FUZZ_TARGET("config_BottleConfig") {
    return fuzz::FuzzConfig<BottleConfig>(data, size, [](const BottleConfig& c) {
        FUZZ_CHECK(!c.BottleItems.empty());
        std::set<int> ids;
        for (const auto& b : c.BottleItems) {
            FUZZ_CHECK(b.Id >= 0);
            FUZZ_CHECK_MSG(ids.insert(b.Id).second, "two skins share an id");
            FUZZ_CHECK(c.GetTemplate(b.Id) == b.Template && c.GetBottleName(b.Id) == b.Name);
        }
        FUZZ_CHECK_MSG(ids.count(0) == 1, "skin 0 is missing");
        FUZZ_CHECK(c.GetTemplate(-1) == c.BottleItems.front().Template);
        FUZZ_CHECK(c.AllBottleUnlock([](int) { return true; }));
    });
}
