// The one mixer of the process and the SDL output that pulls it. Without a device (tests, a headless
// run, a machine with no sound) the mixer is moved on by the game's frames instead: voices still
// start, end and loop on time, and nothing is heard.
#pragma once

#include "engine/audio/Mixer.h"

namespace engine::audio {

class AudioDevice {
public:
    static Mixer& GetMixer();

    // Opens SDL's default output (48 kHz stereo float; SDL converts for the hardware), with the
    // driver SDL_AUDIODRIVER names. False with one warning when there is none; the game plays on.
    static bool Open();
    // A run's choice: headless and no SDL_AUDIODRIVER set opens nothing (silent, and the mixer keeps
    // the game's clock so a run is the same on every machine); otherwise Open().
    static bool OpenForRun(bool headless);
    static void Close();
    static bool IsOpen();

    // Called once a frame with the frame's real seconds: while no device pulls the mixer, moves its
    // voices on by that long. Does nothing while a device is open.
    static void Pump(float seconds);
};

}  // namespace engine::audio
