// The stage table's look-ups and the checked readers of the three character records.
#include "kit/RoleConfig.h"

#include <algorithm>
#include <array>

#include "kit/ConfigJson.h"

namespace {
// Number and text both come from the one enumerator token, so they cannot drift apart:
// GW_STAGE(High_1) yields {6, "High_1"}.
#define GW_STAGE(name) (ConfigEnumName{static_cast<int>(RoleStage::name), #name})
// Listed youngest first, the order AllRoleStages hands on. A stage missing here would have no name
// and no built-in template.
constexpr std::array kStageNames = {
    GW_STAGE(Primary_1), GW_STAGE(Primary_2), GW_STAGE(Primary_3), GW_STAGE(Middle_1),
    GW_STAGE(Middle_2),  GW_STAGE(Middle_3),  GW_STAGE(High_1),    GW_STAGE(High_2),
    GW_STAGE(High_3),    GW_STAGE(College_1), GW_STAGE(College_2), GW_STAGE(College_3),
};
#undef GW_STAGE

// Built from kStageNames at compile time so the two lists keep one order; its static storage keeps
// the span from AllRoleStages valid.
constexpr auto kStages = [] {
    std::array<RoleStage, kStageNames.size()> stages{};
    for (std::size_t i = 0; i < kStageNames.size(); ++i)
        stages[i] = static_cast<RoleStage>(kStageNames[i].value);
    return stages;
}();

// Shared by both genders, which differ only in listKey. Entries collect in a local list and move
// to out only once the reader is content, so a failure leaves out untouched.
bool ReadTemplates(const nlohmann::json& json, const char* listKey, std::vector<RoleConfigItem>& out,
                   std::string& error) {
    std::vector<RoleConfigItem> read;
    ConfigReader r(json, "");
    r.List(listKey, read, [](ConfigReader& e, RoleConfigItem& item) {
        e.Enum("Stage", item.Stage, kStageNames, ConfigReader::Required);
        e.String("Name", item.Name);
        e.String("RoleTemplate", item.RoleTemplate, ConfigReader::Required);
    });
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

// Only the display name trades underscores for spaces; the path keeps them. For "Role/Boy_" and
// "Boy ", Primary_1 gives the name "Boy Primary 1" and the path "Role/Boy_Primary_1".
std::vector<RoleConfigItem> TemplatesByConvention(std::string_view prefix, std::string_view namePrefix) {
    std::vector<RoleConfigItem> items;
    for (RoleStage s : kStages) {
        std::string stage(RoleStageName(s));
        std::string name = std::string(namePrefix) + stage;
        std::replace(name.begin(), name.end(), '_', ' ');
        items.push_back({s, std::move(name), std::string(prefix) + stage});
    }
    return items;
}
}  // namespace

std::span<const RoleStage> AllRoleStages() {
    return kStages;
}

std::string_view RoleStageName(RoleStage stage) {
    for (const auto& n : kStageNames) {
        if (n.value == static_cast<int>(stage)) return n.name;
    }
    return {};
}

// The comparison is strict, so the level that unlocks a stage is still played in the one before.
// With rows at 0, 5 and 10, level 5 gives the first row's stage and level 6 the second's.
RoleStage UnlockRoleConfig::CurrentLevelStage(int level) const {
    if (AllStage.empty()) return RoleStage::Primary_1;
    RoleStage answer = AllStage.front().Stage;
    for (const auto& row : AllStage) {
        if (row.UnlockLevel >= level) break;
        answer = row.Stage;
    }
    return answer;
}

// stageInfo points into AllStage, so it is good only while the table stays unchanged. If two rows
// share level 5, this reports the first, while CurrentLevelStage(6) settles on the second.
bool UnlockRoleConfig::IsUpgradeLevel(int level, const StageInfo*& stageInfo) const {
    for (const auto& row : AllStage) {
        if (row.UnlockLevel == level) {
            stageInfo = &row;
            return true;
        }
    }
    stageInfo = nullptr;
    return false;
}

// The fallback row is static because the caller receives a reference that must outlive the call.
const StageInfo& UnlockRoleConfig::GetStage(RoleStage stage) const {
    static const StageInfo none;
    for (const auto& row : AllStage) {
        if (row.Stage == stage) return row;
    }
    return AllStage.empty() ? none : AllStage.front();
}

bool UnlockRoleConfig::FromJson(const nlohmann::json& json, UnlockRoleConfig& out, std::string& error) {
    UnlockRoleConfig read;
    ConfigReader r(json, "");
    r.List("AllStage", read.AllStage, [](ConfigReader& e, StageInfo& row) {
        e.Enum("Stage", row.Stage, kStageNames, ConfigReader::Required);
        e.String("StageName", row.StageName);
        e.Int("UnlockLevel", row.UnlockLevel, ConfigReader::Required, 0);
        e.Bool("Upgrade", row.Upgrade);
        e.String("UpgradeText", row.UpgradeText);
    });
    // The level-to-stage walk stops at the first row beyond the level, so a row out of order would hide
    // every later stage; a second row of a stage could never be reached by its look-up.
    if (r.Ok() && read.AllStage.empty()) r.Fail("AllStage", "needs at least one stage");
    // Indexed by the stage's own number, which works because the stages run from 0 to 11 without
    // gaps.
    std::array<bool, kStageNames.size()> seen{};
    // Testing r.Ok() on each pass ends the walk after the first bad row.
    for (std::size_t i = 0; r.Ok() && i < read.AllStage.size(); ++i) {
        const auto& row = read.AllStage[i];
        std::string at = ConfigReader::ItemPath("AllStage", i);
        auto& wasSeen = seen[static_cast<std::size_t>(row.Stage)];
        if (wasSeen) r.Fail(at + ".Stage", std::string(RoleStageName(row.Stage)) + " is listed twice");
        wasSeen = true;
        // Equal levels pass: 0, 5, 5 is accepted, while 0, 5, 4 fails at the third row.
        if (i > 0 && row.UnlockLevel < read.AllStage[i - 1].UnlockLevel) {
            r.Fail(at + ".UnlockLevel", std::to_string(row.UnlockLevel) + " is below the row before (" +
                                            std::to_string(read.AllStage[i - 1].UnlockLevel) + ")");
        }
    }
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

// With this single row CurrentLevelStage answers Primary_1 for every level, and IsUpgradeLevel
// matches level 0 alone.
UnlockRoleConfig UnlockRoleConfig::BuiltIn() {
    UnlockRoleConfig c;
    c.AllStage.push_back({RoleStage::Primary_1, "Primary 1", 0, false, ""});
    return c;
}

bool MaleConfig::FromJson(const nlohmann::json& json, MaleConfig& out, std::string& error) {
    return ReadTemplates(json, "AllMale", out.AllMale, error);
}

MaleConfig MaleConfig::BuiltIn() {
    return {TemplatesByConvention("Role/Boy_", "Boy ")};
}

bool FemaleConfig::FromJson(const nlohmann::json& json, FemaleConfig& out, std::string& error) {
    return ReadTemplates(json, "AllFemale", out.AllFemale, error);
}

// Walks the same stage list as the boys' table, so both genders have an entry for every stage.
FemaleConfig FemaleConfig::BuiltIn() {
    return {TemplatesByConvention("Role/Girl_", "Girl ")};
}
