// Packing, runs and the shuffle of one bottle. The scratch lists are reserved up front so that taps
// and pours allocate nothing.
#include "puzzle/BottleWater.h"

#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"

BottleWater::BottleWater() {
    Waters.reserve(Capacity);
    colorCountTemp_.reserve(Capacity);
    colorTemp_.reserve(Capacity);
    countTemp_.reserve(Capacity);
}

BottleWater::BottleWater(const BottleWater& other) : BottleWater() {
    Waters = other.Waters;
}

void BottleWater::InitWater(int waterState) {
    Waters.clear();
    while (waterState > 0) {
        Waters.push_back(waterState % 100);
        waterState /= 100;
    }
}

int BottleWater::TopLayer() const {
    if (Waters.empty()) return 0;
    const int top = Waters.back();
    int n = 0;
    for (auto it = Waters.rbegin(); it != Waters.rend() && *it == top; ++it) ++n;
    return n;
}

int BottleWater::GetWaterState() const {
    // Unsigned so that an over-full list (only from a caller's broken promise) wraps instead of
    // overflowing; every list of up to four codes packs exactly.
    std::uint32_t sum = 0;
    std::uint32_t multiplier = 1;
    for (int w : Waters) {
        sum += static_cast<std::uint32_t>(w) * multiplier;
        multiplier *= 100;
    }
    return static_cast<int>(sum);
}

int BottleWater::ColorCount() const {
    colorCountTemp_.clear();
    for (int w : Waters) {
        if (std::find(colorCountTemp_.begin(), colorCountTemp_.end(), w) == colorCountTemp_.end()) {
            colorCountTemp_.push_back(w);
        }
    }
    return static_cast<int>(colorCountTemp_.size());
}

int BottleWater::LayerCount() const {
    int runs = 0;
    int previous = -1;
    for (int w : Waters) {
        if (w != previous) ++runs;
        previous = w;
    }
    return runs;
}

void BottleWater::PourOut(int outLayer) {
    // Never more than there is: an over-long pour empties the bottle instead of corrupting it.
    for (int i = 0; i < outLayer && !Waters.empty(); ++i) Waters.pop_back();
}

void BottleWater::PourIn(int inLayer, int water) {
    for (int i = 0; i < inLayer; ++i) Waters.push_back(water);
}

namespace {
template <class Table>
int RowCount(const Table& table) {
    return static_cast<int>(table.size());
}
}  // namespace

void BottleWater::Shuffle() {
    colorTemp_.clear();
    countTemp_.clear();
    int previous = -1;
    for (int w : Waters) {
        if (w == previous) {
            ++countTemp_.back();
        } else {
            colorTemp_.push_back(w);
            countTemp_.push_back(1);
        }
        previous = w;
    }

    const int runs = static_cast<int>(colorTemp_.size());
    if (runs < 2) return;
    if (runs > 4) {
        // Only a corrupt state (more than four pairs) gets here; there is no table for it.
        engine::Log::Warning("shuffle skipped: " + std::to_string(runs) + " runs in bottle " +
                             std::to_string(GetWaterState()));
        return;
    }

    const int before = GetWaterState();
    // A row changes the state unless equal runs merely trade places, so a handful of draws always
    // suffices; the bound only keeps a corrupt bottle (negative codes packed ambiguously) from
    // spinning forever.
    constexpr int MaxDraws = 64;
    for (int draw = 0; draw < MaxDraws; ++draw) {
        auto restack = [this](const auto& table) {
            const auto& row = table[engine::Random::Range(0, RowCount(table))];
            Waters.clear();
            for (int runNumber : row) PourIn(countTemp_[runNumber - 1], colorTemp_[runNumber - 1]);
        };
        if (runs == 2) {
            restack(ShuffleOrder_2);
        } else if (runs == 3) {
            restack(ShuffleOrder_3);
        } else {
            restack(ShuffleOrder_4);
        }
        if (GetWaterState() != before) return;
    }
}
