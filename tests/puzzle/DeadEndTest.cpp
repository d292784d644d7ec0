// The dead-end search: its verdict on positions whose fate is known, on every position a shipped
// level's answer passes through, inside small budgets and slices, after reuse, and on tables it
// cannot read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "puzzle/BottleWater.h"
#include "puzzle/DeadEnd.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleController.h"
#include "tests/support/PlayHarness.h"

using testsupport::Pack;
using Verdict = DeadEndSearch::Verdict;

namespace {

const char* Name(Verdict v) {
    switch (v) {
        case Verdict::Solvable:
            return "Solvable";
        case Verdict::DeadEnd:
            return "DeadEnd";
        case Verdict::GaveUp:
            return "GaveUp";
        default:
            return "Deciding";
    }
}

std::vector<int> LevelTable(int level) {
    auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
    return data ? data->Puzzle : std::vector<int>{};
}

// Layers bottom first.
const std::vector<int> R1 = {1, 1, 1, 1}, R2 = {2, 2, 2, 2};

}  // namespace

TEST(DeadEndSearch, DecidesPositionsWhoseFateIsKnown) {
    struct Case {
        const char* what;
        std::vector<int> table;
        Verdict expected;
    };
    const std::vector<Case> cases = {
        {"solved", {Pack(R1), Pack(R2), 0}, Verdict::Solvable},
        {"solved in one pour", {Pack({1, 1, 1}), Pack({1}), Pack(R2), 0}, Verdict::Solvable},
        // Every top shows colour 1 and pours are possible, but each of them fills the last room.
        {"dead end with legal pours left", {Pack({2, 1}), Pack({2, 2, 1}), Pack({2, 1, 1})}, Verdict::DeadEnd},
        {"dead end with no legal pour", {Pack({1, 2, 1, 2}), Pack({2, 1, 2, 1})}, Verdict::DeadEnd},
        {"hopeless without the extra bottle", {Pack({1, 2, 2, 1}), Pack({2, 2, 1, 1})}, Verdict::DeadEnd},
        {"rescued by the extra bottle", {Pack({1, 2, 2, 1}), Pack({2, 2, 1, 1}), 0}, Verdict::Solvable},
        // Pours never change how much there is of a colour.
        {"a colour not in fours", {Pack({1, 1, 1}), Pack(R2), 0}, Verdict::DeadEnd},
        {"a shipped start table", LevelTable(200), Verdict::Solvable},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.table.empty()) << c.what;
        EXPECT_STREQ(Name(DeadEndSearch::Decide(c.table)), Name(c.expected)) << c.what;
    }
}

// The notice must never fire while the player follows a level's answer: every position on the way is
// solvable, and the search has to find that out inside its budget.
TEST(DeadEndSearch, EveryPositionOfEveryShippedAnswerIsSolvable) {
    DeadEndSearch search;
    std::vector<int> table;
    for (int level = 1; level <= 300; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
        ASSERT_TRUE(data);
        std::vector<BottleWater> bottles(data->Puzzle.size());
        for (std::size_t i = 0; i < bottles.size(); ++i) bottles[i].InitWater(data->Puzzle[i]);
        for (std::size_t m = 0; m <= data->Answer.Ops.size(); ++m) {
            table.clear();
            for (const BottleWater& b : bottles) table.push_back(b.GetWaterState());
            search.Begin(table);
            ASSERT_STREQ(Name(search.Run()), "Solvable") << "after move " << m;
            if (m == data->Answer.Ops.size()) break;
            const auto& op = data->Answer.Ops[m];
            ASSERT_GT(PourRule::Pour(bottles[op.From], bottles[op.To]), 0);
        }
    }
}

// Running out of budget must end in "don't know", never in a false dead end.
TEST(DeadEndSearch, ASmallBudgetGivesUpAndNeverClaimsADeadEnd) {
    const std::vector<int> table = LevelTable(251);  // among the hardest start tables to decide
    ASSERT_FALSE(table.empty());
    for (int budget : {1, 2, 10, 100, 1000}) {
        const Verdict v = DeadEndSearch::Decide(table, budget);
        EXPECT_TRUE(v == Verdict::GaveUp || v == Verdict::Solvable) << "budget " << budget << ": " << Name(v);
    }
    EXPECT_EQ(DeadEndSearch::Decide(table, 1), Verdict::GaveUp);
}

TEST(DeadEndSearch, SlicesReachTheSameVerdictAsOneRun) {
    DeadEndSearch search;
    for (const std::vector<int>& table :
         {LevelTable(251), LevelTable(120), {Pack({2, 1}), Pack({2, 2, 1}), Pack({2, 1, 1})}}) {
        const Verdict whole = DeadEndSearch::Decide(table);
        search.Begin(table);
        int slices = 0;
        while (search.Step(1) == Verdict::Deciding) ++slices;
        EXPECT_EQ(search.Current(), whole);
        EXPECT_GE(slices, 1);
    }
}

// A search kept for the whole game must forget the tables of its last decision: four single layers
// of one colour have one move (any onto any), and it leads to the table decided first. Remembered
// from then, that table would be skipped and the solvable table called hopeless.
TEST(DeadEndSearch, ReuseForgetsTheTablesOfTheLastDecision) {
    DeadEndSearch search;
    const std::vector<int> next = {Pack(R2), Pack({1, 1}), Pack({1}), Pack({1}), 0};
    const std::vector<int> before = {Pack(R2), Pack({1}), Pack({1}), Pack({1}), Pack({1})};
    search.Begin(next);
    ASSERT_EQ(search.Run(), Verdict::Solvable);
    search.Begin(before);
    EXPECT_STREQ(Name(search.Run()), "Solvable");
}

TEST(DeadEndSearch, ATableItCannotReadLogsAndDecidesNothing) {
    struct Case {
        const char* what;
        std::vector<int> table;
    };
    const std::vector<Case> cases = {
        {"sixteen bottles", std::vector<int>(16, 0)},
        {"colour 13", {13, Pack(R1)}},
        {"five layers", {101010101, 0}},
        {"a negative state", {-5, Pack(R1)}},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(DeadEndSearch::Decide(c.table), Verdict::GaveUp) << c.what;
        EXPECT_EQ(log.Count("[warn]"), 1) << c.what << ": " << log.Text();
    }
}
