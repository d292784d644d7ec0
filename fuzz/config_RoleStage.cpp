// "Data/Config/RoleStage": a non-empty table of named stages, each once, in ascending unlock order,
// and look-ups for any level that land on a row of it.
#include <set>

#include "fuzz/ConfigTarget.h"
#include "kit/RoleConfig.h"

namespace {
bool InTable(const UnlockRoleConfig& c, RoleStage stage) {
    for (const auto& row : c.AllStage)
        if (row.Stage == stage) return true;
    return false;
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("config_RoleStage") {
    return fuzz::FuzzConfig<UnlockRoleConfig>(data, size, [](const UnlockRoleConfig& c) {
        FUZZ_CHECK(!c.AllStage.empty());
        std::set<RoleStage> seen;
        for (std::size_t i = 0; i < c.AllStage.size(); ++i) {
            const StageInfo& row = c.AllStage[i];
            FUZZ_CHECK(!RoleStageName(row.Stage).empty());
            FUZZ_CHECK_MSG(seen.insert(row.Stage).second, "a stage is listed twice");
            FUZZ_CHECK(row.UnlockLevel >= 0);
            if (i > 0) FUZZ_CHECK(row.UnlockLevel >= c.AllStage[i - 1].UnlockLevel);
            const StageInfo* upgrade = nullptr;
            FUZZ_CHECK(c.IsUpgradeLevel(row.UnlockLevel, upgrade) && upgrade &&
                       upgrade->UnlockLevel == row.UnlockLevel);
            FUZZ_CHECK(c.GetStage(row.Stage).Stage == row.Stage);
            for (int level : {row.UnlockLevel - 1, row.UnlockLevel, row.UnlockLevel + 1})
                FUZZ_CHECK(InTable(c, c.CurrentLevelStage(level)));
        }
    });
}
