// The game's own sounds, synthesized in code when audio starts and registered as clips by path
// ("Sounds/PourWater_Short"), the paths the sound table names. The same every run: the noise they use
// comes from fixed seeds, never from the game's random generator.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "kit/SoundData.h"

class GameSounds {
public:
    GameSounds() = delete;

    // Makes and registers every clip not registered yet (so once per process). Returns the
    // milliseconds the synthesis took (0 when there was nothing to make).
    static double RegisterAll();
    // A fresh synthesis of that type's clip (null for a number with no sound).
    static std::shared_ptr<engine::audio::AudioClip> Make(SoundType type);
    // "Sounds/<Name>".
    static std::string Path(SoundType type);

    // The clip lengths of the pours, matched to the bottle's pour times (seconds).
    static constexpr float ShortPourSeconds = 0.6f;
    static constexpr float MediumPourSeconds = 1.2f;
    static constexpr float LongPourSeconds = 1.5f;
};
