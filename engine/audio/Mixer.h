// Our own mixer: a fixed set of voices (clip, volume, pitch by resampling, loop) summed into
// interleaved stereo float frames. The device's thread pulls it through MixInto; tests call MixInto
// directly. Every call is safe from either thread, and mixing allocates nothing.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

class Mixer {
public:
    static constexpr int SampleRate = 48000;  // output frames per second
    static constexpr int MaxVoices = 64;
    static constexpr float MinPitch = 0.05f, MaxPitch = 8.f;
    // Frames over which a volume change glides, so that a fade step never clicks.
    static constexpr int VolumeRampFrames = 240;

    using VoiceId = int;  // a slot, -1 for none

    // Reserves a silent voice for one owner; -1 when all are taken.
    VoiceId Acquire();
    // Stops the voice and gives its slot back.
    void Release(VoiceId id);

    // Starts clip from its beginning at pitch 1. volume 0..1 (clamped). A null or empty clip plays
    // nothing.
    void Play(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    // 1 is the clip's own speed and pitch; clamped to MinPitch..MaxPitch, a non-number reads as 1.
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);

    bool IsPlaying(VoiceId id) const;
    float Volume(VoiceId id) const;
    float Pitch(VoiceId id) const;
    bool IsLoop(VoiceId id) const;
    // Seconds into the clip, at the clip's own speed.
    double Position(VoiceId id) const;
    int PlayingCount() const;

    // Scales everything mixed; 0..1.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Overwrites frames stereo frames (2 * frames floats, left then right) with the sum of the
    // playing voices, each clamped to -1..1; finished voices stop.
    void MixInto(float* stereo, int frames);
    // Moves every playing voice on by frames without producing sound (no device is listening).
    void Advance(int frames);

    // Everything stopped and released (a new run, tests).
    void Reset();

private:
    struct Voice {
        bool used = false;
        bool playing = false;
        bool loop = false;
        std::shared_ptr<const AudioClip> clip;  // replaced only under the lock, never by the mixing thread
        double pos = 0;                         // in clip samples
        float pitch = 1;
        float volume = 1;  // target
        float gain = 1;    // what is applied now, gliding to volume
    };
    static bool Valid(VoiceId id) { return id >= 0 && id < MaxVoices; }
    static void Move(Voice& v, double samples);

    mutable std::mutex mutex_;
    std::array<Voice, MaxVoices> voices_{};
    float master_ = 1;
};

}  // namespace engine::audio
