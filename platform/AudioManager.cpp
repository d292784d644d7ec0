// The silent audio manager: voices are records, requests are kept in order.
#include "platform/AudioManager.h"

#include "engine/Time.h"

void AudioVoice::SetPitch(float pitch) {
    pitch_ = pitch;
    if (AudioManager* m = AudioManager::RecordedInstance())
        m->Record(AudioManager::Request::Kind::Pitch, *this);
}

void AudioVoice::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioManager* m = AudioManager::RecordedInstance())
        m->Record(AudioManager::Request::Kind::Stop, *this);
}

AudioVoice* AudioManager::PlaySound(SoundType soundType) {
    return Start(soundType, false);
}

AudioVoice* AudioManager::PlayLoop(SoundType soundType) {
    return Start(soundType, true);
}

void AudioManager::StopVoice(AudioVoice* voice) {
    if (voice) voice->Stop();
}

void AudioManager::Update() {
    const float dt = engine::Time::DeltaTime();
    for (auto& v : voices_) {
        if (!v->playing_ || v->loop_) continue;
        v->remaining_ -= dt * v->pitch_;
        if (v->remaining_ <= 0) v->playing_ = false;
    }
}

int AudioManager::PlayingCount() const {
    int n = 0;
    for (const auto& v : voices_) n += v->playing_ ? 1 : 0;
    return n;
}

AudioVoice* AudioManager::Start(SoundType type, bool loop) {
    AudioVoice* voice = nullptr;
    for (auto& v : voices_)
        if (!v->playing_) {
            voice = v.get();
            break;
        }
    if (!voice) {
        voices_.push_back(std::make_unique<AudioVoice>());
        voice = voices_.back().get();
    }
    voice->type_ = type;
    voice->loop_ = loop;
    voice->playing_ = true;
    voice->pitch_ = 1;
    voice->remaining_ = NominalClipLength;
    voice->id_ = nextId_++;
    Record(loop ? Request::Kind::Loop : Request::Kind::Play, *voice);
    return voice;
}

void AudioManager::Record(Request::Kind kind, const AudioVoice& voice) {
    // Only the recent past is kept: a long session must not grow the record without end.
    if (requests_.size() >= MaxRecorded)
        requests_.erase(requests_.begin(), requests_.begin() + MaxRecorded / 2);
    if (requests_.capacity() < MaxRecorded) requests_.reserve(MaxRecorded);
    requests_.push_back({kind, voice.type_, voice.pitch_, voice.id_});
}
