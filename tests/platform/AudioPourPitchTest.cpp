// The pour sound on the real table follows its bottle's clock, read from the mixer's own voice: pitch 4
// when the pour is sped up mid-stream, 2 when it starts already fast, and the voice really runs that fast.
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "platform/AudioManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlobalRef.h"
#include "tests/support/PlayHarness.h"

using testsupport::Pack;

namespace {

class AudioPourPitchTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        GlobalRef* ref = GlobalRef::Instance();
        ref->TweenMoveTime = {0.5f, 0.5f};
        ref->TweenMoveBackTime = {0.3f, 0.3f};
        h->LoadTable({Pack({3, 1, 1}), 0, Pack({2})});
    }

    // The pour voice of bottle 0 once it is heard.
    AudioVoice* PourVoice() {
        Bottle* pourer = h->bottle(0);
        EXPECT_TRUE(h->StepUntil(
            [&] { return pourer->pourOutWaterAudioSource && pourer->pourOutWaterAudioSource->IsPlaying(); }));
        return pourer->pourOutWaterAudioSource;
    }
    static float MixerPitch(const AudioVoice* v) { return Mixer().Pitch(v->MixerVoice()); }
    static engine::audio::Mixer& Mixer() { return engine::audio::AudioDevice::GetMixer(); }

    // Seconds of clip played over n frames.
    double ClipSecondsOver(const AudioVoice* v, int n) {
        const double before = Mixer().Position(v->MixerVoice());
        h->Frames(n);
        return Mixer().Position(v->MixerVoice()) - before;
    }
};

TEST_F(AudioPourPitchTest, ASpeedUpMidStreamRaisesTheVoiceToPitchFour) {
    h->TapBottle(0);
    h->TapBottle(1);
    AudioVoice* voice = PourVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->Type(), SoundType::PourWater_Medium);
    EXPECT_FLOAT_EQ(MixerPitch(voice), 1.f);
    EXPECT_NEAR(ClipSecondsOver(voice, 3), 3 / 60.0, 1e-3);

    h->TapBottle(1);  // nothing lifted: the tap hurries the receiver and its pourer
    EXPECT_FLOAT_EQ(MixerPitch(voice), 4.f);
    EXPECT_NEAR(ClipSecondsOver(voice, 3), 4 * 3 / 60.0, 1e-3);
}

TEST_F(AudioPourPitchTest, APourStartedAtScaleFourPlaysAtPitchTwo) {
    h->TapBottle(0);
    h->TapBottle(1);
    h->TapBottle(1);  // during the flight, before the tilt starts its sound
    AudioVoice* voice = PourVoice();
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(MixerPitch(voice), 2.f);
    EXPECT_NEAR(ClipSecondsOver(voice, 3), 2 * 3 / 60.0, 1e-3);
}

}  // namespace
