// The water side of the pour rule: whether one bottle may pour into another and how many layers move.
// Pure functions of the two models; flights, mount positions and timing belong to the table.
#pragma once

#include <vector>

#include "puzzle/BottleWater.h"

class PourRule {
public:
    // a may pour into b: they are different bottles, neither is solved, a has water, b is not full,
    // and b is empty or shows a's top colour.
    static bool CanTransferWater(const BottleWater& a, const BottleWater& b);

    // Layers a pour from a into b moves: a's top run, cut to b's room left after placeHolderLayer
    // layers already promised to b by pours in flight. Never below 0.
    static int LayersToMove(const BottleWater& a, const BottleWater& b, int placeHolderLayer = 0);

    // Applies a legal pour to both models at once and returns the layers moved (0 when refused).
    static int Pour(BottleWater& a, BottleWater& b);

    // Up to pours legal pours chosen at random (engine::Random) among all the table allows, stopping
    // early where none is left: the mid-game tables the dead-end search is measured and checked on.
    // Returns the pours made.
    static int PourAtRandom(std::vector<BottleWater>& bottles, int pours);
};
