// Plays the game's sounds by type on the engine's mixer: effects on recycled sources, a looped undo
// effect, one music track with fades, and the player's stored sound and music switches. Every request
// is also written down (type, pitch, loop, stop) so that play code and its tests can see what was asked.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "kit/LightTween.h"
#include "kit/PrefsItem.h"
#include "kit/SingletonComponent.h"
#include "kit/SoundData.h"

class AudioManager;

// One audio source: a mixer voice owned by the audio manager. A caller keeps the pointer only while it
// plays and forgets it when it stops (the manager reuses idle sources for later sounds).
class AudioVoice {
public:
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    SoundType Type() const { return type_; }
    bool IsLoop() const;
    // The mixer's pitch: 1 is normal speed, clamped to the mixer's range.
    float Pitch() const;
    void SetPitch(float pitch);
    // 0..1.
    float Volume() const;
    void SetVolume(float volume);
    void Stop();
    bool IsPlaying() const;
    // Distinct for every play, so a reused source can be told from its earlier self in the log.
    int Id() const { return id_; }
    // Idle sources are disabled by the manager's periodic check and enabled again when taken.
    bool Enabled() const { return enabled_; }
    engine::audio::Mixer::VoiceId MixerVoice() const { return voice_; }

private:
    friend class AudioManager;
    AudioVoice();

    SoundType type_ = SoundType::PourWater_Short;
    bool enabled_ = true;
    int id_ = 0;
    engine::audio::Mixer::VoiceId voice_ = -1;
};

class AudioManager : public OrvaneKit::SingletonComponent<AudioManager> {
public:
    static constexpr std::size_t MaxRecorded = 256;  // requests kept for inspection, newest last
    // What was asked of the manager, in order.
    struct Request {
        enum class Kind { Play, Loop, Pitch, Stop };
        Kind kind;
        SoundType type;
        float pitch;  // the voice's pitch after the request
        int voiceId;
    };

    float AudioSourceCheckInterval = 2;  // seconds between idle checks

    // The player's switches, stored under "Sound" and "Music" (default on). Writing only stores.
    static bool SoundOn();
    static void SetSoundOn(bool on);
    static bool MusicOn();
    static void SetMusicOn(bool on);

    // One play of a random clip of that type; returns its source (null when the type has no entry).
    AudioVoice* PlaySound(SoundType soundType);
    // The clip at that index instead; nothing plays when the index is not below the clip count.
    AudioVoice* PlaySound(SoundType soundType, int clipIndex);
    // Loops until the caller stops the returned source.
    AudioVoice* PlayLoopSound(SoundType soundType);
    AudioVoice* PlayLoop(SoundType soundType) { return PlayLoopSound(soundType); }
    // Stops a source; null is ignored.
    void StopVoice(AudioVoice* voice);

    // Music: a random clip of that type, looping, even with the sound switch off.
    AudioVoice* PlayBGM(SoundType soundType);
    // The level (game) or menu track, unless the music switch is off; fades in over duration seconds.
    void PlayBGM(bool game, bool fadeIn, float duration);
    void PlayBGM_Game(bool fadeIn, float duration) { PlayBGM(true, fadeIn, duration); }
    void PlayBGM_Menu(bool fadeIn, float duration) { PlayBGM(false, fadeIn, duration); }
    // Stops and forgets the music, ending any fade and the stop it would do.
    void StopBGM();
    // From the music's current volume to volume (0..1) over duration seconds of game time.
    void BgmFadeIn(float volume, float duration);
    // To silence over 1 second of game time, then StopBGM.
    void BgmFadeOut();
    // Null until the first fade.
    const OrvaneKit::TweenFloat* BgmFadeOutTween() const { return bgmFadeOutTween_.get(); }
    AudioVoice* BgmSource() const { return bgmAudioSource_; }

    // Every source the manager made, in creation order (the list only grows).
    const std::vector<std::unique_ptr<AudioVoice>>& Sources() const { return audioSourcesList_; }
    int PlayingCount() const;

    const std::vector<Request>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class AudioVoice;
    AudioVoice* GetIdleAudioSource();
    void AudioCheckerUpdate();
    void CheckIdleAudioSource();
    // Plays clip number index (-1: a random one) of entry on source; false when nothing plays.
    bool Play(AudioVoice& source, const SoundClip& entry, int index, bool loop, bool force);
    AudioVoice* PlayEffect(SoundType type, int index, bool loop);
    float DrawVolume(const VolumeRange& range) const;
    OrvaneKit::TweenFloat& FadeTween();
    void EndFade();
    void Record(Request::Kind kind, const AudioVoice& voice);

    std::vector<std::unique_ptr<AudioVoice>> audioSourcesList_;
    float audioSourceCheckTimer_ = 0;
    AudioVoice* bgmAudioSource_ = nullptr;
    std::unique_ptr<OrvaneKit::TweenFloat> bgmFadeOutTween_;
    const SoundData* soundData_ = nullptr;

    std::vector<Request> requests_;
    std::set<std::string> missingClips_;  // clip paths already reported as missing
    int nextId_ = 1;
};
