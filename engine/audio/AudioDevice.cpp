// SDL audio in callback mode: SDL's thread asks for frames and the mixer writes them in place.
#include "engine/audio/AudioDevice.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>

#include "engine/Log.h"

namespace engine::audio {

namespace {
// 0 means no device is open: Open, Close, IsOpen and Pump all decide by it.
SDL_AudioDeviceID device = 0;
double pumpCarry = 0;  // output frames owed to the mixer, fractional part of earlier frames

void Callback(void* /*user*/, Uint8* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes, so a request of 8192 bytes is 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    AudioDevice::GetMixer().MixInto(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

Mixer& AudioDevice::GetMixer() {
    static Mixer mixer;
    return mixer;
}

bool AudioDevice::Open() {
    if (device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, playing on silently: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    SDL_AudioSpec have{};
    // The 0 for allowed changes makes SDL convert to the hardware's format, so Callback can rely
    // on stereo floats at Mixer::SampleRate.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Warning(std::string("audio: no audio device, playing on silently: ") + SDL_GetError());
        // Balances the SDL_InitSubSystem above, since Close returns early while device is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: playing through ") + (driver ? driver : "?"));
    // SDL opens devices paused; the callback starts being called only after this.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool AudioDevice::OpenForRun(bool headless) {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    // An empty variable counts as unset.
    if (headless && (!named || !*named)) {
        Log::Info("audio: headless, silent (set SDL_AUDIODRIVER=disk to record what plays)");
        return false;
    }
    return Open();
}

void AudioDevice::Close() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);  // waits for the callback to return
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::IsOpen() {
    return device != 0;
}

void AudioDevice::Pump(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (device != 0 || !(seconds > 0)) return;
    // Carrying the fraction keeps the voices from drifting behind the clock: two calls of 0.0101 s
    // are 484.8 frames each and advance 484, then 485, leaving about 0.6 owed.
    pumpCarry += static_cast<double>(seconds) * Mixer::SampleRate;
    const double whole = std::floor(pumpCarry);
    pumpCarry -= whole;
    GetMixer().Advance(static_cast<int>(whole));
}

}  // namespace engine::audio
