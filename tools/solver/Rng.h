// A small seeded generator for the level tools (xoshiro256**, seeded through splitmix64). Its own
// reductions and shuffle, not the standard library's distributions, so a seed writes the same levels
// with every compiler.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace levels {

class Rng {
public:
    explicit Rng(std::uint64_t seed) {
        for (std::uint64_t& s : state_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return result;
    }

    // Uniform in [0, bound); 0 when bound is 0 or negative.
    int Below(int bound) {
        if (bound <= 0) return 0;
        const std::uint64_t b = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % b;
        std::uint64_t v;
        do v = Next();
        while (v >= limit);
        return static_cast<int>(v % b);
    }

    template <typename T>
    void Shuffle(std::vector<T>& items) {
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[Below(i + 1)]);
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t state_[4];
};

}  // namespace levels
