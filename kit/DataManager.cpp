// Loading of the configuration records, with a built-in fallback for every file that cannot be used.
#include "kit/DataManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

template <class Record>
Record DataManager::Load(std::string_view path) {
    ++assetLoads;
    // A missing or unparsable file has already been logged, with its name, by the resource store.
    auto json = engine::Resources::LoadJson(path);
    if (!json) return Record::BuiltIn();
    Record record;
    std::string error;
    if (!Record::FromJson(*json, record, error)) {
        engine::Log::Warning("config file rejected, built-in fallback in use: " + std::string(path) + ": " +
                             error);
        return Record::BuiltIn();
    }
    return record;
}

void DataManager::LoadData() {
    if (InitFlag) return;
    waterColor = Load<WaterColorSetting>("Data/Config/WaterColor");
    themeData = Load<ThemeConfig>("Data/Config/ThemeConfig");
    bottleData = Load<BottleConfig>("Data/Config/BottleConfig");
    soundData = Load<::SoundData>("Data/Config/Sound");
    unlockRoleConfig = Load<::UnlockRoleConfig>("Data/Config/RoleStage");
    maleConfig = Load<::MaleConfig>("Data/Config/Male");
    femaleConfig = Load<::FemaleConfig>("Data/Config/Female");
    InitFlag = true;
}

void DataManager::ResetForTests() {
    InitFlag = false;
    waterColor = {};
    themeData = {};
    bottleData = {};
    soundData = {};
    unlockRoleConfig = {};
    maleConfig = {};
    femaleConfig = {};
    assetLoads = 0;
}

const WaterColorSetting& DataManager::WaterColor() {
    LoadData();
    return waterColor;
}

const ThemeConfig& DataManager::ThemeData() {
    LoadData();
    return themeData;
}

const BottleConfig& DataManager::BottleData() {
    LoadData();
    return bottleData;
}

const ::SoundData& DataManager::SoundData() {
    LoadData();
    return soundData;
}

const ::UnlockRoleConfig& DataManager::UnlockRoleConfig() {
    LoadData();
    return unlockRoleConfig;
}

const ::MaleConfig& DataManager::MaleConfig() {
    LoadData();
    return maleConfig;
}

const ::FemaleConfig& DataManager::FemaleConfig() {
    LoadData();
    return femaleConfig;
}
