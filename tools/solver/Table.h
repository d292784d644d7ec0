// The level tools' own model of a table of bottles and of one pour. It shares no code with the game on
// purpose, so that the game's water model can cross-check what the tools produce.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levels {

inline constexpr int Capacity = 4;     // layers a bottle holds
inline constexpr int MaxColor = 12;    // colour codes run 1..MaxColor
inline constexpr int MaxBottles = 15;  // the game's table limit (the extra-bottle prop included)

// One bottle: layer i (0 = bottom) is the nibble at bits 4i..4i+3, 0 meaning no layer. Layers are
// contiguous from the bottom, so the code of an empty bottle is 0.
using BottleCode = std::uint16_t;

int LayerCount(BottleCode b);
// Colour of the top layer, 0 for an empty bottle.
int TopColor(BottleCode b);
// Size of the top run of one colour, 0 for an empty bottle.
int TopRun(BottleCode b);
// Number of runs of one colour (0 for an empty bottle).
int RunCount(BottleCode b);
// Colour of the bottom layer, 0 for an empty bottle.
int BottomColor(BottleCode b);
// Four layers of one colour.
bool IsComplete(BottleCode b);

// Layers bottom first, each 1..MaxColor, at most Capacity of them.
BottleCode MakeBottle(const std::vector<int>& layersBottomFirst);
std::vector<int> Layers(BottleCode b);

// The game's packed form: base 100, least significant pair the bottom layer, 0 empty.
std::int32_t ToPacked(BottleCode b);
// Empty when the value is not a packed state of 0..4 layers of codes 1..MaxColor.
std::optional<BottleCode> FromPacked(std::int32_t packed);

// One pour: From and To are 0-based bottle indexes, layers is how many layers it moved.
struct Pour {
    int from = 0;
    int to = 0;
    int layers = 0;
    bool operator==(const Pour&) const = default;
};

// Bottles in table order; unused slots stay 0 and are not part of the table.
struct Table {
    std::array<BottleCode, 16> bottles{};
    int count = 0;

    bool operator==(const Table&) const = default;
};

// Order-free form of a table: its bottle codes sorted, so two tables that differ only in bottle order
// get the same key.
using TableKey = std::array<BottleCode, 16>;
TableKey CanonicalKey(const Table& t);

// Empty when a bottle is malformed or the count is outside 1..MaxBottles; error says which.
std::optional<Table> TableFromPacked(const std::vector<std::int32_t>& packed, std::string* error = nullptr);
std::vector<std::int32_t> ToPacked(const Table& t);

// Layers a pour from one bottle to another would move under the game's rules, 0 when it is refused:
// from a non-empty, unsolved bottle, onto a different bottle that is not full and is empty or shows
// the same top colour; it moves the top run as far as the free room allows.
int PourAmount(const Table& t, int from, int to);
// Applies a pour of the given size; the caller has checked it with PourAmount.
void ApplyPour(Table& t, int from, int to, int layers);

// Every bottle empty or complete.
bool IsSolved(const Table& t);

// Replays pours from a start table: each must be legal and move exactly the layers it claims. On
// failure, error names the first bad pour (0-based). Returns the final table when all were legal.
std::optional<Table> Replay(const Table& start, const std::vector<Pour>& pours, std::string* error = nullptr);

// A lower bound on the pours still needed: every run must move at least once except, for each
// colour, one run already at the bottom of a bottle.
int RemainingPoursBound(const Table& t);

// Layers of each colour code (index 0 unused).
std::array<int, MaxColor + 1> ColorTally(const Table& t);

}  // namespace levels
