// An open-addressing set of table indexes keyed by their sorted tables: the solver and the difficulty
// measure both hold millions of tables, and a vector of keys plus this index is far smaller than a
// node-based map.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tools/solver/Table.h"

namespace levels {

inline std::uint64_t HashKey(const TableKey& k) {
    std::uint64_t words[4];
    std::memcpy(words, k.data(), sizeof(words));
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : words) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return h ^ (h >> 31);
}

// KeyOf maps a stored index to its key; the keys live with the caller.
template <typename KeyOf>
class TableSet {
public:
    explicit TableSet(KeyOf keyOf) : keyOf_(std::move(keyOf)), slots_(1 << 12, 0) {}

    // The index already stored for key and false, or index (now recorded) and true.
    std::pair<std::uint32_t, bool> Insert(const TableKey& key, std::uint32_t index) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = index + 1;
                ++size_;
                return {index, true};
            }
            if (keyOf_(slot - 1) == key) return {slot - 1, false};
        }
    }

    // The stored index of key, or -1.
    std::int64_t Find(const TableKey& key) const {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = HashKey(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t slot = slots_[i];
            if (slot == 0) return -1;
            if (keyOf_(slot - 1) == key) return slot - 1;
        }
    }

private:
    void Grow() {
        std::vector<std::uint32_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, 0);
        std::size_t mask = slots_.size() - 1;
        for (std::uint32_t slot : old) {
            if (slot == 0) continue;
            std::size_t i = HashKey(keyOf_(slot - 1)) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    KeyOf keyOf_;
    std::vector<std::uint32_t> slots_;
    std::size_t size_ = 0;
};

}  // namespace levels
