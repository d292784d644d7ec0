// The level solver against hand-made tables and against an exhaustive search with no shortcuts.
#include <gtest/gtest.h>

#include "tests/tools/ReferenceRules.h"
#include "tools/solver/Rng.h"
#include "tools/solver/Solver.h"

namespace {

using levels::SolveStatus;

// Replays an answer with the tests' own rules: every pour legal, and the table solved at the end.
::testing::AssertionResult SolvesWithReferenceRules(const reference::Board& start,
                                                    const std::vector<levels::Pour>& pours) {
    reference::Board board = start;
    std::string error = reference::Replay(board, pours);
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    if (!reference::Solved(board)) return ::testing::AssertionFailure() << "the answer ends unsolved";
    return ::testing::AssertionSuccess();
}

bool HasPartialPour(const reference::Board& start, const std::vector<levels::Pour>& pours) {
    reference::Board board = start;
    for (const levels::Pour& p : pours) {
        if (p.layers < reference::TopRun(board[p.from])) return true;
        reference::Apply(board, p.from, p.to, p.layers);
    }
    return false;
}

TEST(LevelSolver, HandMadeTables) {
    struct Case {
        const char* what;
        reference::Board board;
        SolveStatus status;
        int pours;  // expected answer length, or -1 when any length will do
    };
    const std::vector<Case> cases = {
        {"already solved", {{1, 1, 1, 1}, {}, {2, 2, 2, 2}}, SolveStatus::Solved, 0},
        {"one pour between two bottles", {{2}, {1, 1, 1, 1}, {2, 2, 2}}, SolveStatus::Solved, 1},
        {"two mixed bottles and a spare", {{1, 1, 2, 2}, {2, 2, 1, 1}, {}}, SolveStatus::Solved, 3},
        {"no pour is legal at all", {{1, 2, 1, 2}, {2, 1, 2, 1}}, SolveStatus::Unsolvable, 0},
        {"pours exist but all lead nowhere",
         {{}, {3, 2, 1, 2}, {1, 3, 1, 1}, {2, 3, 3, 2}},
         SolveStatus::Unsolvable,
         0},
        {"bottles in any order, empty first", {{}, {2, 1}, {1, 2, 2, 1}, {2, 1}}, SolveStatus::Solved, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levels::SolveResult r = levels::Solve(reference::ToTable(c.board));
        ASSERT_EQ(r.status, c.status);
        if (c.pours >= 0) {
            EXPECT_EQ(static_cast<int>(r.pours.size()), c.pours);
        }
        if (r.status == SolveStatus::Solved) {
            EXPECT_TRUE(SolvesWithReferenceRules(c.board, r.pours));
        } else {
            EXPECT_TRUE(r.pours.empty());
        }
    }
}

TEST(LevelSolver, FindsATableThatNeedsAPartialPour) {
    // Found by the exhaustive search: solvable, but not if every pour must take its whole run.
    const reference::Board board = {{1, 3}, {1, 1, 2, 3}, {3, 2, 2}, {3, 1, 2}};
    ASSERT_EQ(reference::Solvable(board), std::optional<bool>(true));
    ASSERT_EQ(reference::Solvable(board, true), std::optional<bool>(false));

    levels::SolveResult r = levels::Solve(reference::ToTable(board));
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_TRUE(SolvesWithReferenceRules(board, r.pours));
    EXPECT_TRUE(HasPartialPour(board, r.pours));
}

// The solver's pruning and bottle sorting must never lose a solution or invent one: on small random
// tables of every shape it agrees with a search that tries every pour.
TEST(LevelSolver, AgreesWithAnExhaustiveSearchOnSmallTables) {
    levels::Rng rng(11);
    int solvable = 0, unsolvable = 0;
    for (int i = 0; i < 300; ++i) {
        int colors = 2 + rng.Below(2);
        int bottles = colors + 1 + rng.Below(2);
        std::vector<int> layers;
        for (int c = 1; c <= colors; ++c) layers.insert(layers.end(), 4, c);
        rng.Shuffle(layers);
        reference::Board board(bottles);
        if (i % 3 == 0) {
            // Full bottles and the spare ones at random places: several empties to choose between.
            board.assign(colors + 2, {});
            for (int b = 0; b < colors; ++b)
                board[b].assign(layers.begin() + 4 * b, layers.begin() + 4 * b + 4);
            rng.Shuffle(board);
            layers.clear();
        }
        for (int c : layers) {
            int b;
            do b = rng.Below(bottles);
            while (board[b].size() >= 4);
            board[b].push_back(c);
        }
        SCOPED_TRACE(::testing::PrintToString(board));

        std::optional<bool> expected = reference::Solvable(board);
        ASSERT_TRUE(expected.has_value());
        levels::SolveResult r = levels::Solve(reference::ToTable(board));
        ASSERT_NE(r.status, SolveStatus::GaveUp);
        ASSERT_EQ(r.status == SolveStatus::Solved, *expected);
        if (*expected) {
            ++solvable;
            EXPECT_TRUE(SolvesWithReferenceRules(board, r.pours));
            levels::SolveResult shortest = levels::Solve(reference::ToTable(board), {1'000'000, 1});
            EXPECT_EQ(static_cast<int>(shortest.pours.size()), reference::ShortestPours(board))
                << "weight 1 must give a shortest answer";
        } else {
            ++unsolvable;
        }
    }
    // The sample is only meaningful if it holds both kinds.
    EXPECT_GT(solvable, 50);
    EXPECT_GT(unsolvable, 20);
}

// A level the search used to answer in 37 pours: it stopped on making a solved table, while a route
// one pour shorter was still in its queue.
TEST(LevelSolver, ShortestModeDoesNotStopAtTheFirstSolvedTableItMakes) {
    const reference::Board board =
        reference::Unpack({1040511, 3031107, 3020104, 9010906, 7060308, 2020801, 8120506, 8121205, 10071102,
                           4100709, 11051209, 6100410, 0, 0});
    levels::SolveResult r = levels::Solve(reference::ToTable(board), {4'000'000, 1});
    ASSERT_EQ(r.status, SolveStatus::Solved);
    EXPECT_TRUE(SolvesWithReferenceRules(board, r.pours));
    EXPECT_EQ(static_cast<int>(r.pours.size()), reference::ShortestPours(board));
    EXPECT_EQ(r.pours.size(), 36u);
}

TEST(LevelSolver, LargeDealsAreSolvedDeterministically) {
    levels::Rng rng(5);
    for (int i = 0; i < 10; ++i) {
        std::vector<int> layers;
        for (int c = 1; c <= 12; ++c) layers.insert(layers.end(), 4, c);
        rng.Shuffle(layers);
        reference::Board board;
        for (int b = 0; b < 12; ++b) board.push_back({layers.begin() + 4 * b, layers.begin() + 4 * b + 4});
        board.push_back({});
        board.push_back({});
        levels::Table table = reference::ToTable(board);

        levels::SolveResult first = levels::Solve(table);
        ASSERT_EQ(first.status, SolveStatus::Solved);
        EXPECT_TRUE(SolvesWithReferenceRules(board, first.pours));
        EXPECT_LT(first.pours.size(), 80u) << "an answer should not wander";
        EXPECT_EQ(levels::Solve(table).pours, first.pours);
    }
}

TEST(LevelSolver, GivesUpAtTheStateLimitWithoutClaimingAnything) {
    reference::Board board = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}, {3, 1, 4, 2}, {}, {}};
    levels::SolveResult r = levels::Solve(reference::ToTable(board), {5, 3});
    EXPECT_EQ(r.status, SolveStatus::GaveUp);
    EXPECT_TRUE(r.pours.empty());
    EXPECT_LE(r.statesSeen, 5u);
}

TEST(LevelSolver, UsefulPoursSkipMovesThatChangeNothing) {
    // Bottle 0 is one run: moving it to an empty bottle only relabels the table. Two empty bottles
    // are interchangeable, so only the first is offered.
    levels::Table t = reference::ToTable({{2, 2}, {1, 2}, {}, {}, {1, 1, 1, 1}});
    EXPECT_EQ(levels::UsefulPours(t), (std::vector<levels::Pour>{{0, 1, 2}, {1, 0, 1}, {1, 2, 1}}));
}

}  // namespace
