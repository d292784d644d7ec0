// The synthesized sounds: every entry of the shipped sound table finds a real, sane clip; pours last as
// long as the bottle pours; loops join without a seam; and the same clips come out on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/audio/AudioClip.h"
#include "kit/DataManager.h"
#include "platform/Sounds.h"

namespace {

struct Stats {
    float peak = 0, rms = 0, meanStep = 0;
    bool finite = true;
};
Stats Measure(const engine::audio::AudioClip& c) {
    Stats s;
    double sq = 0, steps = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const float v = c.samples[i];
        s.finite = s.finite && std::isfinite(v);
        s.peak = std::max(s.peak, std::abs(v));
        sq += static_cast<double>(v) * v;
        if (i > 0) steps += std::abs(v - c.samples[i - 1]);
    }
    const double n = static_cast<double>(std::max<std::size_t>(c.samples.size(), 1));
    s.rms = static_cast<float>(std::sqrt(sq / n));
    s.meanStep = static_cast<float>(steps / n);
    return s;
}

class AudioSoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DataManager::ResetForTests();
        GameSounds::RegisterAll();
    }
    static void TearDownTestSuite() { DataManager::ResetForTests(); }
};

TEST_F(AudioSoundsTest, EveryShippedEntryPlaysARealClip) {
    const SoundData& table = DataManager::SoundData();
    for (SoundType type : AllSoundTypes()) {
        SCOPED_TRACE(std::string(SoundTypeName(type)));
        const SoundClip* entry = table.GetSoundClip(type);
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(entry->clips.empty());
        for (const std::string& path : entry->clips) {
            auto clip = engine::audio::Clips::Find(path);
            ASSERT_NE(clip, nullptr) << path;
            const Stats s = Measure(*clip);
            EXPECT_TRUE(s.finite);
            EXPECT_LE(s.peak, 0.9f);  // headroom for several at once
            EXPECT_GT(s.rms, 0.02f);  // audible, not a near-silent mistake
            EXPECT_GT(clip->Seconds(), 0.05f);
        }
    }
}

TEST_F(AudioSoundsTest, PoursLastAsLongAsTheBottlePoursAndTunesAreLongLoops) {
    struct Case {
        SoundType type;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {SoundType::PourWater_Short, 0.6f, 0.62f},  // the longer of the one-layer pours, 0.6 s
        {SoundType::PourWater_Medium, 1.2f, 1.22f},
        {SoundType::PourWater_Long, 1.5f, 1.52f},
        {SoundType::BGM_Menu, 20, 40},
        {SoundType::BGM_Game, 20, 40},
    };
    for (const Case& c : cases) {
        auto clip = engine::audio::Clips::Find(GameSounds::Path(c.type));
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->Seconds(), c.minSeconds) << SoundTypeName(c.type);
        EXPECT_LE(clip->Seconds(), c.maxSeconds) << SoundTypeName(c.type);
    }
}

TEST_F(AudioSoundsTest, LoopsJoinWithoutASeam) {
    for (SoundType type : {SoundType::Retract_ButterFly, SoundType::BGM_Menu, SoundType::BGM_Game}) {
        auto clip = engine::audio::Clips::Find(GameSounds::Path(type));
        ASSERT_NE(clip, nullptr);
        const Stats s = Measure(*clip);
        const float jump = std::abs(clip->samples.front() - clip->samples.back());
        // The step across the seam is no bigger than the sound's own steps: no click each time round.
        EXPECT_LT(jump, 4 * s.meanStep + 1e-3f) << SoundTypeName(type);
    }
}

TEST_F(AudioSoundsTest, SynthesisIsTheSameEveryTimeAndDrawsNothingFromTheGame) {
    const auto draws = engine::Random::DrawCount();
    for (SoundType type : {SoundType::PourWater_Long, SoundType::Shuffle_Whirlpool, SoundType::ChestOpen}) {
        auto a = GameSounds::Make(type), b = GameSounds::Make(type);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->samples, b->samples) << SoundTypeName(type);
    }
    EXPECT_EQ(engine::Random::DrawCount(), draws);
    EXPECT_EQ(GameSounds::Make(static_cast<SoundType>(50)), nullptr);
    EXPECT_EQ(GameSounds::RegisterAll(), 0);  // already made: nothing to do
}

}  // namespace
