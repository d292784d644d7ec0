// The sound table, its cached look-up and its checked reader.
#include "kit/SoundData.h"

#include <array>

#include "engine/Log.h"
#include "kit/ConfigJson.h"

namespace {
// Ties sound numbers to names in one table, from which the type list, the number-to-name search
// and the reader's enum check all draw. FromJson fills a fresh record and hands it over only when
// every check passed; GetSoundClip then finds entries by type through a cache kept in the record.
// An enum value without a row here is left out of AllSoundTypes and has an empty name.
#define GW_SOUND(name) (ConfigEnumName{static_cast<int>(SoundType::name), #name})
constexpr std::array kSoundNames = {
    GW_SOUND(PourWater_Short),   GW_SOUND(PourWater_Medium),
    GW_SOUND(PourWater_Long),    GW_SOUND(PourWater_SpeedUp),
    GW_SOUND(WaterBubble),       GW_SOUND(WaterSmoke),
    GW_SOUND(WaterSmoke_Last),   GW_SOUND(Retract_ButterFly),
    GW_SOUND(Shuffle_Whirlpool), GW_SOUND(AddBottle_Smoke),
    GW_SOUND(GameWin),           GW_SOUND(ProgressUp),
    GW_SOUND(ProgressFill),      GW_SOUND(ButtonShow),
    GW_SOUND(SpotLight),         GW_SOUND(ButtonClick),
    GW_SOUND(ChestOpen),         GW_SOUND(CollectMoney),
    GW_SOUND(ChangeDecor),       GW_SOUND(ItemUnlock),
    GW_SOUND(OpError),           GW_SOUND(WaveUp),
    GW_SOUND(WaveDown),          GW_SOUND(BGM_Menu),
    GW_SOUND(BGM_Game),
};
#undef GW_SOUND

// Follows the row order above, so rows must stay in ascending number for AllSoundTypes to be in
// numbering order.
constexpr auto kSoundTypes = [] {
    std::array<SoundType, kSoundNames.size()> types{};
    for (std::size_t i = 0; i < kSoundNames.size(); ++i)
        types[i] = static_cast<SoundType>(kSoundNames[i].value);
    return types;
}();
}  // namespace

std::span<const SoundType> AllSoundTypes() {
    return kSoundTypes;
}

std::string_view SoundTypeName(SoundType type) {
    for (const auto& n : kSoundNames) {
        if (n.value == static_cast<int>(type)) return n.name;
    }
    return {};
}

const SoundClip* SoundData::GetSoundClip(SoundType soundType) const {
    if (auto it = cacheClipDic.find(soundType); it != cacheClipDic.end()) return &SoundClips[it->second];
    for (std::size_t i = 0; i < SoundClips.size(); ++i) {
        if (SoundClips[i].soundType == soundType) {
            // If the first ChestOpen entry sits at position 2, later calls return SoundClips[2]
            // without a scan. Misses are not remembered, so they scan the list again.
            cacheClipDic.emplace(soundType, i);
            return &SoundClips[i];
        }
    }
    engine::Log::Warning("没有对应的 sound clip");
    return nullptr;
}

bool SoundData::FromJson(const nlohmann::json& json, SoundData& out, std::string& error) {
    SoundData read;
    ConfigReader r(json, "");
    r.List("SoundClips", read.SoundClips, [](ConfigReader& e, SoundClip& c) {
        e.Enum("soundType", c.soundType, kSoundNames, ConfigReader::Required);
        e.StringList("clips", c.clips);
        e.Object("Volume", [&c](ConfigReader& v) {
            v.Float("min", c.Volume.min, ConfigReader::Required, 0, 1);
            v.Float("max", c.Volume.max, ConfigReader::Required, 0, 1);
            // Equal ends pass: 0.5 and 0.5 give a fixed volume, while 0.8 and 0.5 fail at max.
            if (v.Ok() && c.Volume.min > c.Volume.max) v.Fail("max", "is below min");
        });
    });
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    // Moves the still empty cache along with the entries, so positions found in the old list do
    // not survive a reload.
    out = std::move(read);
    return true;
}

SoundData SoundData::BuiltIn() {
    return {};
}
