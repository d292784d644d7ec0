// Building the template list and handing out characters by stage and gender.
#include "meta/RoleFactory.h"

#include <string>

#include "engine/Log.h"
#include "kit/DataManager.h"
#include "meta/GenderController.h"
#include "progress/LevelController.h"

void RoleFactory::OnAwake() {
    Pools::OnAwake();
    BuildTemplates(MaleSource ? *MaleSource : DataManager::MaleConfig(),
                   FemaleSource ? *FemaleSource : DataManager::FemaleConfig());
}

void RoleFactory::BuildTemplates(const MaleConfig& male, const FemaleConfig& female) {
    InstanceTemplates.clear();
    maleStageToIndex.clear();
    femaleStageToIndex.clear();
    int index = 0;
    for (const RoleConfigItem& item : male.AllMale) {
        InstanceTemplates.push_back(item.RoleTemplate);
        maleStageToIndex[item.Stage] = index++;
    }
    for (const RoleConfigItem& item : female.AllFemale) {
        InstanceTemplates.push_back(item.RoleTemplate);
        femaleStageToIndex[item.Stage] = index++;
    }
}

int RoleFactory::IndexOf(RoleStage stage, GenderType gender) const {
    const auto& map = gender != GenderType::Male ? femaleStageToIndex : maleStageToIndex;
    auto it = map.find(stage);
    return it == map.end() ? -1 : it->second;
}

Role* RoleFactory::NewRole() {
    return NewRole(DataManager::UnlockRoleConfig().CurrentLevelStage(LevelController::LevelNum()));
}

Role* RoleFactory::NewRole(RoleStage stage) {
    return NewRole(stage, GenderController::SelectedGender());
}

Role* RoleFactory::NewRole(RoleStage stage, GenderType gender) {
    int index = IndexOf(stage, gender);
    if (index < 0) {
        // A record that misses a stage is a configuration error, but the level must still have its
        // character: the youngest of the same gender, else whatever comes first.
        engine::Log::Warning("no character for stage " + std::string(RoleStageName(stage)) +
                             ", using another");
        const auto& map = gender != GenderType::Male ? femaleStageToIndex : maleStageToIndex;
        index = map.empty() ? 0 : map.begin()->second;
    }
    Role* role = NewRole(index);
    if (!role && index != 0) role = NewRole(0);
    return role;
}

Role* RoleFactory::NewRole(int type) {
    return CreatePoolInstanceType(type);
}
