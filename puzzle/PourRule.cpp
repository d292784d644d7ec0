// The water side of the pour rule.
#include "puzzle/PourRule.h"

#include <algorithm>

bool PourRule::CanTransferWater(const BottleWater& a, const BottleWater& b) {
    if (&a == &b || a.Finish() || b.Finish() || a.Empty() || b.Full()) return false;
    return b.Empty() || b.TopColor() == a.TopColor();
}

int PourRule::LayersToMove(const BottleWater& a, const BottleWater& b, int placeHolderLayer) {
    const int room = BottleWater::Capacity - b.Layer() - placeHolderLayer;
    return std::max(0, std::min(a.TopLayer(), room));
}

int PourRule::Pour(BottleWater& a, BottleWater& b) {
    if (!CanTransferWater(a, b)) return 0;
    const int layers = LayersToMove(a, b);
    const int color = a.TopColor();
    a.PourOut(layers);
    b.PourIn(layers, color);
    return layers;
}
