// Which clips and volumes belong to each sound of the game. Loaded from "Data/Config/Sound".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The numbers are the ones the sound file may store; the gaps are part of the numbering.
enum class SoundType : int {
    PourWater_Short = 0,
    PourWater_Medium = 1,
    PourWater_Long = 2,
    PourWater_SpeedUp = 3,
    WaterBubble = 4,
    WaterSmoke = 5,
    WaterSmoke_Last = 6,
    Retract_ButterFly = 7,
    Shuffle_Whirlpool = 8,
    AddBottle_Smoke = 9,
    GameWin = 10,
    ProgressUp = 11,
    ProgressFill = 12,
    ButtonShow = 13,
    SpotLight = 14,
    ButtonClick = 15,
    ChestOpen = 16,
    CollectMoney = 17,
    ChangeDecor = 18,
    ItemUnlock = 19,
    OpError = 20,
    WaveUp = 21,
    WaveDown = 22,
    BGM_Menu = 100,
    BGM_Game = 101,
};

// Every sound type, in numbering order.
std::span<const SoundType> AllSoundTypes();
// The name as code and the sound file write it ("PourWater_Short"); "" for a number with no name.
std::string_view SoundTypeName(SoundType type);

// A volume range; a volume is drawn per play as min + (max - min) times a uniform number in 0..1.
struct VolumeRange {
    float min = 1;  // 0..1
    float max = 1;  // min..1

    friend bool operator==(const VolumeRange&, const VolumeRange&) = default;
};

struct SoundClip {
    SoundType soundType = SoundType::PourWater_Short;
    std::vector<std::string> clips;  // clip paths ("Sounds/PourWater_Short"); one is picked per play
    VolumeRange Volume;

    friend bool operator==(const SoundClip&, const SoundClip&) = default;
};

struct SoundData {
    std::vector<SoundClip> SoundClips;
    // Filled by look-ups: the position in SoundClips of each type found so far. Positions, not pointers,
    // so that a copy of the record never points into another copy.
    mutable std::unordered_map<SoundType, std::size_t> cacheClipDic;

    // The first entry of that type, remembered after the first success; null, logged on every request,
    // when there is none.
    const SoundClip* GetSoundClip(SoundType soundType) const;

    // Field "SoundClips", a list of entries with "soundType" (required; a name or its number), "clips"
    // (list of clip paths) and "Volume" ({"min", "max"}, 0 <= min <= max <= 1). On failure out is
    // unchanged and error names the field.
    static bool FromJson(const nlohmann::json& json, SoundData& out, std::string& error);
    // No sounds at all: the game plays on silently.
    static SoundData BuiltIn();

    // The authored entries only; what the cache remembers is no part of the content.
    friend bool operator==(const SoundData& a, const SoundData& b) { return a.SoundClips == b.SoundClips; }
};
