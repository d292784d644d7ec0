// The record of one puzzle file (the bottles of a level and its stored solution) and the reader that
// fills it from the file's JSON text, refusing a file the table could not be built from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PuzzleData {
public:
    // One pour of the stored solution.
    struct BottleOP {
        int From = 0;        // index into Puzzle of the bottle poured from
        int To = 0;          // index into Puzzle of the bottle poured into
        int WaterLevel = 0;  // layers that pour moves
    };

    struct PuzzleAnswer {
        int OpCount = 0;  // moves of the stored solution
        std::vector<BottleOP> Ops;
    };

    static constexpr int MinBottles = 2;
    static constexpr int MaxBottles = 15;
    static constexpr int MaxColorCode = 12;

    int ColorCount = 0;        // colours the puzzle uses; only the dump reads it
    int AdditionalBottle = 0;  // bottles empty at the start; only the dump reads it
    std::vector<int> Puzzle;   // one packed water state per bottle, in bottle order
    PuzzleAnswer Answer;

    // Multi-line dump for diagnostics.
    std::string ToString() const;

    // Reads a puzzle file's text. Keys are matched by name; unknown keys are ignored and absent ones
    // keep their constructed values, except "Puzzle", which must be there. Malformed JSON (a number
    // out of range too), a wrong type, a table of other than 2..15 bottles, a bottle that is not 0 or
    // 1..4 layers of codes 1..12, or a table no one can finish (solved or empty from the start, a
    // colour not in fours) logs one warning naming fileName and what is wrong, and yields nothing.
    static std::optional<PuzzleData> Parse(std::string_view text, std::string_view fileName);

    // True when state is 0 or 1..4 layers of colour codes 1..12.
    static bool IsValidWaterState(int state);
};
