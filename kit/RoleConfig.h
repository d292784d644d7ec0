// The character's school stages and genders, the table that maps levels to stages
// ("Data/Config/RoleStage") and the character templates per stage for boys ("Data/Config/Male") and
// girls ("Data/Config/Female").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum class GenderType : int { Male = 0, Female = 1 };

enum class RoleStage : int {
    Primary_1 = 0,
    Primary_2 = 1,
    Primary_3 = 2,
    Middle_1 = 3,
    Middle_2 = 4,
    Middle_3 = 5,
    High_1 = 6,
    High_2 = 7,
    High_3 = 8,
    College_1 = 9,
    College_2 = 10,
    College_3 = 11,
};

// Every stage, youngest first.
std::span<const RoleStage> AllRoleStages();
// The name as code and the files write it ("Primary_1"); "" for a number with no name.
std::string_view RoleStageName(RoleStage stage);

// One row of the stage table.
struct StageInfo {
    RoleStage Stage = RoleStage::Primary_1;
    std::string StageName;    // display name, "Primary 1"
    int UnlockLevel = 0;      // the level whose first pass brings this stage; it is in force from the next
    bool Upgrade = false;     // reaching it moves to a new school, not just a new outfit
    std::string UpgradeText;  // typed when the stage is reached; the two characters \n mean a line break

    friend bool operator==(const StageInfo&, const StageInfo&) = default;
};

struct UnlockRoleConfig {
    std::vector<StageInfo> AllStage;  // ascending UnlockLevel, one row per stage

    // The stage in force while playing level: the last row whose UnlockLevel is below level, or the first
    // row when none is. Primary_1 for an empty table.
    RoleStage CurrentLevelStage(int level) const;
    // True, with stageInfo set to the first row whose UnlockLevel equals level; false with null otherwise.
    bool IsUpgradeLevel(int level, const StageInfo*& stageInfo) const;
    // The first row of that stage, else the first row (a default row for an empty table).
    const StageInfo& GetStage(RoleStage stage) const;

    // Field "AllStage", a non-empty list of rows with "Stage" (required; a name or its number),
    // "StageName", "UnlockLevel" (required, not negative, never below the row before), "Upgrade",
    // "UpgradeText"; each stage at most once. On failure out is unchanged and error names the field.
    static bool FromJson(const nlohmann::json& json, UnlockRoleConfig& out, std::string& error);
    // Primary_1 alone: the character never grows, but the game plays on.
    static UnlockRoleConfig BuiltIn();

    friend bool operator==(const UnlockRoleConfig&, const UnlockRoleConfig&) = default;
};

// One character template.
struct RoleConfigItem {
    RoleStage Stage = RoleStage::Primary_1;
    std::string Name;
    std::string RoleTemplate;  // object template path, "Role/Boy_Primary_1"

    friend bool operator==(const RoleConfigItem&, const RoleConfigItem&) = default;
};

struct MaleConfig {
    std::vector<RoleConfigItem> AllMale;  // a later entry for the same stage wins

    // Field "AllMale", a list of entries with "Stage" and "RoleTemplate" (both required) and "Name".
    static bool FromJson(const nlohmann::json& json, MaleConfig& out, std::string& error);
    // One entry per stage, "Role/Boy_<Stage>".
    static MaleConfig BuiltIn();

    friend bool operator==(const MaleConfig&, const MaleConfig&) = default;
};

struct FemaleConfig {
    std::vector<RoleConfigItem> AllFemale;  // a later entry for the same stage wins

    // Field "AllFemale", entries as for MaleConfig.
    static bool FromJson(const nlohmann::json& json, FemaleConfig& out, std::string& error);
    // One entry per stage, "Role/Girl_<Stage>".
    static FemaleConfig BuiltIn();

    friend bool operator==(const FemaleConfig&, const FemaleConfig&) = default;
};
