// Whole runs of the game playing itself: a fresh install through twelve levels and every screen on
// the way (lessons, chests, unlock screens), the saves that run leaves, and a later run that starts
// from the home screen.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

class AutoplayRunTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string dataArg() const { return "--data-dir '" + dir.Path().string() + "'"; }
};

TEST_F(AutoplayRunTest, FreshInstallPlaysTwelveLevelsKeepsTheirCoinsTakesTheChestsAndTheNewTheme) {
    auto r = e2e::RunGame(dataArg() + " --headless --no-render --seed 4 --autoplay 12");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: done, 12 levels won"), std::string::npos) << r.out;
    // The first run meets the teacher's lessons (the gender, levels 1 and 2, the undo and shuffle
    // introductions at 3 and 5 and their guided use), a results screen after every level, the chest
    // after levels 5 and 10 (its video watched on the desktop stand-in), the new theme of level 8 and
    // the new outfit of level 10; all of them were answered on the way.
    for (const char* met : {"autoplay: lesson", "autoplay: gender", "autoplay: undo the lesson's shuffle",
                            "autoplay: settlement", "autoplay: chest", "autoplay: advertisement",
                            "autoplay: theme unlock", "autoplay: character unlock"})
        EXPECT_NE(r.out.find(met), std::string::npos) << met << "\n" << r.out;
    // One celebration each, and nothing else in their place.
    EXPECT_EQ(r.out.find("autoplay: theme unlock"), r.out.rfind("autoplay: theme unlock")) << r.out;
    EXPECT_EQ(r.out.find("autoplay: character unlock"), r.out.rfind("autoplay: character unlock")) << r.out;
    // The rating is asked after levels 3 and 8 and put off each time ("not now"), so it is asked again.
    int ratings = 0;
    for (std::size_t at = r.out.find("autoplay: rating\n"); at != std::string::npos;
         at = r.out.find("autoplay: rating\n", at + 1))
        ++ratings;
    EXPECT_EQ(ratings, 2) << r.out;

    const auto prefs = e2e::StoredPrefs(dir.Path().string());
    EXPECT_EQ(e2e::StoredInt(prefs, "Level", -1), 13);
    EXPECT_EQ(e2e::StoredInt(prefs, "CurrentLevelFinish", -1), 0);
    EXPECT_EQ(e2e::StoredInt(prefs, "GamePoint", -1), e2e::RewardsBelow(13));  // 12 x 30
    EXPECT_EQ(e2e::StoredInt(prefs, "IsFirstPlay", -1), 0);
    EXPECT_EQ(e2e::StoredInt(prefs, "AlreadyRate", 0), 0);
    // The introductions' gifts less what the lessons spent (the guided undo on 3, the guided shuffle
    // on 5 and the undo of that shuffle), and two chests of 2 undo and 1 shuffle each.
    EXPECT_EQ(e2e::StoredInt(prefs, "Prop_RetractCount", -1), 5 - 2 + 2 * 2);
    EXPECT_EQ(e2e::StoredInt(prefs, "Prop_ShuffleCount", -1), 2 - 1 + 2 * 1);
    // The theme unlocked at level 8 was put in use by its screen.
    EXPECT_EQ(e2e::StoredInt(prefs, "ThemeIsUnlock_1", -1), 1);
    EXPECT_EQ(e2e::StoredInt(prefs, "UsingThemeID", -1), 1);
    for (const char* lesson :
         {"HasGuideLevel1", "HasGuideLevel2", "HasGuidePropRetract", "HasGuidePropShuffle"})
        EXPECT_EQ(e2e::StoredInt(prefs, lesson, -1), 1) << lesson;

    // The next start of a player who has chosen a gender is an ordinary one: the home screen, then on
    // from level 13.
    auto again = e2e::RunGame(dataArg() +
                              " --headless --no-render --seed 5 --set-pref HasSelectGender=1 --autoplay 1");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("autoplay: home"), std::string::npos) << again.out;
    const auto after = e2e::StoredPrefs(dir.Path().string());
    EXPECT_EQ(e2e::StoredInt(after, "Level", -1), 14);
    EXPECT_EQ(e2e::StoredInt(after, "GamePoint", -1), e2e::RewardsBelow(14));
}

TEST_F(AutoplayRunTest, TheLastLevelIsReplayedOnceEveryLevelIsWon) {
    auto r = e2e::RunGame(dataArg() +
                          " --headless --no-render --seed 6 --set-pref Level=299 --set-pref HasSelectGender=1"
                          " --set-pref RetractUnlock=1 --set-pref ShuffleUnlock=1 --autoplay 3");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto prefs = e2e::StoredPrefs(dir.Path().string());
    EXPECT_EQ(e2e::StoredInt(prefs, "Level", -1), 300);
    EXPECT_EQ(e2e::StoredInt(prefs, "CurrentLevelFinish", -1), 1);
    // 299 and 300 as new levels, then 300 once more as a replay, which still pays.
    EXPECT_EQ(e2e::StoredInt(prefs, "GamePoint", -1), 3 * 150);
}

}  // namespace
