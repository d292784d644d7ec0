// The 300 shipped levels, read through the game's loader and replayed through the game's own water
// model and pour rule: every file loads cleanly, is truthful about itself, differs from every other
// level, and its stored answer solves it.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "puzzle/BottleWater.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/PuzzleData.h"

namespace {

constexpr int kLevels = 300;
// One bottle short of the table limit, so the extra-bottle prop always has room.
constexpr int kMaxShippedBottles = PuzzleData::MaxBottles - 1;

// Through the game's own loader, as a level is set up in play.
std::optional<PuzzleData> LoadLevel(int level) {
    return PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
}

void CheckContents(const PuzzleData& data) {
    EXPECT_GE(data.Puzzle.size(), 2u);
    EXPECT_LE(static_cast<int>(data.Puzzle.size()), kMaxShippedBottles);

    std::map<int, int> layersOfColour;
    int empty = 0;
    for (int state : data.Puzzle) {
        EXPECT_TRUE(PuzzleData::IsValidWaterState(state)) << state;
        BottleWater b;
        b.InitWater(state);
        if (b.Empty()) ++empty;
        for (int code : b.Waters) ++layersOfColour[code];
    }
    for (auto [code, count] : layersOfColour) EXPECT_EQ(count, 4) << "colour " << code;
    EXPECT_EQ(data.ColorCount, static_cast<int>(layersOfColour.size()));
    EXPECT_EQ(data.AdditionalBottle, empty);
}

void CheckAnswerSolves(const PuzzleData& data) {
    EXPECT_EQ(data.Answer.OpCount, static_cast<int>(data.Answer.Ops.size()));
    EXPECT_GT(data.Answer.OpCount, 0);

    std::vector<BottleWater> table(data.Puzzle.size());
    for (std::size_t i = 0; i < table.size(); ++i) table[i].InitWater(data.Puzzle[i]);

    const int bottles = static_cast<int>(table.size());
    for (std::size_t m = 0; m < data.Answer.Ops.size(); ++m) {
        const auto& op = data.Answer.Ops[m];
        SCOPED_TRACE(testing::Message() << "move " << m << ": " << op.From << " -> " << op.To);
        ASSERT_TRUE(op.From >= 0 && op.From < bottles && op.To >= 0 && op.To < bottles);
        BottleWater& a = table[op.From];
        BottleWater& b = table[op.To];
        ASSERT_TRUE(PourRule::CanTransferWater(a, b));
        EXPECT_EQ(PourRule::LayersToMove(a, b), op.WaterLevel);
        ASSERT_EQ(PourRule::Pour(a, b), op.WaterLevel);
    }
    for (int i = 0; i < bottles; ++i) {
        EXPECT_TRUE(table[i].Empty() || table[i].Finish())
            << "bottle " << i << " ends as " << table[i].GetWaterState();
    }
}

TEST(ShippedLevels, EveryLevelLoadsIsTruthfulUniqueAndSolvedByItsAnswer) {
    engine::LogCapture log;
    std::map<std::vector<int>, int> levelOfTable;  // bottle order does not make a new level
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        auto data = LoadLevel(level);
        if (!data) {
            ADD_FAILURE() << "did not load: " << log.Text();
            log.Clear();
            continue;
        }

        CheckContents(*data);
        CheckAnswerSolves(*data);

        std::vector<int> canonical = data->Puzzle;
        std::sort(canonical.begin(), canonical.end());
        auto [it, fresh] = levelOfTable.emplace(canonical, level);
        EXPECT_TRUE(fresh) << "same table as level " << it->second;
    }
    EXPECT_EQ(log.Count("[warn]") + log.Count("[error]"), 0) << log.Text();
}

}  // namespace
