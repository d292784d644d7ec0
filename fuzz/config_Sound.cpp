// "Data/Config/Sound": every entry a named sound with a volume range inside 0..1, and the cached
// look-up of every type agreeing with a plain search, on the record and on a copy of it.
#include "fuzz/ConfigTarget.h"
#include "kit/SoundData.h"

GLASSWORKS_FUZZ_TARGET("config_Sound") {
    return fuzz::FuzzConfig<SoundData>(data, size, [](const SoundData& s) {
        for (const auto& clip : s.SoundClips) {
            FUZZ_CHECK(!SoundTypeName(clip.soundType).empty());
            FUZZ_CHECK(0.f <= clip.Volume.min && clip.Volume.min <= clip.Volume.max && clip.Volume.max <= 1.f);
        }
        for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the cache
            for (SoundType type : AllSoundTypes()) {
                const SoundClip* expected = nullptr;
                for (const auto& clip : s.SoundClips)
                    if (clip.soundType == type) {
                        expected = &clip;
                        break;
                    }
                FUZZ_CHECK(s.GetSoundClip(type) == expected);
            }
        }
    });
}
