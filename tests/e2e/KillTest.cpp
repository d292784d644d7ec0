// Saves that survive kills: the game playing itself is killed with SIGKILL at twenty seeded moments;
// after every kill the stored level and coins agree with the levels won, and at the end the game
// still starts and plays normally.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

// What the store holds must be a state some run of whole wins could have left: the coins of the
// levels below the stored one (no purchases happen in these runs), and no half-recorded win.
void ExpectConsistent(const std::string& dataDir, int kill) {
    const auto prefs = e2e::StoredPrefs(dataDir);
    const int level = e2e::StoredInt(prefs, "Level", 1);
    const bool finished = e2e::StoredInt(prefs, "CurrentLevelFinish", 0) != 0;
    const int coins = e2e::StoredInt(prefs, "GamePoint", 0);
    ASSERT_GE(level, 1) << "kill " << kill;
    ASSERT_LE(level, 300) << "kill " << kill;
    EXPECT_FALSE(finished && level < 300) << "a win recorded without its advance, kill " << kill;
    EXPECT_EQ(coins, e2e::RewardsBelow(level)) << "level " << level << ", kill " << kill;
}

TEST(KillTest, EveryKillLeavesLevelAndCoinsInStepAndTheGameStartsAfterwards) {
    testsupport::TempDir dir;
    const std::string data = "--data-dir '" + dir.Path().string() + "'";
    std::mt19937 random(20261223);
    int lastLevel = 1;
    for (int kill = 0; kill < 20; ++kill) {
        // A moment is a number of the run's progress lines (one a tap or answered screen), so kills
        // fall on taps, pours, wins and screen changes alike; the game runs on while the test reacts.
        const int lines = std::uniform_int_distribution<int>(1, 90)(random);
        e2e::GameProcess game(data + " --headless --no-render --seed " + std::to_string(kill) +
                              " --autoplay 40");
        std::string line;
        int read = 0;
        while (read < lines && game.ReadLine(line)) ++read;
        const int status = game.Kill();
        // Ending by itself is fine only when the run was over (it then exits 0).
        EXPECT_TRUE(status == -1 || status == 0) << "the game failed on its own, status " << status;
        ExpectConsistent(dir.Path().string(), kill);
        if (HasFailure()) return;
        const int level = e2e::StoredInt(e2e::StoredPrefs(dir.Path().string()), "Level", 1);
        EXPECT_GE(level, lastLevel) << "progress went back, kill " << kill;
        lastLevel = level;
    }
    ASSERT_GT(lastLevel, 1) << "no kill came late enough to follow a win";

    auto r = e2e::RunGame(data + " --headless --no-render --seed 99 --autoplay 1");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto prefs = e2e::StoredPrefs(dir.Path().string());
    EXPECT_EQ(e2e::StoredInt(prefs, "Level", -1), lastLevel + 1);
    EXPECT_EQ(e2e::StoredInt(prefs, "GamePoint", -1), e2e::RewardsBelow(lastLevel + 1));
}

}  // namespace
