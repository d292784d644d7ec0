// The game's dead-end search against the level tools' solver, which shares no code with it: on
// positions reached by random pours from shipped levels, whenever the game's search reaches a
// verdict, the solver must agree that the position can or cannot be solved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"
#include "puzzle/BottleWater.h"
#include "puzzle/DeadEnd.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleController.h"
#include "tools/solver/Solver.h"

TEST(DeadEndAgreement, EveryVerdictMatchesTheToolsSolver) {
    engine::Random::Seed(11);
    DeadEndSearch search;
    int dead = 0, solvable = 0;
    for (int i = 0; i < 400; ++i) {
        // The first hundred levels keep the solver's proofs of hopelessness short.
        const int level = engine::Random::Range(1, 101);
        auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
        ASSERT_TRUE(data) << level;
        std::vector<BottleWater> bottles(data->Puzzle.size());
        for (std::size_t b = 0; b < bottles.size(); ++b) bottles[b].InitWater(data->Puzzle[b]);
        const int pours = engine::Random::Range(1, data->Answer.OpCount + 1);
        PourRule::PourAtRandom(bottles, pours);
        std::vector<int> table;
        for (const BottleWater& b : bottles) table.push_back(b.GetWaterState());

        search.Begin(table);
        const DeadEndSearch::Verdict verdict = search.Run();
        if (verdict == DeadEndSearch::Verdict::GaveUp) continue;
        auto start = levels::TableFromPacked(std::vector<std::int32_t>(table.begin(), table.end()));
        ASSERT_TRUE(start);
        const levels::SolveResult truth = levels::Solve(*start);
        ASSERT_NE(truth.status, levels::SolveStatus::GaveUp) << "level " << level;
        const bool solverSolves = truth.status == levels::SolveStatus::Solved;
        EXPECT_EQ(verdict == DeadEndSearch::Verdict::Solvable, solverSolves)
            << "level " << level << " after " << pours << " random pours";
        (solverSolves ? solvable : dead) += 1;
    }
    // Both kinds must have come up, or the comparison proved little.
    EXPECT_GT(dead, 50);
    EXPECT_GT(solvable, 50);
}
