// The mixer pulled directly, as the device's thread would: timing by pitch and clip rate, summing,
// looping, volume and its glide, and what bad values turn into.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

using engine::audio::AudioClip;
using engine::audio::Mixer;

namespace {

std::shared_ptr<const AudioClip> Clip(std::vector<float> samples, int rate = Mixer::SampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->samples = std::move(samples);
    c->sampleRate = rate;
    return c;
}
std::shared_ptr<const AudioClip> Constant(float value, int frames, int rate = Mixer::SampleRate) {
    return Clip(std::vector<float>(static_cast<std::size_t>(frames), value), rate);
}

class MixerTest : public ::testing::Test {
protected:
    // Left channel of the next frames frames; checks that right matches it (our voices are centred).
    std::vector<float> Pull(int frames) {
        std::vector<float> stereo(2 * static_cast<std::size_t>(frames), 9.f);
        mixer.MixInto(stereo.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) {
            EXPECT_FLOAT_EQ(stereo[2 * i], stereo[2 * i + 1]);
            left.push_back(stereo[2 * i]);
        }
        return left;
    }
    // Frames pulled, in blocks as a device would, until the voice stops.
    int FramesUntilEnd(Mixer::VoiceId v, int block = 256) {
        int frames = 0;
        while (mixer.IsPlaying(v) && frames < 10 * Mixer::SampleRate) {
            Pull(block);
            frames += block;
        }
        return frames;
    }

    Mixer mixer;
};

TEST_F(MixerTest, AVoiceLastsItsLengthOverPitchWhateverTheClipRate) {
    struct Case {
        float pitch;
        int clipRate;
        int clipFrames;
        int expectFrames;  // output frames until it ends
    };
    const Case cases[] = {
        {1.f, 48000, 4800, 4800},  {2.f, 48000, 4800, 2400},  // twice as fast: half the time
        {0.5f, 48000, 4800, 9600}, {1.f, 24000, 2400, 4800},  // a 24 kHz clip of 0.1 s still lasts 0.1 s
        {4.f, 16000, 1600, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        const Mixer::VoiceId v = mixer.Acquire();
        mixer.Play(v, Constant(0.1f, c.clipFrames, c.clipRate), 1, false);
        mixer.SetPitch(v, c.pitch);
        const int frames = FramesUntilEnd(v, 32);
        EXPECT_GE(frames, c.expectFrames);
        EXPECT_LT(frames, c.expectFrames + 32);
        mixer.Release(v);
    }
}

TEST_F(MixerTest, VoicesSumScaledByTheirVolumeAndTheMasterAndClampAtFullScale) {
    const Mixer::VoiceId a = mixer.Acquire(), b = mixer.Acquire();
    ASSERT_NE(a, b);
    mixer.Play(a, Constant(0.25f, 1000), 1, false);
    mixer.Play(b, Constant(0.5f, 1000), 0.5f, false);
    EXPECT_EQ(mixer.PlayingCount(), 2);
    EXPECT_FLOAT_EQ(Pull(4)[3], 0.25f + 0.25f);

    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Pull(4)[3], 0.25f);

    mixer.SetMasterVolume(1);
    const Mixer::VoiceId c = mixer.Acquire();
    mixer.Play(c, Constant(0.9f, 1000), 1, false);
    EXPECT_FLOAT_EQ(Pull(4)[3], 1.f);  // 1.4 would wrap or crackle on a device
}

TEST_F(MixerTest, ALoopWrapsSeamlesslyAndAOneShotEndsInSilence) {
    const Mixer::VoiceId loop = mixer.Acquire(), once = mixer.Acquire();
    mixer.Play(loop, Clip({0.1f, 0.2f, 0.3f, 0.4f}), 1, true);
    const std::vector<float> out = Pull(10);
    const float expect[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], expect[i], 1e-6f) << i;
    EXPECT_TRUE(mixer.IsPlaying(loop));
    mixer.Stop(loop);

    // Half speed interpolates between samples, and past the last one fades towards silence.
    mixer.Play(once, Clip({0.f, 0.4f}), 1, false);
    mixer.SetPitch(once, 0.5f);
    const std::vector<float> slow = Pull(6);
    const float expectSlow[] = {0.f, 0.2f, 0.4f, 0.2f, 0.f, 0.f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(slow[i], expectSlow[i], 1e-6f) << i;
    EXPECT_FALSE(mixer.IsPlaying(once));
}

TEST_F(MixerTest, AVolumeChangeGlidesInsteadOfJumping) {
    const Mixer::VoiceId v = mixer.Acquire();
    mixer.Play(v, Constant(0.5f, 48000), 1, true);
    Pull(16);
    mixer.SetVolume(v, 0);
    const std::vector<float> out = Pull(Mixer::VolumeRampFrames + 16);
    EXPECT_GT(out[0], 0.49f);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(out[i - 1] - out[i], 0.5f / Mixer::VolumeRampFrames + 1e-5f);
    EXPECT_FLOAT_EQ(out.back(), 0.f);
}

TEST_F(MixerTest, AdvanceMovesVoicesAsMixingWould) {
    Mixer other;
    const Mixer::VoiceId a = mixer.Acquire(), b = other.Acquire();
    for (auto [m, v] : {std::pair{&mixer, a}, std::pair{&other, b}}) {
        m->Play(v, Constant(0.1f, 1000), 1, true);
        m->SetPitch(v, 1.5f);
    }
    Pull(700);
    other.Advance(700);
    EXPECT_DOUBLE_EQ(mixer.Position(a), other.Position(b));
    EXPECT_TRUE(other.IsPlaying(b));
    other.SetLoop(b, false);
    other.Advance(700);
    EXPECT_FALSE(other.IsPlaying(b));
}

TEST_F(MixerTest, BadValuesAreTamedAndBadVoicesIgnored) {
    const Mixer::VoiceId v = mixer.Acquire();
    mixer.Play(v, Constant(0.1f, 100), 1, false);
    struct Case {
        float pitch, expect;
    };
    for (const Case& c :
         {Case{NAN, 1.f}, Case{100.f, Mixer::MaxPitch}, Case{-3.f, Mixer::MinPitch}, Case{INFINITY, 1.f}}) {
        mixer.SetPitch(v, c.pitch);
        EXPECT_FLOAT_EQ(mixer.Pitch(v), c.expect) << c.pitch;
    }
    mixer.SetVolume(v, -2);
    EXPECT_FLOAT_EQ(mixer.Volume(v), 0.f);
    mixer.SetVolume(v, NAN);
    EXPECT_FLOAT_EQ(mixer.Volume(v), 0.f);

    // An empty or missing clip plays nothing; ids out of range do nothing at all.
    mixer.Play(v, nullptr, 1, false);
    EXPECT_FALSE(mixer.IsPlaying(v));
    mixer.Play(v, Clip({}), 1, true);
    EXPECT_FALSE(mixer.IsPlaying(v));
    for (Mixer::VoiceId bad : {-1, Mixer::MaxVoices, 1000}) {
        mixer.Play(bad, Constant(1, 10), 1, true);
        mixer.SetPitch(bad, 2);
        EXPECT_FALSE(mixer.IsPlaying(bad));
    }
    mixer.MixInto(nullptr, 10);
    EXPECT_FLOAT_EQ(Pull(1)[0], 0.f);
}

TEST_F(MixerTest, VoicesRunOutAtTheirNumberAndComeBackWhenReleased) {
    std::vector<Mixer::VoiceId> ids;
    for (int i = 0; i < Mixer::MaxVoices; ++i) ids.push_back(mixer.Acquire());
    EXPECT_EQ(mixer.Acquire(), -1);
    mixer.Play(ids[5], Constant(0.1f, 100), 1, true);
    mixer.Release(ids[5]);
    EXPECT_FALSE(mixer.IsPlaying(ids[5]));  // a released voice falls silent at once
    EXPECT_EQ(mixer.Acquire(), ids[5]);
}

// With no device, the game's frames are the mixer's clock: a half-second clip ends on the 30th frame.
TEST(MixerClock, WithoutADeviceFramesMoveTheMixer) {
    ASSERT_FALSE(engine::audio::AudioDevice::IsOpen());
    Mixer& m = engine::audio::AudioDevice::GetMixer();
    const Mixer::VoiceId v = m.Acquire();
    m.Play(v, Constant(0.2f, Mixer::SampleRate / 2), 1, false);
    int frames = 0;
    while (m.IsPlaying(v) && frames < 100) {
        engine::audio::AudioDevice::Pump(1.f / 60.f);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    m.Release(v);
}

}  // namespace
