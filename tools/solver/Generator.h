// Makes the game's 300 levels from a seed: deals tables, measures how hard each solvable one is to a
// player, and keeps the one nearest a target curve that climbs to the last level with regular
// breathers and peaks.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/solver/Difficulty.h"
#include "tools/solver/LevelFile.h"
#include "tools/solver/Rng.h"
#include "tools/solver/Table.h"

namespace levels {

inline constexpr std::uint64_t DefaultSeed = 0x61A55;
inline constexpr int LevelTotal = 300;
// The extra-bottle prop adds one bottle, and the game's table holds at most MaxBottles.
inline constexpr int MaxLevelBottles = MaxBottles - 1;
// Levels 1..LastLessonLevel are what the first lessons teach on; they are chosen for their lessons,
// not for the curve.
inline constexpr int LastLessonLevel = 5;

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
    // The difficulty score (DifficultyScore) the level aims at; 0 for the lesson levels.
    double target = 0;
    bool breather = false;  // every 7th level: clearly easier than its neighbours
    bool peak = false;      // every 25th level: deliberately above its neighbours
    // Single-empty-bottle deals of fewer colours join the candidates; they win only when their
    // measure is nearest the target.
    bool tightToo = false;
};

LevelPlan PlanFor(int level);

// The curve the ordinary levels follow, before breathers and peaks bend it.
double TargetCurve(int level);

struct GeneratedLevel {
    int number = 0;
    LevelPlan plan;
    Layout layout = Layout::Standard;  // the layout of the table chosen
    LevelFile file;
    Difficulty difficulty;
};

// Levels 1..count (count clamped to 1..LevelTotal). Each level draws from its own stream of the seed,
// so the first levels of a run do not depend on how many are made. threads: how many measure
// candidates side by side (the result does not depend on it).
std::vector<GeneratedLevel> GenerateLevels(std::uint64_t seed, int count = LevelTotal, int threads = 4);

// How the lesson levels are told apart: a depth-first player that prefers completing a bottle, then
// whole pours onto a matching colour, never repeats a position and backs up from dead ends. Returns
// the median pours over several tries, capped at stepCap.
int PlayerPours(const Table& t, Rng& rng, int tries = 16, int stepCap = 20000);

}  // namespace levels
