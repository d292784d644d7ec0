// The table of a puzzle as plain text, for headless runs and diagnostics: each bottle a column of
// four cells, top layer first, colour codes written 1..9, A, B, C.
#pragma once

#include <string>
#include <vector>

namespace TableText {

// '1'..'9', 'A', 'B', 'C' for colour codes 1..12; '?' for anything else.
char ColorMark(int colorCode);

// The bottles' packed states drawn side by side, numbered from 1 under their columns.
std::string Render(const std::vector<int>& waterStates);

}  // namespace TableText
