// The difficulty measure against tables small enough to work out by hand, and against the tests' own
// plain rules on random small tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/tools/ReferenceRules.h"
#include "tools/solver/Difficulty.h"
#include "tools/solver/Rng.h"

namespace {

// The same figures by the plain rules: every board reachable (bottle order ignored), which of them
// can still be solved, and the distinct boards one pour away.
struct ReferenceFacts {
    std::size_t reachable = 0;
    std::size_t dead = 0;
    std::size_t firstPours = 0;
    std::size_t fatalFirst = 0;
};

reference::Board Sorted(reference::Board b) {
    std::sort(b.begin(), b.end());
    return b;
}

std::vector<reference::Board> NextBoards(const reference::Board& b) {
    std::vector<reference::Board> out;
    for (int from = 0; from < static_cast<int>(b.size()); ++from)
        for (int to = 0; to < static_cast<int>(b.size()); ++to) {
            int amount = reference::Amount(b, from, to);
            if (amount == 0) continue;
            reference::Board next = b;
            reference::Apply(next, from, to, amount);
            out.push_back(next);
        }
    return out;
}

ReferenceFacts Facts(const reference::Board& start) {
    ReferenceFacts f;
    std::set<reference::Board> seen{Sorted(start)};
    std::vector<reference::Board> queue{start};
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (const reference::Board& next : NextBoards(queue[i]))
            if (seen.insert(Sorted(next)).second) queue.push_back(next);
    f.reachable = seen.size();
    for (const reference::Board& b : seen) f.dead += !*reference::Solvable(b);
    std::set<reference::Board> first;
    for (const reference::Board& next : NextBoards(start))
        if (Sorted(next) != Sorted(start)) first.insert(Sorted(next));
    f.firstPours = first.size();
    for (const reference::Board& b : first) f.fatalFirst += !*reference::Solvable(b);
    return f;
}

TEST(DifficultyMeasure, HandMadeTables) {
    struct Case {
        const char* what;
        reference::Board board;
        int shortest;
        std::size_t reachable;
        double deadShare;
        int firstPours;
        double fatalFirstShare;
        double randomSolveRate;  // to within 0.05: the games are random, if seeded
    };
    const std::vector<Case> cases = {
        // Two empty bottles for three colours: nothing a player does can ruin it.
        {"no dead ends", {{1, 3, 3, 3}, {3, 2, 1, 1}, {2, 1, 2, 2}, {}, {}}, 6, 77, 0.0, 3, 0.0, 1.0},
        // Pouring the single top layer of the right bottle into the empty one leaves the two 2-runs
        // trading places for ever: two dead tables of eight. The other first pour always wins.
        {"one fatal first pour", {{1, 2, 2, 2}, {1, 1, 2, 1}, {}}, 4, 8, 0.25, 2, 0.5, 0.5},
        {"all first pours fatal", {{}, {3, 2, 1, 2}, {1, 3, 1, 1}, {2, 3, 3, 2}}, -1, 0, 1.0, 0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levels::Difficulty d = levels::MeasureDifficulty(reference::ToTable(c.board));
        ASSERT_TRUE(d.measured);
        EXPECT_EQ(d.shortest, c.shortest);
        ReferenceFacts f = Facts(c.board);
        if (c.shortest < 0) {
            // Unsolvable: the figures are left at nothing and the score says so.
            EXPECT_EQ(d.score, 0);
            EXPECT_EQ(f.dead, f.reachable);
            EXPECT_EQ(f.fatalFirst, f.firstPours);
            continue;
        }
        EXPECT_EQ(d.reachable, c.reachable);
        EXPECT_EQ(d.reachable, f.reachable);
        EXPECT_DOUBLE_EQ(d.deadShare, c.deadShare);
        EXPECT_EQ(d.firstPours, c.firstPours);
        EXPECT_DOUBLE_EQ(d.fatalFirstShare, c.fatalFirstShare);
        EXPECT_NEAR(d.randomSolveRate, c.randomSolveRate, 0.05);
        EXPECT_DOUBLE_EQ(
            d.score, levels::DifficultyScore(d.shortest, d.deadShare, d.fatalFirstShare, d.randomSolveRate));
    }
}

// The measure walks sorted tables and pruned pours; the plain rules walk every pour. On random small
// tables of every shape they must count the same tables, dead ends and fatal first pours.
TEST(DifficultyMeasure, AgreesWithThePlainRulesOnSmallTables) {
    levels::Rng rng(23);
    int withDeadEnds = 0, withoutDeadEnds = 0;
    for (int i = 0; i < 60; ++i) {
        int colors = 2 + rng.Below(2);
        int empties = 1 + rng.Below(2);
        std::vector<int> layers;
        for (int c = 1; c <= colors; ++c) layers.insert(layers.end(), 4, c);
        rng.Shuffle(layers);
        reference::Board board;
        for (int b = 0; b < colors; ++b)
            board.push_back({layers.begin() + 4 * b, layers.begin() + 4 * b + 4});
        if (std::any_of(board.begin(), board.end(), reference::Complete)) continue;  // as no level starts
        board.insert(board.begin() + rng.Below(colors + 1), empties, reference::Bottle{});
        SCOPED_TRACE(::testing::PrintToString(board));

        levels::Difficulty d = levels::MeasureDifficulty(reference::ToTable(board));
        ASSERT_TRUE(d.measured);
        ReferenceFacts f = Facts(board);
        std::optional<int> shortest = reference::ShortestPours(board);
        ASSERT_TRUE(shortest);
        EXPECT_EQ(d.shortest, *shortest);
        if (d.shortest < 0) continue;
        EXPECT_EQ(d.reachable, f.reachable);
        EXPECT_DOUBLE_EQ(d.deadShare, static_cast<double>(f.dead) / static_cast<double>(f.reachable));
        EXPECT_EQ(d.firstPours, static_cast<int>(f.firstPours));
        EXPECT_DOUBLE_EQ(d.fatalFirstShare,
                         static_cast<double>(f.fatalFirst) / static_cast<double>(f.firstPours));
        if (f.dead == 0) {
            EXPECT_EQ(d.randomSolveRate, 1.0) << "without dead ends random play always wins";
        }
        (f.dead > 0 ? withDeadEnds : withoutDeadEnds)++;
    }
    EXPECT_GT(withDeadEnds, 5);
    EXPECT_GT(withoutDeadEnds, 5);
}

TEST(DifficultyMeasure, RandomPlayIsSeededAndBounded) {
    const levels::Table t = reference::ToTable({{1, 2, 2, 2}, {1, 1, 2, 1}, {}});
    levels::DifficultyOptions options;
    EXPECT_EQ(levels::MeasureDifficulty(t, options).randomSolveRate,
              levels::MeasureDifficulty(t, options).randomSolveRate);
    options.seed += 1;
    EXPECT_NEAR(levels::MeasureDifficulty(t, options).randomSolveRate, 0.5, 0.05);
    // Three pours are one short of the answer: no game may be counted as won.
    options.playoutPours = 3;
    EXPECT_EQ(levels::MeasureDifficulty(t, options).randomSolveRate, 0.0);
}

TEST(DifficultyMeasure, StopsAtTheStateLimitAndClaimsNothing) {
    levels::Table t = reference::ToTable({{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}, {3, 1, 4, 2}, {}, {}});
    levels::DifficultyOptions options;
    options.maxStates = 5;
    levels::Difficulty d = levels::MeasureDifficulty(t, options);
    EXPECT_FALSE(d.measured);
    EXPECT_EQ(d.score, 0);
    EXPECT_GT(d.reachable, 5u);
}

// Each figure alone must move the score the way a player would feel it.
TEST(DifficultyMeasure, ScoreRisesWithEveryFigureThatMakesALevelHarder) {
    struct Figures {
        int shortest;
        double dead, fatal, random;
    };
    const Figures base = {20, 0.1, 0.1, 0.5};
    const std::vector<std::pair<const char*, Figures>> harder = {
        {"longer answer", {30, 0.1, 0.1, 0.5}},
        {"more dead ends", {20, 0.3, 0.1, 0.5}},
        {"more fatal first pours", {20, 0.1, 0.4, 0.5}},
        {"random play wins less", {20, 0.1, 0.1, 0.05}},
    };
    auto score = [](const Figures& f) {
        return levels::DifficultyScore(f.shortest, f.dead, f.fatal, f.random);
    };
    for (const auto& [what, f] : harder) EXPECT_GT(score(f), score(base)) << what;
    // A level nobody wins by chance still has a finite score.
    EXPECT_LT(score({20, 0.1, 0.1, 0.0}), 1000);
    EXPECT_EQ(score({20, 0.1, 0.1, 0.0}), score({20, 0.1, 0.1, 0.0001}));
}

}  // namespace
