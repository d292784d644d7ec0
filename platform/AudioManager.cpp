// The audio manager on the engine's mixer: recycled sources, the switches, music with its fade.
#include "platform/AudioManager.h"

#include <limits>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"
#include "kit/DataManager.h"
#include "platform/Sounds.h"

using engine::audio::AudioDevice;

namespace {
// A static inside the function is built at first use, so it does not depend on the initialisation
// order of other files.
OrvaneKit::PrefsBool& SoundPref() {
    static OrvaneKit::PrefsBool item("Sound", true);
    return item;
}
OrvaneKit::PrefsBool& MusicPref() {
    static OrvaneKit::PrefsBool item("Music", true);
    return item;
}
}  // namespace

AudioVoice::AudioVoice() : voice_(AudioDevice::GetMixer().Acquire()) {
    if (voice_ < 0) engine::Log::Warning("audio: every mixer voice is taken; this source stays silent");
}

AudioVoice::~AudioVoice() {
    AudioDevice::GetMixer().Release(voice_);
}

bool AudioVoice::IsLoop() const {
    return AudioDevice::GetMixer().IsLoop(voice_);
}

float AudioVoice::Pitch() const {
    return AudioDevice::GetMixer().Pitch(voice_);
}

void AudioVoice::SetPitch(float pitch) {
    AudioDevice::GetMixer().SetPitch(voice_, pitch);
    // Record reads the pitch back from the mixer, so the new value has to be set first.
    if (AudioManager* m = AudioManager::RecordedInstance())
        m->Record(AudioManager::Request::Kind::Pitch, *this);
}

float AudioVoice::Volume() const {
    return AudioDevice::GetMixer().Volume(voice_);
}

void AudioVoice::SetVolume(float volume) {
    AudioDevice::GetMixer().SetVolume(voice_, volume);
}

void AudioVoice::Stop() {
    // A source that is already silent leaves no Stop in the record.
    if (!IsPlaying()) return;
    AudioDevice::GetMixer().Stop(voice_);
    if (AudioManager* m = AudioManager::RecordedInstance())
        m->Record(AudioManager::Request::Kind::Stop, *this);
}

bool AudioVoice::IsPlaying() const {
    return AudioDevice::GetMixer().IsPlaying(voice_);
}

bool AudioManager::SoundOn() {
    return SoundPref().Get();
}
// Only stores the switch: Play reads it when the next effect starts, and nothing here stops one
// already sounding.
void AudioManager::SetSoundOn(bool on) {
    SoundPref().Set(on);
}
bool AudioManager::MusicOn() {
    return MusicPref().Get();
}
void AudioManager::SetMusicOn(bool on) {
    MusicPref().Set(on);
}

void AudioManager::Awake() {
    SingletonComponent::Awake();
    GameSounds::RegisterAll();
    soundData_ = &DataManager::SoundData();
}

void AudioManager::OnDestroy() {
    // The sources die with the manager; their voices go back to the mixer silent.
    bgmAudioSource_ = nullptr;
    audioSourcesList_.clear();
    SingletonComponent::OnDestroy();
}

void AudioManager::Update() {
    // With no device listening, our frames are the mixer's clock: sound runs in real time, so unscaled.
    AudioDevice::Pump(engine::Time::UnscaledDeltaTime());
    AudioCheckerUpdate();
    // The fade runs on scaled time, unlike the mixer above: at time scale 0 the music plays on
    // while its fade stands still.
    if (bgmFadeOutTween_) bgmFadeOutTween_->TweenUpdate(engine::Time::DeltaTime());
}

void AudioManager::AudioCheckerUpdate() {
    if (audioSourceCheckTimer_ < AudioSourceCheckInterval) {
        audioSourceCheckTimer_ += engine::Time::DeltaTime();
        return;
    }
    CheckIdleAudioSource();
    audioSourceCheckTimer_ = 0;
}

void AudioManager::CheckIdleAudioSource() {
    // Only marks the source as free to hand out; it stays in the list and keeps its mixer voice.
    for (auto& s : audioSourcesList_)
        if (!s->IsPlaying()) s->enabled_ = false;
}

// Takes the first source that is disabled or has fallen silent, and adds one only when all are
// busy. A pointer handed out earlier can therefore come to stand for a newer sound once its own
// has ended; id_ tells the uses apart.
AudioVoice* AudioManager::GetIdleAudioSource() {
    for (auto& s : audioSourcesList_) {
        if (!s->enabled_) {
            s->enabled_ = true;
            return s.get();
        }
        if (!s->IsPlaying()) return s.get();
    }
    // Held by unique_ptr, so pointers already handed out stay valid when the vector grows.
    audioSourcesList_.push_back(std::unique_ptr<AudioVoice>(new AudioVoice()));
    return audioSourcesList_.back().get();
}

int AudioManager::PlayingCount() const {
    int n = 0;
    for (const auto& s : audioSourcesList_) n += s->IsPlaying() ? 1 : 0;
    return n;
}

float AudioManager::DrawVolume(const VolumeRange& range) const {
    // A fixed volume draws nothing, so that quiet content does not move the game's random sequence.
    if (range.max <= range.min) return range.min;
    // A range of 0.4 to 0.8 with a random value of 0.5 gives 0.6.
    return range.min + (range.max - range.min) * engine::Random::Value();
}

bool AudioManager::Play(AudioVoice& source, const SoundClip& entry, int index, bool loop, bool force) {
    // Music passes force, because it has a switch of its own and must not fall silent with the
    // effects.
    if (!SoundOn() && !force) return false;
    const int count = static_cast<int>(entry.clips.size());
    // A negative index asks for a random clip. A single clip needs no draw, and an empty list
    // gives index 0, which the next line rejects because 0 >= 0.
    if (index < 0) index = count > 1 ? engine::Random::Range(0, count) : 0;
    if (index >= count) return false;
    const std::string& path = entry.clips[static_cast<std::size_t>(index)];
    auto clip = engine::audio::Clips::Find(path);
    if (!clip) {
        // The insert succeeds only the first time a path is seen, so each missing clip is logged
        // once.
        if (missingClips_.insert(path).second)
            engine::Log::Warning("audio: no clip at \"" + path + "\", " +
                                 std::string(SoundTypeName(entry.soundType)) + " stays silent");
        return false;
    }
    AudioDevice::GetMixer().Play(source.voice_, std::move(clip), DrawVolume(entry.Volume), loop);
    return true;
}

// Returns null only when the type has no entry. With sound off, a missing clip or an index out of
// range, the caller still gets a source, a silent one, and the request is still recorded.
AudioVoice* AudioManager::PlayEffect(SoundType type, int index, bool loop) {
    const SoundClip* entry = soundData_ ? soundData_->GetSoundClip(type) : nullptr;
    if (!entry) return nullptr;
    AudioVoice* source = GetIdleAudioSource();
    source->type_ = type;
    source->id_ = nextId_++;
    Play(*source, *entry, index, loop, false);
    Record(loop ? Request::Kind::Loop : Request::Kind::Play, *source);
    return source;
}

AudioVoice* AudioManager::PlaySound(SoundType soundType) {
    return PlayEffect(soundType, -1, false);
}

AudioVoice* AudioManager::PlaySound(SoundType soundType, int clipIndex) {
    // A negative index is as out of range as one past the end.
    if (clipIndex < 0) clipIndex = std::numeric_limits<int>::max();
    // Play rejects the huge index, so -1 gives silence here; passed on unchanged it would have
    // meant a random clip.
    return PlayEffect(soundType, clipIndex, false);
}

AudioVoice* AudioManager::PlayLoopSound(SoundType soundType) {
    return PlayEffect(soundType, -1, true);
}

void AudioManager::StopVoice(AudioVoice* voice) {
    if (voice) voice->Stop();
}

// Starts a looping track whatever the switches say. It does not set bgmAudioSource_, so StopBGM
// and the fades reach the track only if the caller stores it there, as the overload below does.
AudioVoice* AudioManager::PlayBGM(SoundType soundType) {
    const SoundClip* entry = soundData_ ? soundData_->GetSoundClip(soundType) : nullptr;
    if (!entry) return nullptr;
    AudioVoice* source = GetIdleAudioSource();
    source->type_ = soundType;
    source->id_ = nextId_++;
    Play(*source, *entry, -1, true, true);
    Record(Request::Kind::Loop, *source);
    return source;
}

void AudioManager::PlayBGM(bool game, bool fadeIn, float duration) {
    if (!MusicOn()) return;
    // Comes after the switch check, so with music off a track already playing is left alone. It
    // also ends a running fade, which would otherwise act on the new track.
    StopBGM();
    const SoundType type = game ? SoundType::BGM_Game : SoundType::BGM_Menu;
    bgmAudioSource_ = PlayBGM(type);
    if (!bgmAudioSource_ || !fadeIn) return;
    // Play has already set a drawn volume. It goes to 0 first because BgmFadeIn starts from the
    // source's current volume.
    bgmAudioSource_->SetVolume(0);
    const SoundClip* entry = soundData_->GetSoundClip(type);
    BgmFadeIn(entry ? DrawVolume(entry->Volume) : 1.f, duration);
}

// Drops the completion before pausing, so that an unfinished fade-out cannot later call StopBGM on
// the next track.
void AudioManager::EndFade() {
    if (!bgmFadeOutTween_) return;
    // Also called from the fade's own completion (its StopBGM): dropping the actions there is safe.
    bgmFadeOutTween_->OnComplete({}, true);
    bgmFadeOutTween_->Pause();
}

void AudioManager::StopBGM() {
    EndFade();
    if (!bgmAudioSource_) return;
    bgmAudioSource_->Stop();
    bgmAudioSource_ = nullptr;
}

// One tween serves both directions, so a new fade replaces the running one. Its update looks up
// bgmAudioSource_ each time, since the track may be gone by then.
OrvaneKit::TweenFloat& AudioManager::FadeTween() {
    if (!bgmFadeOutTween_) {
        bgmFadeOutTween_ = std::make_unique<OrvaneKit::TweenFloat>();
        bgmFadeOutTween_->OnUpdate([this](const float& value, float) {
            if (bgmAudioSource_) bgmAudioSource_->SetVolume(value);
        });
    }
    return *bgmFadeOutTween_;
}

void AudioManager::BgmFadeIn(float volume, float duration) {
    if (!bgmAudioSource_) return;
    OrvaneKit::TweenFloat& t = FadeTween();
    // The shared tween may still carry the fade-out's completion, which would stop the music as
    // soon as it had faded in.
    t.OnComplete({}, true);
    t.Play(bgmAudioSource_->Volume(), volume, duration);
}

void AudioManager::BgmFadeOut() {
    OrvaneKit::TweenFloat& t = FadeTween();
    t.OnComplete([this] { StopBGM(); }, true);
    // With no track the tween still runs, from 0.5 to 0, and its completion finds nothing to stop.
    t.Play(bgmAudioSource_ ? bgmAudioSource_->Volume() : 0.5f, 0.f, 1.f);
}

// Copies type, pitch and id by value, so an entry keeps its meaning after the source is reused.
// Callers set type_ and id_ first.
void AudioManager::Record(Request::Kind kind, const AudioVoice& voice) {
    // Only the recent past is kept: a long session must not grow the record without end.
    if (requests_.size() >= MaxRecorded)
        requests_.erase(requests_.begin(), requests_.begin() + MaxRecorded / 2);
    if (requests_.capacity() < MaxRecorded) requests_.reserve(MaxRecorded);
    requests_.push_back({kind, voice.type_, voice.Pitch(), voice.id_});
}
