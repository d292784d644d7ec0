// Plays the game's sounds by type. Silent for now: it records every request (type, pitch, loop, stop)
// so that play code and its tests can see what would be heard; the mixer comes with the audio work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/SingletonComponent.h"
#include "kit/SoundData.h"

// One playing sound. Owned by the audio manager; a caller keeps the pointer only while it plays and
// forgets it when it stops (the manager may reuse an idle voice for a later sound).
class AudioVoice {
public:
    SoundType Type() const { return type_; }
    bool IsLoop() const { return loop_; }
    float Pitch() const { return pitch_; }
    // 1 is normal speed; values are taken as they come (the mixer will clamp them).
    void SetPitch(float pitch);
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Distinct for every play, so a reused voice can be told from its earlier self in the log.
    int Id() const { return id_; }

private:
    friend class AudioManager;
    SoundType type_ = SoundType::PourWater_Short;
    bool loop_ = false;
    bool playing_ = false;
    float pitch_ = 1;
    float remaining_ = 0;  // seconds of clip left at pitch 1
    int id_ = 0;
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

    // Starts one play of that sound; returns its voice.
    AudioVoice* PlaySound(SoundType soundType);
    // Starts that sound looping until the caller stops it; returns its voice.
    AudioVoice* PlayLoop(SoundType soundType);
    AudioVoice* PlayLoopSound(SoundType soundType) { return PlayLoop(soundType); }
    // Stops a voice; null is ignored.
    void StopVoice(AudioVoice* voice);

    // Without clips a one-shot sound lasts this many seconds at pitch 1 (longer than any pour), so
    // that voices end and are reused as they will be with the mixer.
    static constexpr float NominalClipLength = 2.5f;

    const std::vector<Request>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }
    // Voices currently marked playing.
    int PlayingCount() const;

protected:
    void Update() override;

private:
    friend class AudioVoice;
    AudioVoice* Start(SoundType type, bool loop);
    void Record(Request::Kind kind, const AudioVoice& voice);

    std::vector<std::unique_ptr<AudioVoice>> voices_;
    std::vector<Request> requests_;
    int nextId_ = 1;
};
