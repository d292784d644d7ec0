// The one seedable random generator of the game. Reductions are our own, not the standard library's
// distributions, so a seed gives the same draws on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    // How many draws were made since start (tests use it to prove that nothing was drawn).
    static std::uint64_t DrawCount();

private:
    static std::uint64_t Next();
};

}  // namespace engine
