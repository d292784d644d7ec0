// The logical content of one bottle: a stack of up to four layers of coloured water, and the packed
// integer by which puzzle files and the move history store a whole bottle. Knows nothing of drawing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace bottlewater_detail {

constexpr std::size_t Factorial(std::size_t n) {
    return n <= 1 ? 1 : n * Factorial(n - 1);
}

// Every ordering of 1..N except the identity, in lexicographic order.
template <std::size_t N>
constexpr std::array<std::array<int, N>, Factorial(N) - 1> MakeShuffleOrder() {
    std::array<std::array<int, N>, Factorial(N) - 1> rows{};
    std::array<int, N> perm{};
    for (std::size_t i = 0; i < N; ++i) perm[i] = static_cast<int>(i) + 1;
    for (auto& row : rows) {
        std::next_permutation(perm.begin(), perm.end());
        row = perm;
    }
    return rows;
}

}  // namespace bottlewater_detail

class BottleWater {
public:
    static constexpr int Capacity = 4;  // layers; the model does not enforce it, the pour rule does

    // Rows are orderings of run numbers (1-based, bottom to top); each table omits the identity.
    static constexpr auto ShuffleOrder_2 = bottlewater_detail::MakeShuffleOrder<2>();
    static constexpr auto ShuffleOrder_3 = bottlewater_detail::MakeShuffleOrder<3>();
    static constexpr auto ShuffleOrder_4 = bottlewater_detail::MakeShuffleOrder<4>();

    BottleWater();
    // Copies keep room for a full bottle so that a copy allocates nothing either.
    BottleWater(const BottleWater& other);
    BottleWater& operator=(const BottleWater& other) = default;

    // Replaces the content with the layers of a packed state (base 100, bottom layer least
    // significant); 0 or a negative state gives an empty bottle.
    void InitWater(int waterState);

    int Layer() const { return static_cast<int>(Waters.size()); }
    bool Empty() const { return Waters.empty(); }
    bool Full() const { return Layer() == Capacity; }
    // Solved: four layers of one colour.
    bool Finish() const { return Full() && ColorCount() == 1; }
    // Colour code (1..12) of the top layer; 0 for an empty bottle.
    int TopColor() const { return Waters.empty() ? 0 : Waters.back(); }

    // Size of the top run (adjacent layers of the top colour); 0 when empty.
    int TopLayer() const;
    // Packed state of the current content; computed on every call.
    int GetWaterState() const;
    // Distinct colour codes among the layers.
    int ColorCount() const;
    // Number of runs, not layers.
    int LayerCount() const;

    // Removes the top layer outLayer times; a count of 0 or less does nothing.
    void PourOut(int outLayer);
    // Puts inLayer layers of colour water on top, unchecked; a count of 0 or less does nothing.
    void PourIn(int inLayer, int water);
    // Restacks the runs in a random different order (a bottle of fewer than two runs is left alone
    // and draws nothing).
    void Shuffle();

    std::vector<int> Waters;  // layers, bottom (element 0) to top

private:
    mutable std::vector<int> colorCountTemp_;
    std::vector<int> colorTemp_;  // colour of each run, bottom to top
    std::vector<int> countTemp_;  // size of each run, parallel to colorTemp_
};
