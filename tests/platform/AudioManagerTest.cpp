// The audio manager on the real mixer, clock stepped frame by frame: the stored switches, recycled
// sources, music with its fades (and a fade-out never touching the track that replaced its own), and
// bad sound tables.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Store.h"
#include "engine/audio/AudioDevice.h"
#include "kit/DataManager.h"
#include "platform/AudioManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Music volumes of the shipped sound table.
constexpr float MenuVolume = 0.45f, GameVolume = 0.4f;

// Gives each test a fresh engine, a sound table that is loaded anew, and the audio manager. Time
// moves only through Frames and Seconds, so volumes can be checked at chosen points of a fade.
class AudioManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Dropped before the manager is fetched, so that the table comes from the current resource
        // root. AudioBadTableTest relies on this when it swaps the root first.
        DataManager::ResetForTests();
        audio = AudioManager::Instance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Keeps this test's table from leaking into the next one, which may use another root.
        DataManager::ResetForTests();
    }

    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, TheSwitchesAreStoredUnderTheirKeysAndDefaultOn) {
    EXPECT_TRUE(AudioManager::SoundOn());
    EXPECT_TRUE(AudioManager::MusicOn());
    AudioManager::SetSoundOn(false);
    AudioManager::SetMusicOn(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::Store::GetInt("Sound", -1), 0);
    EXPECT_EQ(engine::Store::GetInt("Music", -1), 0);
    EXPECT_FALSE(AudioManager::SoundOn());
    // Whatever else writes the key is what the manager obeys.
    engine::Store::SetInt("Music", 1);
    EXPECT_TRUE(AudioManager::MusicOn());
}

TEST_F(AudioManagerTest, WithSoundOffEffectsAreSilentButMusicPlays) {
    AudioManager::SetSoundOn(false);
    AudioVoice* click = audio->PlaySound(SoundType::ButtonClick);
    ASSERT_NE(click, nullptr);  // a source is still handed out
    EXPECT_FALSE(click->IsPlaying());
    // Asks the mixer as well as the source, so a voice running unseen would be caught.
    EXPECT_EQ(engine::audio::AudioDevice::GetMixer().PlayingCount(), 0);

    audio->PlayBGM_Menu(false, 0.5f);
    ASSERT_NE(audio->BgmSource(), nullptr);
    EXPECT_TRUE(audio->BgmSource()->IsPlaying());
    EXPECT_TRUE(audio->BgmSource()->IsLoop());
    EXPECT_FLOAT_EQ(audio->BgmSource()->Volume(), MenuVolume);
}

TEST_F(AudioManagerTest, WithMusicOffNoTrackStartsAndAPlayingOneCarriesOn) {
    audio->PlayBGM_Menu(false, 0.5f);
    AudioVoice* menu = audio->BgmSource();
    AudioManager::SetMusicOn(false);
    audio->PlayBGM_Game(true, 1);
    // Longer than the 1 s fade-in asked for, so a game track that had started would be in place by
    // now.
    Seconds(2);
    EXPECT_EQ(audio->BgmSource(), menu);
    EXPECT_TRUE(menu->IsPlaying());
    EXPECT_EQ(menu->Type(), SoundType::BGM_Menu);
}

TEST_F(AudioManagerTest, SourcesAreReusedOnceIdleAndDisabledByThePeriodicCheck) {
    AudioVoice* a = audio->PlaySound(SoundType::ButtonClick);
    AudioVoice* b = audio->PlaySound(SoundType::ButtonClick);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);  // same frame, both playing
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(audio->Sources().size(), 2u);

    // Six frames at 60 a second are 0.1 s, enough for both clicks to end.
    Frames(6);  // a click is 0.07 s
    EXPECT_FALSE(a->IsPlaying());
    AudioVoice* c = audio->PlaySound(SoundType::OpError);
    // Both sources are idle here and the earlier one is taken, so no third is made.
    EXPECT_EQ(c, a);
    EXPECT_EQ(audio->Sources().size(), 2u);

    Seconds(2.1f);  // past the 2 s check: finished sources are switched off
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    AudioVoice* d = audio->PlaySound(SoundType::ButtonShow);
    // A source that was switched off still counts as free, and playing on it has to enable it
    // again.
    EXPECT_EQ(d, a);
    EXPECT_TRUE(d->Enabled());
    EXPECT_TRUE(d->IsPlaying());
    EXPECT_EQ(audio->Sources().size(), 2u);
}

TEST_F(AudioManagerTest, ALoopPlaysUntilStoppedAndAPitchIsResetByTheNextPlay) {
    AudioVoice* loop = audio->PlayLoopSound(SoundType::Retract_ButterFly);
    ASSERT_NE(loop, nullptr);
    loop->SetPitch(3);
    // Runs past the 2 s check as well, which must not switch off a source that is still looping.
    Seconds(3);
    EXPECT_TRUE(loop->IsPlaying());
    audio->StopVoice(loop);
    EXPECT_FALSE(loop->IsPlaying());
    // Stopping a null voice must be harmless, since PlaySound and PlayLoopSound can return null.
    audio->StopVoice(nullptr);

    AudioVoice* next = audio->PlaySound(SoundType::ButtonClick);
    // The click gets the very source the loop used, so a pitch of 3 or a loop flag left behind
    // would show here.
    EXPECT_EQ(next, loop);
    EXPECT_FLOAT_EQ(next->Pitch(), 1.f);
    EXPECT_FALSE(next->IsLoop());
}

TEST_F(AudioManagerTest, MusicFadesInFrameByFrameAndAFadeOutStopsIt) {
    audio->PlayBGM_Menu(true, 1);
    AudioVoice* menu = audio->BgmSource();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->Volume(), 0.f);
    float last = 0;
    // Thirty frames are half of the 1 s fade, so the volume should be near 0.225. It may never dip
    // on the way, and the 0.03 tolerance is about four frames of change.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(menu->Volume(), last);
        last = menu->Volume();
    }
    EXPECT_NEAR(last, MenuVolume / 2, 0.03f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(menu->Volume(), MenuVolume);

    audio->BgmFadeOut();
    // The fade-out also takes about a second: half the volume is left at 0.5 s, and by 1.05 s the
    // track has stopped and the manager has let go of it.
    Seconds(0.5f);
    EXPECT_NEAR(menu->Volume(), MenuVolume / 2, 0.03f);
    Seconds(0.55f);
    EXPECT_EQ(audio->BgmSource(), nullptr);
    EXPECT_FALSE(menu->IsPlaying());
}

// A fade-out under way must not lower, then stop, the track that replaced the faded one.
TEST_F(AudioManagerTest, StartingMusicEndsARunningFadeOutAndItsStop) {
    struct Case {
        const char* name;
        bool fadeIn;
    };
    // Both ways of starting are tried because one sets the volume at once and the other raises it
    // over time. In either case the old fade-out must no longer touch volume or source.
    for (const Case& c : {Case{"without fade-in", false}, Case{"with fade-in", true}}) {
        SCOPED_TRACE(c.name);
        audio->PlayBGM_Menu(false, 0.5f);
        Frames(1);
        audio->BgmFadeOut();
        // Leaves the fade-out half done, with about 0.5 s in which it could still harm the new
        // track.
        Seconds(0.5f);
        audio->PlayBGM_Game(c.fadeIn, 0.5f);
        AudioVoice* game = audio->BgmSource();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->Type(), SoundType::BGM_Game);
        Seconds(1.5f);  // well past where the fade-out would have ended
        EXPECT_EQ(audio->BgmSource(), game);
        EXPECT_TRUE(game->IsPlaying());
        EXPECT_FLOAT_EQ(game->Volume(), GameVolume);
        // The second case must begin with no music playing.
        audio->StopBGM();
    }
}

TEST_F(AudioManagerTest, StoppingMusicDuringAFadeOutLeavesTheNextTrackAlone) {
    audio->PlayBGM_Menu(false, 0.5f);
    audio->BgmFadeOut();
    Seconds(0.3f);
    audio->StopBGM();
    EXPECT_EQ(audio->BgmSource(), nullptr);
    EXPECT_FALSE(audio->BgmFadeOutTween()->IsRunning());
    // The stopped fade-out would have had about 0.7 s to run. This wait and the 1 s below cover
    // that, so a leftover stop would hit the game track.
    Seconds(0.2f);
    AudioVoice* game = audio->PlayBGM(SoundType::BGM_Game);
    ASSERT_NE(game, nullptr);
    Seconds(1);
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_FLOAT_EQ(game->Volume(), GameVolume);
}

TEST_F(AudioManagerTest, AFadeOutWithNoMusicRunsSilentlyAndStopsNothing) {
    AudioVoice* click = audio->PlaySound(SoundType::GameWin);
    audio->BgmFadeOut();
    ASSERT_NE(audio->BgmFadeOutTween(), nullptr);
    // With no track to read a volume from, the fade starts from 0.5.
    EXPECT_FLOAT_EQ(audio->BgmFadeOutTween()->StartValue, 0.5f);
    Seconds(1.1f);
    EXPECT_FALSE(audio->BgmFadeOutTween()->IsTweening());
    EXPECT_TRUE(click->IsPlaying());  // a 1.6 s win jingle is left alone
}

// A sound table written by hand: one type only, with a clip path nobody made.
class AudioBadTableTest : public AudioManagerTest {
protected:
    // The old root is saved and the new one set before the base SetUp, which loads the table.
    // Equal min and max volumes leave no random spread, so 0.5 can be compared exactly.
    void SetUp() override {
        root = engine::Resources::Root();
        testsupport::WriteFile(dir / "Data/Config/Sound.json", R"({"SoundClips": [
            {"soundType": "ButtonClick", "clips": ["Sounds/ButtonClick", "Sounds/NoSuchClip"],
             "Volume": {"min": 0.5, "max": 0.5}}]})");
        engine::Resources::SetRoot(dir.Path());
        AudioManagerTest::SetUp();
    }
    void TearDown() override {
        AudioManagerTest::TearDown();
        // The root goes back only after the base teardown has finished with the temporary folder's
        // table.
        engine::Resources::SetRoot(root);
    }
    testsupport::TempDir dir;
    std::filesystem::path root;
};

TEST_F(AudioBadTableTest, MissingEntriesClipsAndIndicesPlayNothingAndSayWhat) {
    engine::LogCapture log;
    EXPECT_EQ(audio->PlaySound(SoundType::OpError), nullptr);
    EXPECT_EQ(audio->PlayLoopSound(SoundType::Retract_ButterFly), nullptr);
    audio->PlayBGM_Menu(true, 1);
    EXPECT_EQ(audio->BgmSource(), nullptr);
    // One line for each request: the effect, the loop and the music.
    EXPECT_EQ(log.Count("没有对应的 sound clip"), 3);

    struct Case {
        int index;
        bool plays;
    };
    // Index 0 has a clip, 1 names a path without one, 2 is past the end and -1 before the start.
    // Unlike a type missing from the table, a bad index still yields a source, only a silent one.
    // The second 1 is there for the log count below.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{-1, false}, Case{1, false}}) {
        AudioVoice* v = audio->PlaySound(SoundType::ButtonClick, c.index);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->IsPlaying(), c.plays) << c.index;
        if (c.plays) {
            EXPECT_FLOAT_EQ(v->Volume(), 0.5f);
        }
        // Stops the click of index 0 so that it cannot pass for the sound of the next case.
        audio->StopVoice(v);
    }
    EXPECT_EQ(log.Count("Sounds/NoSuchClip"), 1);  // once, however often it is asked for
}

}  // namespace
