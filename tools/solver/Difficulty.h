// How hard a table is to a player, measured rather than guessed: every table reachable from it, which
// of those can no longer be solved, how many of the first pours already ruin it, and how often a
// player who pours at random and never undoes gets through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/solver/Table.h"

namespace levels {

struct DifficultyOptions {
    // Distinct reachable tables the look may hold (about 100 bytes each with their pours) before it
    // stops; beyond it the figures are left unmeasured.
    std::size_t maxStates = 3'000'000;
    int playouts = 2000;     // random games played
    int playoutPours = 400;  // pours a random game may make before it counts as lost
    std::uint64_t seed = 0x5EED;
};

struct Difficulty {
    bool measured = false;       // every reachable table was seen within maxStates
    int shortest = -1;           // pours in a shortest answer; -1 when there is none
    std::size_t reachable = 0;   // distinct tables reachable by pours, the start included
    double deadShare = 0;        // share of reachable tables from which no solved table can be reached
    int firstPours = 0;          // distinct tables one pour away
    double fatalFirstShare = 0;  // share of those that are dead ends
    double randomSolveRate = 0;  // share of random games without undo that end solved
    double score = 0;            // the combined measure, see DifficultyScore
};

// The exhaustive look. Deterministic: the same table and options give the same figures.
Difficulty MeasureDifficulty(const Table& start, const DifficultyOptions& options = {});

// One number from the four figures, on a scale where every ten points feels like a clearly harder
// level: the shortest answer sets the length of the work, dead ends and fatal first pours how much care
// each pour needs, and the random solve rate how little luck helps. 0 for an unsolvable table.
double DifficultyScore(int shortest, double deadShare, double fatalFirstShare, double randomSolveRate);

}  // namespace levels
