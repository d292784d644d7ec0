// splitmix64 seeding into xoshiro256**: small, fast, and identical everywhere.
#include "engine/Random.h"

namespace engine {
namespace {
// Every draw steps one shared state: both Range overloads and Value reduce what Next returns, so
// the order of calls across the program decides who gets which number.
std::uint64_t gState[4];
std::uint64_t gDraws = 0;
bool gSeeded = false;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix advances x itself, so the four words come from different inputs and cannot all be
    // zero, a state Next could never leave.
    for (auto& s : gState) s = SplitMix(x);
    gSeeded = true;
}

std::uint64_t Random::Next() {
    if (!gSeeded) Seed(0x5EED);
    // Redraws inside Range count too, and Seed leaves the total alone.
    ++gDraws;
    const std::uint64_t result = Rotl(gState[1] * 5, 7) * 9;
    const std::uint64_t t = gState[1] << 17;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = Rotl(gState[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so the sequence does not move.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10 the limit ends in 610, and the top six values are drawn again.
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 bits fit a float exactly, and all ones gives exactly 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

std::uint64_t Random::DrawCount() {
    return gDraws;
}

}  // namespace engine
