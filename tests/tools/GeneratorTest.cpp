// The level generator: same seed, same levels; the first lessons get the tables they teach with; the
// plan of all 300 levels keeps its ramp within the game's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/tools/ReferenceRules.h"
#include "tools/solver/Generator.h"

namespace {

constexpr int Made = 8;  // the first levels are quick to make; all 300 take the better part of a minute

const std::vector<levels::GeneratedLevel>& DefaultLevels() {
    static const std::vector<levels::GeneratedLevel> made = levels::GenerateLevels(levels::DefaultSeed, Made);
    return made;
}

std::vector<std::string> Texts(const std::vector<levels::GeneratedLevel>& made) {
    std::vector<std::string> out;
    for (const auto& l : made) out.push_back(levels::ToJson(l.file));
    return out;
}

TEST(LevelGenerator, SameSeedGivesTheSameFiles) {
    EXPECT_EQ(Texts(levels::GenerateLevels(levels::DefaultSeed, Made)), Texts(DefaultLevels()));
    // A shorter run makes the same first levels: each level has its own stream of the seed.
    std::vector<std::string> all = Texts(DefaultLevels());
    EXPECT_EQ(Texts(levels::GenerateLevels(levels::DefaultSeed, 4)),
              std::vector<std::string>(all.begin(), all.begin() + 4));
}

TEST(LevelGenerator, AnotherSeedGivesOtherLevels) {
    std::vector<std::string> a = Texts(DefaultLevels());
    std::vector<std::string> b = Texts(levels::GenerateLevels(levels::DefaultSeed + 1, Made));
    EXPECT_EQ(a[0], b[0]) << "level 1 is shaped by hand";
    int differ = 0;
    for (int i = 3; i < Made; ++i) differ += a[i] != b[i];
    EXPECT_GE(differ, Made - 4);
}

TEST(LevelGenerator, EveryLevelKeepsTheRulesAndNoTwoAreAlike) {
    std::set<levels::TableKey> tables;
    for (const auto& l : DefaultLevels()) {
        SCOPED_TRACE(l.number);
        EXPECT_EQ(reference::LevelProblem(l.file, l.number), "");
        std::optional<levels::Table> t = levels::TableFromPacked(l.file.puzzle);
        ASSERT_TRUE(t);
        EXPECT_TRUE(tables.insert(levels::CanonicalKey(*t)).second);
    }
}

TEST(LevelGenerator, LevelOneIsOnePourBetweenTwoBottles) {
    const levels::LevelFile& f = DefaultLevels()[0].file;
    reference::Board board = reference::Unpack(f.puzzle);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(f.colorCount, 2);
    int finished = 0;
    for (const auto& b : board) finished += reference::Complete(b);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(f.answer.size(), 1u);
}

TEST(LevelGenerator, LevelTwoIsStillVeryEasy) {
    const levels::LevelFile& f = DefaultLevels()[1].file;
    EXPECT_EQ(f.colorCount, 2);
    EXPECT_GE(f.answer.size(), 2u);
    EXPECT_LE(f.answer.size(), 5u);
}

// The undo lesson starts on the first pour of level 3, so a pour that looks right must ruin the level.
TEST(LevelGenerator, LevelThreeHasATemptingPourIntoADeadEnd) {
    const levels::LevelFile& f = DefaultLevels()[2].file;
    reference::Board board = reference::Unpack(f.puzzle);
    EXPECT_LE(board.size(), 5u);
    int tempting = 0, alive = 0;
    for (int from = 0; from < static_cast<int>(board.size()); ++from)
        for (int to = 0; to < static_cast<int>(board.size()); ++to) {
            int amount = reference::Amount(board, from, to);
            if (amount == 0) continue;
            reference::Board next = board;
            reference::Apply(next, from, to, amount);
            std::optional<bool> solvable = reference::Solvable(next);
            ASSERT_TRUE(solvable);
            alive += *solvable;
            tempting += !*solvable && !board[to].empty();
        }
    EXPECT_GE(tempting, 1) << "no pour onto a matching colour leads to a dead end";
    EXPECT_GE(alive, 1);
}

// The shuffle lesson starts on whichever bottle the player lifts first on level 5.
TEST(LevelGenerator, LevelFiveHasOnlyBottlesWithRunsToShuffle) {
    const levels::LevelFile& f = DefaultLevels()[4].file;
    int mixed = 0;
    for (const auto& b : reference::Unpack(f.puzzle)) {
        if (b.empty()) continue;
        EXPECT_GT(std::set<int>(b.begin(), b.end()).size(), 1u);
        ++mixed;
    }
    EXPECT_GE(mixed, 3);
}

// Ordinary levels aim ever higher to the last one; a breather aims below both neighbours and a peak
// above them, and from twelve colours on the climb is gentle.
TEST(LevelGenerator, TargetsClimbToTheLastLevelWithBreathersAndPeaks) {
    int firstTwelve = 0;
    for (int n = levels::LastLessonLevel + 1; n <= levels::LevelTotal; ++n) {
        SCOPED_TRACE(n);
        EXPECT_GT(levels::TargetCurve(n), levels::TargetCurve(n - 1));
        levels::LevelPlan plan = levels::PlanFor(n);
        if (plan.colors == 12 && firstTwelve == 0) firstTwelve = n;
        if (n == levels::LevelTotal || (!plan.breather && !plan.peak)) continue;
        double before = levels::PlanFor(n - 1).target, after = levels::PlanFor(n + 1).target;
        if (plan.breather) {
            EXPECT_LT(plan.target, 0.85 * std::min(before, after));
        } else {
            EXPECT_GT(plan.target, 1.05 * std::max(before, after));
        }
    }
    ASSERT_GT(firstTwelve, 0);
    double lateSlope = (levels::TargetCurve(levels::LevelTotal) - levels::TargetCurve(firstTwelve)) /
                       (levels::LevelTotal - firstTwelve);
    EXPECT_GT(lateSlope, 0.05);
    EXPECT_LT(lateSlope, 0.3);
}

// The levels after the lessons are the deals nearest their targets.
TEST(LevelGenerator, LevelsAfterTheLessonsLandNearTheirTargets) {
    for (const auto& l : DefaultLevels()) {
        if (l.number <= levels::LastLessonLevel) continue;
        SCOPED_TRACE(l.number);
        EXPECT_TRUE(l.difficulty.measured);
        EXPECT_NEAR(l.difficulty.score, l.plan.target, 0.1 * l.plan.target + 0.5);
        EXPECT_EQ(static_cast<int>(l.file.answer.size()), l.difficulty.shortest);
    }
}

TEST(LevelGenerator, PlanRampsWithinTheGamesLimits) {
    int firstTwelve = 0, lastBreather = 0;
    int previousColors = 0;
    for (int n = 1; n <= levels::LevelTotal; ++n) {
        SCOPED_TRACE(n);
        levels::LevelPlan plan = levels::PlanFor(n);
        EXPECT_GE(plan.colors, 2);
        EXPECT_LE(plan.colors, 12);
        // Colours plus spare room: the roomiest layouts add two bottles; the table must keep one place free.
        EXPECT_LE(plan.colors + 2, levels::MaxLevelBottles);
        if (plan.colors == 12 && firstTwelve == 0) firstTwelve = n;
        if (plan.breather) {
            if (lastBreather > 0) {
                EXPECT_GE(n - lastBreather, 5);
                EXPECT_LE(n - lastBreather, 10);
            }
            lastBreather = n;
        } else if (n < 200 && plan.layout != levels::Layout::Tight) {
            EXPECT_GE(plan.colors, previousColors) << "colours only dip on breathers";
            previousColors = plan.colors;
        }
    }
    EXPECT_GT(firstTwelve, 0);
    EXPECT_LE(firstTwelve, 200);
}

}  // namespace
