// Voice bookkeeping and the mixing loop: linear interpolation between clip samples, stepping by
// pitch times the clip's rate over the output rate.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {
float ClampPitch(float pitch) {
    // NaN would pass through std::clamp unchanged and then spoil the voice's position, so it is
    // caught first; infinities also become 1.
    if (!std::isfinite(pitch)) return 1.f;
    return std::clamp(pitch, Mixer::MinPitch, Mixer::MaxPitch);
}
float ClampVolume(float volume) {
    if (!std::isfinite(volume)) return 0.f;
    return std::clamp(volume, 0.f, 1.f);
}
}  // namespace

Mixer::VoiceId Mixer::Acquire() {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < MaxVoices; ++i) {
        Voice& v = voices_[static_cast<std::size_t>(i)];
        if (!v.used) {
            // Starts from defaults, so nothing a setter wrote to the slot while it was free
            // reaches the new owner.
            v = Voice{};
            v.used = true;
            return i;
        }
    }
    return -1;
}

void Mixer::Release(VoiceId id) {
    if (!Valid(id)) return;
    std::shared_ptr<const AudioClip> old;
    {
        std::lock_guard lock(mutex_);
        Voice& v = voices_[static_cast<std::size_t>(id)];
        old.swap(v.clip);  // freed outside the lock
        v = Voice{};
    }
}

void Mixer::Play(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!Valid(id)) return;
    std::lock_guard lock(mutex_);
    Voice& v = voices_[static_cast<std::size_t>(id)];
    // A released slot can't be started again without Acquire; the setters below don't check this.
    if (!v.used) return;
    // The previous clip moves into the parameter, which outlives the lock guard, so dropping it
    // never happens under the lock.
    v.clip.swap(clip);
    // The mixing loop relies on this: a playing voice has a clip with at least one sample and a
    // positive rate.
    v.playing = v.clip && !v.clip->samples.empty() && v.clip->sampleRate > 0;
    v.loop = loop;
    v.pos = 0;
    // Resets any earlier pitch, so SetPitch has to come after Play.
    v.pitch = 1;
    // Setting gain as well starts the sound at full requested volume instead of gliding from the
    // last one.
    v.volume = v.gain = ClampVolume(volume);
}

void Mixer::Stop(VoiceId id) {
    if (!Valid(id)) return;
    std::lock_guard lock(mutex_);
    voices_[static_cast<std::size_t>(id)].playing = false;
}

void Mixer::SetVolume(VoiceId id, float volume) {
    if (!Valid(id)) return;
    std::lock_guard lock(mutex_);
    // Changes only the target; MixInto glides gain towards it, and Advance jumps there.
    voices_[static_cast<std::size_t>(id)].volume = ClampVolume(volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    if (!Valid(id)) return;
    std::lock_guard lock(mutex_);
    voices_[static_cast<std::size_t>(id)].pitch = ClampPitch(pitch);
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    if (!Valid(id)) return;
    std::lock_guard lock(mutex_);
    voices_[static_cast<std::size_t>(id)].loop = loop;
}

bool Mixer::IsPlaying(VoiceId id) const {
    if (!Valid(id)) return false;
    std::lock_guard lock(mutex_);
    return voices_[static_cast<std::size_t>(id)].playing;
}

float Mixer::Volume(VoiceId id) const {
    if (!Valid(id)) return 0;
    std::lock_guard lock(mutex_);
    return voices_[static_cast<std::size_t>(id)].volume;
}

float Mixer::Pitch(VoiceId id) const {
    if (!Valid(id)) return 1;
    std::lock_guard lock(mutex_);
    return voices_[static_cast<std::size_t>(id)].pitch;
}

bool Mixer::IsLoop(VoiceId id) const {
    if (!Valid(id)) return false;
    std::lock_guard lock(mutex_);
    return voices_[static_cast<std::size_t>(id)].loop;
}

double Mixer::Position(VoiceId id) const {
    if (!Valid(id)) return 0;
    std::lock_guard lock(mutex_);
    const Voice& v = voices_[static_cast<std::size_t>(id)];
    // Divides by the clip's rate, not the output rate, so pitch changes how fast this grows but
    // not its scale.
    return v.clip && v.clip->sampleRate > 0 ? v.pos / v.clip->sampleRate : 0.0;
}

int Mixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Voice& v : voices_) n += v.playing ? 1 : 0;
    return n;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = ClampVolume(volume);
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

// Called with the lock held, on a playing voice. Keeps pos below the clip's length for as long as
// the voice plays, which is what makes indexing by it valid in MixInto.
void Mixer::Move(Voice& v, double samples) {
    const double length = static_cast<double>(v.clip->samples.size());
    v.pos += samples;
    if (v.pos < length) return;
    // fmod rather than one subtraction, because a long Advance can pass the end several times: at
    // length 100, position 250 becomes 50.
    if (v.loop)
        v.pos = std::fmod(v.pos, length);
    else
        v.playing = false;
}

void Mixer::MixInto(float* stereo, int frames) {
    if (!stereo || frames <= 0) return;
    // Voices are added onto the buffer, so it has to start at zero; with none playing this is the
    // silence that goes out.
    std::fill(stereo, stereo + 2 * static_cast<std::size_t>(frames), 0.f);
    std::lock_guard lock(mutex_);
    // A full change from 0 to 1 takes VolumeRampFrames, 240 frames or 5 ms; smaller changes take
    // proportionally less.
    constexpr float rampStep = 1.f / VolumeRampFrames;
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        const std::vector<float>& s = v.clip->samples;
        const std::size_t n = s.size();
        // Clip samples per output frame: a 24000 Hz clip at pitch 1 steps by 0.5, so every second
        // frame falls halfway between two samples.
        const double step = static_cast<double>(v.pitch) * v.clip->sampleRate / SampleRate;
        // Move clears playing when a one-shot ends, which stops the loop mid-buffer before pos is
        // used as an index again.
        for (int i = 0; i < frames && v.playing; ++i) {
            const std::size_t at = static_cast<std::size_t>(v.pos);
            const float frac = static_cast<float>(v.pos - static_cast<double>(at));
            const float a = s[at];
            // Past the last sample a loop blends into its start, a one-shot into silence.
            const float b = at + 1 < n ? s[at + 1] : (v.loop ? s[0] : 0.f);
            // Limited to one rampStep per frame in either direction, and the last step lands
            // exactly on volume, ending the glide.
            if (v.gain != v.volume) v.gain += std::clamp(v.volume - v.gain, -rampStep, rampStep);
            const float out = (a + (b - a) * frac) * v.gain;
            stereo[2 * i] += out;
            stereo[2 * i + 1] += out;
            Move(v, step);
        }
    }
    // Clamped only after summing and scaling, so loud voices can still fit: two at 0.8 sum to 1.6,
    // and a master of 0.5 brings that to 0.8.
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = std::clamp(stereo[i] * master_, -1.f, 1.f);
}

void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        // No one hears the glide here, so it is skipped.
        v.gain = v.volume;
        // The same step as in MixInto, taken frames times at once, so voices end and loop on the
        // same clock with or without a device.
        Move(v, static_cast<double>(v.pitch) * v.clip->sampleRate / SampleRate * frames);
    }
}

void Mixer::Reset() {
    // Declared before the lock so that it is destroyed after the unlock: the clips are released
    // without holding up the mixing thread.
    std::array<std::shared_ptr<const AudioClip>, MaxVoices> old;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        old[i].swap(voices_[i].clip);
        voices_[i] = Voice{};
    }
    master_ = 1;
}

}  // namespace engine::audio
