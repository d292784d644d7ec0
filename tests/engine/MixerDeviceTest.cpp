// The SDL output: SDL's disk driver records what the mixer plays to a file, and a machine without
// any usable driver plays on silently after one log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioDevice.h"
#include "tests/support/TempDir.h"

using engine::audio::AudioDevice;
using engine::audio::Mixer;

namespace {

// Sets environment variables for one test and puts the old values back after it.
class Env {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        unsetenv(name);
    }
    ~Env() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The largest sample written so far (the disk driver writes our float stereo frames as they come).
float LoudestWritten(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    float v = 0, top = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) top = std::max(top, std::abs(v));
    return top;
}

class MixerDeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioDevice::Close();
        if (voice >= 0) AudioDevice::GetMixer().Release(voice);
    }
    Mixer::VoiceId voice = -1;
};

TEST_F(MixerDeviceTest, TheDiskDriverRecordsWhatPlays) {
    testsupport::TempDir dir;
    const auto file = dir / "out.raw";
    Env env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", file.string());
    env.Set("SDL_DISKAUDIODELAY", "0");  // as fast as it can write, so the check needs no pause
    ASSERT_TRUE(AudioDevice::Open());
    EXPECT_TRUE(AudioDevice::IsOpen());

    auto clip = std::make_shared<engine::audio::AudioClip>();
    clip->samples.assign(480, 0.5f);
    voice = AudioDevice::GetMixer().Acquire();
    AudioDevice::GetMixer().Play(voice, clip, 1, true);

    // The device thread writes on its own; look at the file until the tone is there (a bounded look,
    // never a sleep).
    float loudest = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loudest < 0.49f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        loudest = LoudestWritten(file);
    }
    AudioDevice::Close();
    EXPECT_NEAR(loudest, 0.5f, 1e-4f);
    EXPECT_FALSE(AudioDevice::IsOpen());

    // Closed, the game's frames move the mixer again.
    AudioDevice::GetMixer().SetLoop(voice, false);
    for (int i = 0; i < 3; ++i) AudioDevice::Pump(1.f / 60.f);
    EXPECT_FALSE(AudioDevice::GetMixer().IsPlaying(voice));
}

TEST_F(MixerDeviceTest, WithoutADeviceTheGamePlaysOnSilentlyAfterOneLine) {
    Env env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    engine::LogCapture log;
    EXPECT_FALSE(AudioDevice::Open());
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_EQ(log.Count("no audio device"), 1);

    auto clip = std::make_shared<engine::audio::AudioClip>();
    clip->samples.assign(Mixer::SampleRate / 10, 0.5f);
    voice = AudioDevice::GetMixer().Acquire();
    AudioDevice::GetMixer().Play(voice, clip, 1, false);
    for (int i = 0; i < 6; ++i) AudioDevice::Pump(1.f / 60.f);
    EXPECT_FALSE(AudioDevice::GetMixer().IsPlaying(voice));  // 0.1 s is over after six frames
}

TEST_F(MixerDeviceTest, AHeadlessRunOpensNoDeviceUnlessADriverIsNamed) {
    Env env;
    env.Unset("SDL_AUDIODRIVER");
    engine::LogCapture log;
    EXPECT_FALSE(AudioDevice::OpenForRun(true));
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_TRUE(log.Contains("headless"));

    testsupport::TempDir dir;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", (dir / "run.raw").string());
    EXPECT_TRUE(AudioDevice::OpenForRun(true));
    AudioDevice::Close();
}

}  // namespace
