// Makes the game's 300 levels from a seed: deals tables, keeps those the solver can solve, and picks
// among them by a measured difficulty so that the levels ramp up with regular breathers.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/solver/LevelFile.h"
#include "tools/solver/Rng.h"
#include "tools/solver/Table.h"

namespace levels {

inline constexpr std::uint64_t DefaultSeed = 0x61A55;
inline constexpr int LevelTotal = 300;
// The extra-bottle prop adds one bottle, and the game's table holds at most MaxBottles.
inline constexpr int MaxLevelBottles = MaxBottles - 1;

enum class Layout {
    FirstPour,  // one complete bottle and one pour to make: the first lesson
    Easy,       // two colours in two bottles and one empty bottle
    Trap,       // small, with a tempting pour that leads nowhere (the undo lesson)
    Standard,   // every colour bottle full, two empty bottles
    Spread,     // four bottles one layer short, one empty bottle
    Tight,      // every colour bottle full, a single empty bottle
};

const char* LayoutName(Layout layout);

// What a level asks of the generator.
struct LevelPlan {
    int colors = 0;
    Layout layout = Layout::Standard;
    // Where among the dealt candidates, ordered from easiest to hardest, the level is taken (0..1).
    double hardness = 0;
    bool breather = false;
};

LevelPlan PlanFor(int level);

struct GeneratedLevel {
    int number = 0;
    LevelPlan plan;
    LevelFile file;
    // Median pours, undone ones included, that a greedy but fallible player makes to solve the table,
    // in percent of the answer's length. 100 means such a player never has to back up.
    int effortPercent = 0;
    // Average number of useful pours in the positions along the answer.
    double branching = 0;
};

// Levels 1..count (count clamped to 1..LevelTotal). Each level draws from its own stream of the seed,
// so the first levels of a run do not depend on how many are made.
std::vector<GeneratedLevel> GenerateLevels(std::uint64_t seed, int count = LevelTotal);

// The player model behind effortPercent: a depth-first player that prefers completing a bottle,
// then whole pours onto a matching colour, never repeats a position and backs up from dead ends.
// Returns the median pours over several tries, capped at stepCap.
int PlayerPours(const Table& t, Rng& rng, int tries = 16, int stepCap = 20000);

}  // namespace levels
