// Turns a puzzle name ("12", or "Test/Name" in the test mode) into its record, read from the
// shipped puzzle folder. Keeps no cache: each load reads the file again.
#pragma once

#include <optional>
#include <string_view>

#include "kit/SingletonComponent.h"
#include "puzzle/PuzzleData.h"

class PuzzleController : public OrvaneKit::SingletonComponent<PuzzleController> {
public:
    static constexpr const char* PuzzlePathPrefix = "Data/Puzzle/";

    // The record of "Data/Puzzle/<puzzleName>", owned by the caller; one short line names what was
    // read. A missing, oversize or refused file, or a name that would leave the puzzle folder, logs
    // one line naming it and yields nothing.
    std::optional<PuzzleData> LoadPuzzleData(std::string_view puzzleName);
};
