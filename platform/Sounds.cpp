// How each of the game's sounds is made: filtered noise for water and air, rising chirps for bubbles,
// plucked and bell tones for the interface, and two soft looping tunes of pads, bass and plucks.
#include "platform/Sounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int EffectRate = 48000;
constexpr int MusicRate = 16000;  // the highest pluck partial is under 7 kHz: no more is needed
constexpr float TwoPi = 6.2831853f;

// A cheap sine: the loops below call it millions of times at start-up.
class SineTable {
public:
    SineTable() {
        for (std::size_t i = 0; i <= Size; ++i) table_[i] = std::sin(TwoPi * static_cast<float>(i) / Size);
    }
    // phase in cycles, 0..1
    float operator()(float phase) const {
        const float f = phase * Size;
        const auto whole = static_cast<std::size_t>(f);  // phase is never negative: no floor call
        const float t = f - static_cast<float>(whole);
        const std::size_t i = whole & (Size - 1);
        return table_[i] + (table_[i + 1] - table_[i]) * t;
    }

private:
    static constexpr std::size_t Size = 4096;
    std::array<float, Size + 1> table_{};
};
const SineTable Sine;

// Our own noise source with a fixed seed per sound: synthesis must never draw from the game's generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float Bipolar() { return static_cast<float>(Next() >> 8) / 8388608.f - 1.f; }  // -1..1
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.f; }          // 0..1
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    std::uint32_t state_;
};

// Chamberlin state-variable filter: band-pass for water and air, low-pass for softening.
struct Svf {
    float low = 0, band = 0;
    // The tuning of a cutoff in Hz, worked out once and not per sample (the sine is dear).
    static float Coef(float cutoff, int rate) {
        return std::min(2.f * std::sin(3.14159265f * std::min(cutoff, rate * 0.2f) / rate), 0.99f);
    }
    void Step(float in, float coef, float q) {
        low += coef * band;
        const float high = in - low - band / q;
        band += coef * high;
    }
};

float Midi(int note) {
    return 440.f * std::pow(2.f, (note - 69) / 12.f);
}

// A buffer being written; Add wraps around the end when wrap is set, so that a loop's tails land at
// its start and the loop joins without a seam.
struct Buffer {
    Buffer(float seconds, int rate_, bool wrap_ = false)
        : rate(rate_), wrap(wrap_), s(static_cast<std::size_t>(seconds * rate_), 0.f) {}

    float Seconds() const { return static_cast<float>(s.size()) / rate; }
    void Add(long i, float v) {
        const long n = static_cast<long>(s.size());
        if (wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return;
        s[static_cast<std::size_t>(i)] += v;
    }
    long At(float t) const { return std::lround(t * rate); }

    // Adds value(k) for k in 0..count at sample from + k; value is called in order and only for samples
    // that exist (a loop takes them all, round its end).
    template <class F>
    void Write(long from, long count, F&& value) {
        const long n = static_cast<long>(s.size());
        if (n == 0) return;
        long k = 0, at = from;
        if (wrap) {
            at = ((from % n) + n) % n;
        } else {
            if (from < 0) {
                for (; k < -from && k < count; ++k) value(k);  // keep oscillator phases in step
                at = 0;
            }
            count = std::min(count, n - from);
        }
        for (; k < count; ++k) {
            s[static_cast<std::size_t>(at)] += value(k);
            if (++at == n) at = 0;
        }
    }

    // A tone of some partials (frequency multiples and their levels); amp follows a quick attack and
    // an exponential decay of time constant decay seconds, cut at length seconds.
    void Tone(float start, float length, float freq, float amp, float attack, float decay,
              std::initializer_list<std::pair<float, float>> partials = {{1.f, 1.f}}, float glideTo = 0) {
        const long count = At(length), rise = std::max(1L, At(attack));
        for (const auto& [mult, level] : partials) {
            const float partDecay = decay / (0.6f + 0.4f * mult);  // higher partials fade first
            const float fall = std::exp(-1.f / (partDecay * rate));
            // Past -60 dB nothing is heard: stop there.
            const long audible = std::min(count, static_cast<long>(6.9f * partDecay * rate) + rise);
            float step = freq * mult / rate;
            const float glide =
                glideTo > 0 ? ((glideTo - freq) * mult / rate) / static_cast<float>(count) : 0.f;
            float phase = 0, env = amp * level;
            Write(At(start), audible, [&](long k) {
                const float a = k < rise ? static_cast<float>(k) / rise : 1.f;
                const float v = a * env * Sine(phase);
                phase += step;
                if (phase >= 1.f) phase -= 1.f;
                step += glide;
                env *= fall;
                return v;
            });
        }
    }

    // One bubble: a sine whose pitch rises as it rings down.
    void Bubble(float start, float freq, float amp, float length) {
        const long count = At(length), rise = At(0.002f);
        const float fall = std::exp(-1.f / (length * 0.35f * rate));
        float phase = 0, env = amp, step = freq / rate;
        const float glide = 1.8f * step / static_cast<float>(count);
        Write(At(start), count, [&](long k) {
            const float a = k < rise ? static_cast<float>(k) / rise : 1.f;
            const float v = a * env * Sine(phase);
            phase += step;
            if (phase >= 1.f) phase -= 1.f;
            step += glide;
            env *= fall;
            return v;
        });
    }

    // Noise through a band-pass whose centre and level follow the given shapes of u in 0..1; the shapes
    // are read every Block samples and blended between.
    void Air(Noise& noise, float start, float length, const std::function<float(float)>& centre, float q,
             const std::function<float(float)>& level) {
        constexpr long Block = 32;
        Svf svf;
        const long count = At(length);
        float coef = 0, gain = 0, dCoef = 0, dGain = 0;
        Write(At(start), count, [&](long k) {
            if (k % Block == 0) {  // the shapes are read at block starts and blended between
                const float u0 = static_cast<float>(k) / count;
                const float u1 = static_cast<float>(std::min(k + Block, count)) / count;
                coef = Svf::Coef(centre(u0), rate);
                gain = level(u0);
                dCoef = (Svf::Coef(centre(u1), rate) - coef) / Block;
                dGain = (level(u1) - gain) / Block;
            }
            svf.Step(noise.Bipolar(), coef, q);
            coef += dCoef;
            gain += dGain;
            return svf.band * gain;
        });
    }

    // Soft start and end, so that no one-shot clicks.
    void Edges(float seconds) {
        const long n = static_cast<long>(s.size()), edge = std::min(At(seconds), n / 2);
        for (long k = 0; k < edge; ++k) {
            const float g = static_cast<float>(k) / edge;
            s[static_cast<std::size_t>(k)] *= g;
            s[static_cast<std::size_t>(n - 1 - k)] *= g;
        }
    }
    void Normalize(float peak) {
        float top = 0;
        for (float v : s) top = std::max(top, std::abs(v));
        if (top > 0)
            for (float& v : s) v *= peak / top;
    }
    // A soft echo, run twice round a loop so that it is steady across the seam.
    void Echo(float delay, float feedback, float mix) {
        const long n = static_cast<long>(s.size()), d = At(delay);
        if (n == 0 || d <= 0 || d >= n) return;
        std::vector<float> wet(s.size(), 0.f);
        Svf tone;
        const float coef = Svf::Coef(2500.f, rate);
        for (int pass = 0; pass < (wrap ? 2 : 1); ++pass)
            for (long k = 0; k < n; ++k) {
                const long back = k - d;
                if (back < 0 && !wrap) continue;
                const std::size_t b = static_cast<std::size_t>(back < 0 ? back + n : back);  // delay < length
                tone.Step(s[b] + wet[b] * feedback, coef, 0.7f);
                wet[static_cast<std::size_t>(k)] = tone.low;
            }
        for (long k = 0; k < n; ++k) s[static_cast<std::size_t>(k)] += mix * wet[static_cast<std::size_t>(k)];
    }

    std::shared_ptr<engine::audio::AudioClip> Clip() {
        auto c = std::make_shared<engine::audio::AudioClip>();
        c->samples = std::move(s);
        c->sampleRate = rate;
        return c;
    }

    int rate;
    bool wrap;
    std::vector<float> s;
};

float Bell(float u) {
    return std::sin(3.14159265f * std::clamp(u, 0.f, 1.f));
}

// Water leaving a bottle: a hiss of falling water, a low body and a train of gurgling bubbles that
// climb as the stream goes on.
std::shared_ptr<engine::audio::AudioClip> Pour(float seconds, std::uint32_t seed) {
    Buffer b(seconds, EffectRate);
    Noise n(seed);
    const auto level = [seconds](float u) {
        const float t = u * seconds;
        return std::min(1.f, t / 0.05f) * std::min(1.f, (seconds - t) / 0.15f);
    };
    b.Air(
        n, 0, seconds, [](float u) { return 900.f + 250.f * std::sin(u * 19.f); }, 1.2f,
        [&](float u) { return 0.22f * level(u); });
    b.Air(
        n, 0, seconds, [](float) { return 260.f; }, 0.9f, [&](float u) { return 0.35f * level(u); });
    for (float t = 0.02f; t < seconds - 0.08f; t += n.Range(0.04f, 0.09f)) {
        const float rise = 1.f + 0.5f * t / seconds;
        b.Bubble(t, n.Range(320.f, 700.f) * rise, n.Range(0.25f, 0.5f) * level(t / seconds),
                 n.Range(0.03f, 0.06f));
    }
    b.Edges(0.005f);
    b.Normalize(0.8f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Bubbles() {
    Buffer b(0.6f, EffectRate);
    Noise n(41);
    float t = 0.01f;
    for (int i = 0; i < 8; ++i, t += n.Range(0.035f, 0.07f))
        b.Bubble(t, n.Range(550.f, 1200.f), 0.6f * (1.f - i / 10.f), n.Range(0.04f, 0.08f));
    b.Edges(0.004f);
    b.Normalize(0.75f);
    return b.Clip();
}

// A soft puff of steam; the last layer's rings a small chime as well.
std::shared_ptr<engine::audio::AudioClip> Smoke(bool last) {
    const float seconds = last ? 0.9f : 0.7f;
    Buffer b(seconds, EffectRate);
    Noise n(last ? 52 : 51);
    b.Air(
        n, 0, seconds, [](float u) { return 2200.f - 1600.f * u; }, 0.8f,
        [](float u) { return std::min(1.f, u * 20.f) * std::pow(1.f - u, 1.5f); });
    b.Bubble(0.05f, 700, 0.25f, 0.06f);
    if (last) b.Tone(0.08f, 0.8f, 1318.5f, 0.25f, 0.005f, 0.25f, {{1.f, 1.f}, {1.5f, 0.4f}, {2.f, 0.2f}});
    b.Edges(0.005f);
    b.Normalize(0.7f);
    return b.Clip();
}

// Wings: bursts of breathy noise twelve times round the loop, over a faint tone with whole cycles,
// so that the loop joins without a seam.
std::shared_ptr<engine::audio::AudioClip> Flutter() {
    const float seconds = 0.96f;
    Buffer b(seconds, EffectRate, true);
    Noise n(71);
    b.Air(
        n, 0, seconds, [](float u) { return 1400.f + 500.f * std::sin(TwoPi * 2.f * u); }, 1.5f,
        [](float u) { return std::pow(std::abs(std::sin(3.14159265f * 12.f * u)), 3.f); });
    const long count = static_cast<long>(b.s.size());
    for (long k = 0; k < count; ++k) {
        const float u = static_cast<float>(k) / count;
        // 625 Hz gives whole cycles in the loop; phase read from k, so no drift across the seam
        const float phase = static_cast<float>(std::fmod(625.0 * k / EffectRate, 1.0));
        b.s[static_cast<std::size_t>(k)] += 0.04f * (0.6f + 0.4f * std::sin(TwoPi * 4.f * u)) * Sine(phase);
    }
    b.Normalize(0.6f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Whirlpool() {
    const float seconds = 1.3f;
    Buffer b(seconds, EffectRate);
    Noise n(81);
    b.Air(
        n, 0, seconds, [](float u) { return 600.f + 450.f * std::sin(TwoPi * (2.f + 4.f * u) * u); }, 2.f,
        [](float u) { return Bell(u); });
    b.Air(
        n, 0, seconds, [](float u) { return 200.f + 150.f * u; }, 1.f,
        [](float u) { return 0.6f * Bell(u); });
    b.Tone(0.1f, 1.1f, 500, 0.08f, 0.3f, 0.6f, {{1.f, 1.f}}, 250);
    b.Edges(0.01f);
    b.Normalize(0.7f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Puff() {
    Buffer b(0.6f, EffectRate);
    Noise n(91);
    b.Air(
        n, 0, 0.6f, [](float u) { return 1400.f - 1000.f * u; }, 0.7f,
        [](float u) { return std::min(1.f, u * 25.f) * std::pow(1.f - u, 2.f); });
    b.Tone(0, 0.25f, 140, 0.5f, 0.004f, 0.06f, {{1.f, 1.f}}, 60);
    b.Edges(0.004f);
    b.Normalize(0.7f);
    return b.Clip();
}

const std::initializer_list<std::pair<float, float>> PluckPartials = {{1.f, 1.f}, {2.f, 0.35f}, {3.f, 0.12f}};
const std::initializer_list<std::pair<float, float>> BellPartials = {
    {1.f, 1.f}, {2.f, 0.3f}, {2.76f, 0.25f}, {5.4f, 0.1f}};

// Arpeggios and chords of plucked notes: wins, unlocks, the decor sparkle.
std::shared_ptr<engine::audio::AudioClip> Notes(float seconds,
                                                std::initializer_list<std::pair<float, int>> notes,
                                                float decay, float peak) {
    Buffer b(seconds, EffectRate);
    for (const auto& [at, note] : notes)
        b.Tone(at, seconds - at, Midi(note), 0.3f, 0.003f, decay, PluckPartials);
    b.Edges(0.004f);
    b.Normalize(peak);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> ProgressUp() {
    Buffer b(0.9f, EffectRate);
    b.Tone(0, 0.9f, 392, 0.4f, 0.05f, 0.7f, {{1.f, 1.f}, {2.f, 0.25f}, {3.f, 0.1f}}, 880);
    for (std::size_t k = 0; k < b.s.size(); ++k)  // a gentle tremolo as it climbs
        b.s[k] *= 0.8f + 0.2f * std::sin(TwoPi * 14.f * static_cast<float>(k) / EffectRate);
    b.Edges(0.02f);
    b.Normalize(0.6f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Ding(float seconds, float freq, float peak) {
    Buffer b(seconds, EffectRate);
    b.Tone(0, seconds, freq, 0.5f, 0.002f, seconds * 0.35f, BellPartials);
    b.Edges(0.003f);
    b.Normalize(peak);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Pop(float seconds, float from, float to, float peak) {
    Buffer b(seconds, EffectRate);
    b.Tone(0, seconds, from, 0.6f, 0.002f, seconds * 0.3f, {{1.f, 1.f}, {2.f, 0.15f}}, to);
    b.Edges(0.002f);
    b.Normalize(peak);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Click() {
    Buffer b(0.07f, EffectRate);
    Noise n(151);
    b.Tone(0, 0.07f, 1500, 0.5f, 0.0005f, 0.012f, {{1.f, 1.f}, {2.3f, 0.3f}});
    for (long k = 0; k < b.At(0.003f); ++k) b.Add(k, 0.3f * n.Bipolar() * (1.f - k / (0.003f * EffectRate)));
    b.Edges(0.001f);
    b.Normalize(0.6f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> SpotLight() {
    Buffer b(0.9f, EffectRate);
    Noise n(141);
    b.Air(
        n, 0, 0.9f, [](float u) { return 800.f + 2500.f * u; }, 1.5f, [](float u) { return 0.6f * Bell(u); });
    b.Tone(0.25f, 0.65f, Midi(79), 0.15f, 0.05f, 0.3f, BellPartials);
    b.Tone(0.3f, 0.6f, Midi(84), 0.12f, 0.05f, 0.3f, BellPartials);
    b.Edges(0.01f);
    b.Normalize(0.65f);
    return b.Clip();
}

// A wooden creak, then a sparkle of high pentatonic notes.
std::shared_ptr<engine::audio::AudioClip> Chest() {
    Buffer b(1.2f, EffectRate);
    Noise n(161);
    Svf soft;
    const float creak = Svf::Coef(900.f, EffectRate);
    double phase = 0;
    for (long k = 0; k < b.At(0.35f); ++k) {
        const float t = static_cast<float>(k) / EffectRate;
        const float saw = static_cast<float>(2.0 * (phase - std::floor(phase)) - 1.0);
        soft.Step(saw, creak, 0.8f);
        b.Add(k, 0.4f * soft.low * Bell(t / 0.35f));
        phase += (85.0 + 25.0 * std::sin(TwoPi * 7.f * t) + 8.0 * n.Bipolar()) / EffectRate;
    }
    const int scale[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 7; ++i) {
        const float at = 0.35f + 0.07f * i;
        b.Tone(at, 1.2f - at, Midi(scale[n.Next() % 6]), 0.2f, 0.002f, 0.2f, BellPartials);
    }
    b.Edges(0.004f);
    b.Normalize(0.75f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Coins() {
    Buffer b(0.7f, EffectRate);
    const float hits[][3] = {
        {0.f, 1975.5f, 0.5f}, {0.08f, 2637.f, 0.45f}, {0.2f, 1975.5f, 0.3f}, {0.28f, 2637.f, 0.3f}};
    for (const auto& h : hits)
        b.Tone(h[0], 0.7f - h[0], h[1], h[2], 0.0008f, 0.09f, {{1.f, 1.f}, {2.4f, 0.4f}, {4.1f, 0.2f}});
    b.Edges(0.002f);
    b.Normalize(0.7f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Unlock() {
    Buffer b(1.5f, EffectRate);
    for (int note : {60, 64, 67}) b.Tone(0, 1.5f, Midi(note), 0.2f, 0.12f, 0.6f, {{1.f, 1.f}, {2.f, 0.2f}});
    int i = 0;
    for (int note : {72, 76, 79, 84}) {
        const float at = 0.1f + 0.09f * i++;
        b.Tone(at, 1.5f - at, Midi(note), 0.25f, 0.003f, 0.35f, PluckPartials);
    }
    b.Edges(0.01f);
    b.Normalize(0.75f);
    return b.Clip();
}

// A soft "no": two rounded low notes going down, never harsh.
std::shared_ptr<engine::audio::AudioClip> Error() {
    Buffer b(0.36f, EffectRate);
    b.Tone(0, 0.15f, 311, 0.5f, 0.01f, 0.1f, {{1.f, 1.f}, {3.f, 0.11f}});
    b.Tone(0.15f, 0.21f, 262, 0.5f, 0.01f, 0.12f, {{1.f, 1.f}, {3.f, 0.11f}});
    b.Edges(0.01f);
    b.Normalize(0.55f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> Wave(bool up) {
    Buffer b(0.7f, EffectRate);
    Noise n(up ? 211 : 221);
    b.Air(
        n, 0, 0.7f, [up](float u) { return up ? 300.f + 1700.f * u : 2000.f - 1700.f * u; }, 1.f,
        [](float u) { return Bell(u); });
    b.Edges(0.01f);
    b.Normalize(0.6f);
    return b.Clip();
}

// A looping tune: bars of soft pads over a bass, with a plucked line; tails wrap round the loop.
struct Tune {
    float bpm;
    std::vector<std::vector<int>> chords;  // one a bar, MIDI notes, root first
    std::vector<int> pattern;              // chord-tone index per eighth note, -1 rest
    std::uint32_t seed;
};

std::shared_ptr<engine::audio::AudioClip> Music(const Tune& tune) {
    const float beat = 60.f / tune.bpm, bar = 4 * beat;
    Buffer b(bar * static_cast<float>(tune.chords.size()), MusicRate, true);
    Noise n(tune.seed);
    std::map<std::vector<int>, std::vector<float>> pads;
    for (std::size_t i = 0; i < tune.chords.size(); ++i) {
        const std::vector<int>& chord = tune.chords[i];
        const float start = bar * static_cast<float>(i);
        // Pad: two slightly detuned sines a note, swelling in and out across the bar. A chord sounds the
        // same each time it comes round, so it is made once.
        std::vector<float>& pad = pads[chord];
        const long count = b.At(bar + 0.9f);
        if (pad.empty()) {
            pad.assign(static_cast<std::size_t>(count), 0.f);
            for (int note : chord) {
                for (float detune : {0.998f, 1.002f}) {
                    float phase = static_cast<float>(note % 7) / 7.f, swell = 0;
                    const float step = Midi(note) * detune / MusicRate,
                                swellStep = 0.5f / static_cast<float>(count);
                    for (float& out : pad) {
                        const float bell = Sine(swell);
                        out += 0.05f * bell * bell * Sine(phase);
                        phase += step;
                        if (phase >= 1.f) phase -= 1.f;
                        swell += swellStep;
                    }
                }
            }
        }
        b.Write(b.At(start - 0.3f), count, [&pad](long k) { return pad[static_cast<std::size_t>(k)]; });
        b.Tone(start, bar, Midi(chord[0] - 12), 0.22f, 0.02f, bar * 0.5f, {{1.f, 1.f}, {2.f, 0.3f}});
        for (std::size_t e = 0; e < tune.pattern.size(); ++e) {
            const int pick = tune.pattern[e];
            if (pick < 0) continue;
            const int note = chord[static_cast<std::size_t>(pick) % chord.size()] + 12;
            const float at = start + beat * 0.5f * static_cast<float>(e);
            b.Tone(at, 1.2f, Midi(note), n.Range(0.09f, 0.13f), 0.004f, 0.3f, PluckPartials);
        }
    }
    b.Echo(beat * 1.5f, 0.35f, 0.3f);
    b.Normalize(0.7f);
    return b.Clip();
}

std::shared_ptr<engine::audio::AudioClip> MenuTune() {
    // C, Am, F, G twice at 80 beats a minute: 24 s.
    const std::vector<int> C = {60, 64, 67, 71}, Am = {57, 60, 64, 67}, F = {53, 57, 60, 64},
                           G = {55, 59, 62, 64};
    return Music({80, {C, Am, F, G, C, Am, F, G}, {0, -1, 2, 1, 3, -1, 2, -1}, 1001});
}

std::shared_ptr<engine::audio::AudioClip> GameTune() {
    // Twelve calm bars at 90 beats a minute: 32 s.
    const std::vector<int> F = {53, 57, 60, 64}, Dm = {50, 53, 57, 60}, Bb = {46, 50, 53, 57},
                           C = {48, 52, 55, 59}, Am = {45, 48, 52, 55};
    return Music({90, {F, Dm, Bb, C, F, Am, Bb, C, Dm, Bb, F, C}, {0, 2, -1, 1, 3, -1, 2, 1}, 1002});
}

}  // namespace

std::string GameSounds::Path(SoundType type) {
    return "Sounds/" + std::string(SoundTypeName(type));
}

std::shared_ptr<engine::audio::AudioClip> GameSounds::Make(SoundType type) {
    switch (type) {
        case SoundType::PourWater_Short:
            return Pour(ShortPourSeconds, 11);
        case SoundType::PourWater_Medium:
            return Pour(MediumPourSeconds, 12);
        case SoundType::PourWater_Long:
            return Pour(LongPourSeconds, 13);
        case SoundType::PourWater_SpeedUp:
            return Pour(0.4f, 14);
        case SoundType::WaterBubble:
            return Bubbles();
        case SoundType::WaterSmoke:
            return Smoke(false);
        case SoundType::WaterSmoke_Last:
            return Smoke(true);
        case SoundType::Retract_ButterFly:
            return Flutter();
        case SoundType::Shuffle_Whirlpool:
            return Whirlpool();
        case SoundType::AddBottle_Smoke:
            return Puff();
        case SoundType::GameWin:
            return Notes(1.6f,
                         {{0.f, 72},
                          {0.12f, 76},
                          {0.24f, 79},
                          {0.36f, 84},
                          {0.55f, 72},
                          {0.55f, 76},
                          {0.55f, 79},
                          {0.55f, 84}},
                         0.45f, 0.8f);
        case SoundType::ProgressUp:
            return ProgressUp();
        case SoundType::ProgressFill:
            return Ding(0.7f, Midi(84), 0.7f);
        case SoundType::ButtonShow:
            return Pop(0.15f, 500, 900, 0.5f);
        case SoundType::SpotLight:
            return SpotLight();
        case SoundType::ButtonClick:
            return Click();
        case SoundType::ChestOpen:
            return Chest();
        case SoundType::CollectMoney:
            return Coins();
        case SoundType::ChangeDecor:
            return Notes(0.6f, {{0.f, 79}, {0.05f, 83}, {0.1f, 86}, {0.15f, 91}}, 0.15f, 0.65f);
        case SoundType::ItemUnlock:
            return Unlock();
        case SoundType::OpError:
            return Error();
        case SoundType::WaveUp:
            return Wave(true);
        case SoundType::WaveDown:
            return Wave(false);
        case SoundType::BGM_Menu:
            return MenuTune();
        case SoundType::BGM_Game:
            return GameTune();
    }
    return nullptr;
}

double GameSounds::RegisterAll() {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<std::string, std::future<std::shared_ptr<engine::audio::AudioClip>>>> made;
    for (SoundType type : AllSoundTypes()) {
        std::string path = Path(type);
        if (engine::audio::Clips::Has(path)) continue;
        // The tunes are the long ones: each gets its own thread while the effects are made here.
        const bool tune = type == SoundType::BGM_Menu || type == SoundType::BGM_Game;
#ifdef __EMSCRIPTEN__
        // A page has no threads: a task launched on one would wait there forever.
        const std::launch launch = std::launch::deferred;
        (void)tune;
#else
        const std::launch launch = tune ? std::launch::async : std::launch::deferred;
#endif
        made.emplace_back(std::move(path), std::async(launch, [type] { return Make(type); }));
    }
    if (made.empty()) return 0;
    for (auto& [path, clip] : made)
        if (auto c = clip.get()) engine::audio::Clips::Register(path, std::move(c));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
