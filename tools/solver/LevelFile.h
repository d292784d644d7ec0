// One level as the game ships it: the JSON record under Data/Puzzle/, written and read by the tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/solver/Table.h"

namespace levels {

struct LevelFile {
    int colorCount = 0;                // distinct colour codes on the table
    int additionalBottle = 0;          // empty bottles the level starts with
    std::vector<std::int32_t> puzzle;  // packed bottle states, in table order
    std::vector<Pour> answer;          // a solution, From/To 0-based into puzzle
};

// The file's text: one compact line, keys in the order the game's files use, then a newline.
std::string ToJson(const LevelFile& level);
// Empty (with error set) when the text is not JSON, a listed key has the wrong type, or "OpCount"
// disagrees with "Ops". "Puzzle" must be present; the other keys default as the game's loader does.
std::optional<LevelFile> FromJson(const std::string& text, std::string* error = nullptr);

}  // namespace levels
