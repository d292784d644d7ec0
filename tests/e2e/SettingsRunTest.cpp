// The settings pop-up as a player uses it: taps on the real buttons of the home screen and the pop-up,
// and what the game stored afterwards; the quit pop-up's "Quit" ends the run like closing the window.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

class SettingsRunTest : public ::testing::Test {
protected:
    std::string Args(const std::string& script) {
        testsupport::WriteFile(dir / "taps.txt", script);
        return "--data-dir '" + dir.Path().string() +
               "' --headless --no-render --seed 1 --set-pref HasSelectGender=1 --set-pref IsFirstPlay=0 "
               "--script '" +
               (dir / "taps.txt").string() + "'";
    }
    testsupport::TempDir dir;
};

// Past the loading bars onto the home screen, then the gear (top right).
constexpr const char* ToSettings = "frames 200\ntap 628 1208\nframes 40\n";

TEST_F(SettingsRunTest, SoundAndMusicSwitchedOffByTapsAreStored) {
    // The sound row, the music row, the colour marks row; the pop-up closed by its cross.
    auto r = e2e::RunGame(Args(std::string(ToSettings) + "tap 360 812\nframes 2\ntap 360 676\nframes 2\n"
                                                         "tap 360 540\nframes 2\ntap 636 1094\nframes 40\n"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto prefs = e2e::StoredPrefs(dir.Path().string());
    EXPECT_EQ(e2e::StoredInt(prefs, "Sound", -1), 0);
    EXPECT_EQ(e2e::StoredInt(prefs, "Music", -1), 0);
    EXPECT_EQ(e2e::StoredInt(prefs, "ColorMarks", -1), 1);
    EXPECT_EQ(prefs.count("Vibrate"), 0u) << "the untouched switch is not written";
}

TEST_F(SettingsRunTest, QuitFromTheSettingsEndsTheRunBeforeTheScriptDoes) {
    // "Quit game", then the quit pop-up's "Quit"; the frames after it would run to the screenshot.
    auto r = e2e::RunGame(Args(std::string(ToSettings) +
                               "tap 360 262\nframes 40\ntap 490 510\nframes 40\n"
                               "screenshot '" +
                               (dir / "never.png").string() + "'\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png")) << r.out;
}

}  // namespace
