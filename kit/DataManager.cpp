// Loading of the configuration records, with a built-in fallback for every file that cannot be used.
#include "kit/DataManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

// Works for any record type that offers a static BuiltIn() and FromJson(json, record, error). The
// result is all or nothing: a record that FromJson rejects midway is dropped whole, never mixed
// with fallback values.
template <class Record>
Record DataManager::Load(std::string_view path) {
    // Counted before the read, so missing and rejected files count too; one full LoadData adds
    // seven.
    ++assetLoads_;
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
    if (initFlag_) return;
    waterColor_ = Load<WaterColorSetting>("Data/Config/WaterColor");
    themeData_ = Load<ThemeConfig>("Data/Config/ThemeConfig");
    bottleData_ = Load<BottleConfig>("Data/Config/BottleConfig");
    // The leading :: is needed because the accessor functions of the same name hide the record
    // types inside this class.
    soundData_ = Load<::SoundData>("Data/Config/Sound");
    unlockRoleConfig_ = Load<::UnlockRoleConfig>("Data/Config/RoleStage");
    maleConfig_ = Load<::MaleConfig>("Data/Config/Male");
    femaleConfig_ = Load<::FemaleConfig>("Data/Config/Female");
    // Set last, and also when some records are fallbacks, so a bad file is not tried again on the
    // next access.
    initFlag_ = true;
}

void DataManager::ResetForTests() {
    initFlag_ = false;
    // References handed out earlier stay valid, as the records are static, but now show
    // default-constructed values, not the built-in ones.
    waterColor_ = {};
    themeData_ = {};
    bottleData_ = {};
    soundData_ = {};
    unlockRoleConfig_ = {};
    maleConfig_ = {};
    femaleConfig_ = {};
    assetLoads_ = 0;
}

const WaterColorSetting& DataManager::WaterColor() {
    LoadData();
    return waterColor_;
}

const ThemeConfig& DataManager::ThemeData() {
    LoadData();
    return themeData_;
}

const BottleConfig& DataManager::BottleData() {
    LoadData();
    return bottleData_;
}

const ::SoundData& DataManager::SoundData() {
    LoadData();
    return soundData_;
}

const ::UnlockRoleConfig& DataManager::UnlockRoleConfig() {
    LoadData();
    return unlockRoleConfig_;
}

const ::MaleConfig& DataManager::MaleConfig() {
    LoadData();
    return maleConfig_;
}

const ::FemaleConfig& DataManager::FemaleConfig() {
    LoadData();
    return femaleConfig_;
}
