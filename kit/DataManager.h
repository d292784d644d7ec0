// The game's seven configuration records, loaded together on the first access of any of them and then
// shared read-only for the whole run.
#pragma once

#include <string_view>

#include "kit/BottleConfig.h"
#include "kit/RoleConfig.h"
#include "kit/SoundData.h"
#include "kit/ThemeConfig.h"
#include "kit/WaterColorSetting.h"

class DataManager {
public:
    // Each loads all seven records first if that has not happened yet. A file that is missing or
    // unusable leaves its record at the built-in fallback, after one log line naming the file.
    static const WaterColorSetting& WaterColor();
    static const ThemeConfig& ThemeData();
    static const BottleConfig& BottleData();
    static const ::SoundData& SoundData();
    static const ::UnlockRoleConfig& UnlockRoleConfig();
    static const ::MaleConfig& MaleConfig();
    static const ::FemaleConfig& FemaleConfig();

    // Loads "Data/Config/WaterColor", "ThemeConfig", "BottleConfig", "Sound", "RoleStage", "Male" and
    // "Female", in that order, once per run; later calls return at once.
    static void LoadData();

    // Tests only: forget what was loaded, so that the next access loads again.
    static void ResetForTests();
    // Tests only: how many configuration files were read since the start or the last ResetForTests.
    static int AssetLoadCount() { return assetLoads_; }

private:
    template <class Record>
    static Record Load(std::string_view path);

    static inline bool initFlag_ = false;
    static inline WaterColorSetting waterColor_;
    static inline ThemeConfig themeData_;
    static inline BottleConfig bottleData_;
    static inline ::SoundData soundData_;
    static inline ::UnlockRoleConfig unlockRoleConfig_;
    static inline ::MaleConfig maleConfig_;
    static inline ::FemaleConfig femaleConfig_;
    static inline int assetLoads_ = 0;
};
