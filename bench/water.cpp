// Proves the bottle water model allocates nothing once warm: counts every heap allocation through
// replaced global operator new, then makes a million mixed model calls and reports the count and
// the time per call.
#include <chrono>
#include <cstdio>

#include "bench/support/AllocationCounter.h"
#include "engine/Random.h"
#include "puzzle/BottleWater.h"
#include "puzzle/PourRule.h"

int main() {
    constexpr int kBottles = 8;
    constexpr long long kCalls = 1'000'000;
    // A varied table: empty, solved, mixed, partial bottles.
    constexpr int kStates[kBottles] = {0, 2010201, 1020102, 3030303, 40302, 20201, 4, 1030201};

    engine::Random::Seed(7);
    BottleWater bottles[kBottles];
    BottleWater copy;
    // Warm-up: every path once on every bottle.
    for (int i = 0; i < kBottles; ++i) {
        BottleWater& b = bottles[i];
        b.InitWater(kStates[i]);
        b.Shuffle();
        (void)b.ColorCount();
        (void)b.LayerCount();
        b.PourOut(1);
        b.PourIn(1, 1);
        copy = b;
    }

    volatile long long sink = 0;  // keeps the queries from being optimised away
    const long long before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    long long calls = 0;
    for (long long round = 0; calls < kCalls; ++round) {
        BottleWater& a = bottles[round % kBottles];
        BottleWater& b = bottles[(round * 3 + 1) % kBottles];
        a.InitWater(kStates[(round + 2) % kBottles]);
        sink = sink + a.Layer() + (a.Empty() ? 0 : a.TopColor()) + a.TopLayer() + a.GetWaterState();
        sink = sink + a.ColorCount() + a.LayerCount() + (a.Finish() ? 1 : 0);
        a.Shuffle();
        const int moved = PourRule::Pour(a, b);
        calls += 11;
        if (moved == 0 && !b.Empty()) {
            b.PourOut(1);
            a.PourIn(a.Full() ? 0 : 1, 5);
            calls += 2;
        }
        copy = b;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long allocations = AllocationCount() - before;

    const double ns = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(calls);
    std::printf("allocations after warm-up: %lld\n", allocations);
    std::printf("calls: %lld, time per call: %.2f ns (checksum %lld)\n", calls, ns,
                static_cast<long long>(sink));
    return allocations == 0 ? 0 : 1;
}
