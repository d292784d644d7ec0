// A level file as the puzzle controller reads it. A file the reader accepts must hold what its
// comment promises (2..15 bottles, each a valid water state, a stored solution whose pours name bottles
// of the table, a table that can be finished and is not finished already), because the table is built
// from it without further checks; replaying the stored solution through the water model then must
// neither break nor create or lose a layer.
#include <map>

#include "fuzz/FuzzTarget.h"
#include "puzzle/BottleWater.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleData.h"

namespace {
std::map<int, int> LayersByColour(const std::vector<BottleWater>& table) {
    std::map<int, int> count;
    for (const auto& b : table)
        for (int code : b.Waters) ++count[code];
    return count;
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("puzzle") {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const auto level = PuzzleData::Parse(fuzz::Text(data, size), "fuzz.json");
    if (!level) return 0;

    const int bottles = static_cast<int>(level->Puzzle.size());
    FUZZ_CHECK(bottles >= PuzzleData::MinBottles && bottles <= PuzzleData::MaxBottles);
    std::vector<BottleWater> table(level->Puzzle.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int state = level->Puzzle[i];
        FUZZ_CHECK(PuzzleData::IsValidWaterState(state));
        table[i].InitWater(state);
        FUZZ_CHECK(table[i].Layer() <= BottleWater::Capacity);
        FUZZ_CHECK(table[i].GetWaterState() == state);
        for (int code : table[i].Waters) FUZZ_CHECK(code >= 1 && code <= PuzzleData::MaxColorCode);
    }

    const auto before = LayersByColour(table);
    for (auto [code, layers] : before)
        FUZZ_CHECK_MSG(layers % BottleWater::Capacity == 0, "a colour that is not in fours cannot be finished");
    FUZZ_CHECK_MSG(!before.empty(), "a table of empty bottles was accepted");
    bool solved = true;
    for (const auto& b : table) solved = solved && (b.Empty() || b.Finish());
    FUZZ_CHECK_MSG(!solved, "a table solved before the first pour was accepted");
    for (const auto& op : level->Answer.Ops) {
        FUZZ_CHECK(op.From >= 0 && op.From < bottles && op.To >= 0 && op.To < bottles);
        BottleWater& from = table[static_cast<std::size_t>(op.From)];
        BottleWater& to = table[static_cast<std::size_t>(op.To)];
        // A stored solution may be wrong; a refused pour is the rule's business, not a fault.
        const int moved = PourRule::Pour(from, to);
        FUZZ_CHECK(moved >= 0 && moved <= BottleWater::Capacity);
        FUZZ_CHECK(from.Layer() <= BottleWater::Capacity && to.Layer() <= BottleWater::Capacity);
    }
    FUZZ_CHECK(LayersByColour(table) == before);
    (void)level->ToString();
    return 0;
}
