// The water side of the pour rule.
#include "puzzle/PourRule.h"

#include <algorithm>
#include <utility>

#include "engine/Random.h"

// Decides and applies pours on the water models alone. Pour and PourAtRandom both go through
// CanTransferWater, so a refused pair stays unchanged, and LayersToMove sizes the pour.
bool PourRule::CanTransferWater(const BottleWater& a, const BottleWater& b) {
    if (&a == &b || a.Finish() || b.Finish() || a.Empty() || b.Full()) return false;
    return b.Empty() || b.TopColor() == a.TopColor();
}

int PourRule::LayersToMove(const BottleWater& a, const BottleWater& b, int placeHolderLayer) {
    // With capacity 4, 2 layers in b and 1 promised, room is 1, so a top run of 3 moves 1 layer.
    const int room = BottleWater::Capacity - b.Layer() - placeHolderLayer;
    return std::max(0, std::min(a.TopLayer(), room));
}

int PourRule::Pour(BottleWater& a, BottleWater& b) {
    if (!CanTransferWater(a, b)) return 0;
    const int layers = LayersToMove(a, b);
    // Read before PourOut, which can uncover another colour in a.
    const int color = a.TopColor();
    a.PourOut(layers);
    b.PourIn(layers, color);
    return layers;
}

int PourRule::PourAtRandom(std::vector<BottleWater>& bottles, int pours) {
    std::vector<std::pair<std::size_t, std::size_t>> legal;
    int made = 0;
    for (; made < pours; ++made) {
        // Each pour changes which pairs are legal, so the list is rebuilt every round.
        legal.clear();
        for (std::size_t a = 0; a < bottles.size(); ++a)
            for (std::size_t b = 0; b < bottles.size(); ++b)
                if (CanTransferWater(bottles[a], bottles[b])) legal.emplace_back(a, b);
        if (legal.empty()) break;
        const auto [a, b] = legal[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(legal.size())))];
        Pour(bottles[a], bottles[b]);
    }
    return made;
}
