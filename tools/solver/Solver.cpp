// Weighted best-first search over tables with sorted bottles (bottle order never matters to
// solvability), so each position is stored once however its bottles are arranged. The found path is
// mapped back onto the caller's bottle indexes at the end.
#include "tools/solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <queue>

namespace levels {
namespace {

struct Node {
    TableKey table;         // sorted bottles
    std::uint32_t parent;   // index of the node it was reached from; itself for the start
    std::uint8_t from, to;  // the pour, as indexes into the parent's sorted bottles
    std::uint16_t pours;    // pours made from the start
};

std::uint64_t Hash(const TableKey& k) {
    std::uint64_t words[4];
    std::memcpy(words, k.data(), sizeof(words));
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t w : words) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return h ^ (h >> 31);
}

// Open-addressing set of node indexes keyed by their sorted tables.
class SeenSet {
public:
    explicit SeenSet(const std::vector<Node>& nodes) : nodes_(nodes), slots_(1 << 12, 0) {}

    // True when key was not yet present; it is then recorded as node index.
    bool Insert(const TableKey& key, std::uint32_t index) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = index + 1;
                ++size_;
                return true;
            }
            if (nodes_[slot - 1].table == key) return false;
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
            std::size_t i = Hash(nodes_[slot - 1].table) & mask;
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    const std::vector<Node>& nodes_;
    std::vector<std::uint32_t> slots_;
    std::size_t size_ = 0;
};

struct OpenEntry {
    std::uint32_t priority;
    std::uint32_t bound;
    std::uint32_t node;
    // Min-heap on priority, then bound, then age: ties always break the same way.
    bool operator<(const OpenEntry& o) const {
        if (priority != o.priority) return priority > o.priority;
        if (bound != o.bound) return bound > o.bound;
        return node > o.node;
    }
};

Table FromKey(const TableKey& key, int count) {
    Table t;
    t.bottles = key;
    t.count = count;
    return t;
}

// Turns the chain of sorted-table pours into pours between the caller's bottles: a pour between two
// sorted positions is the same as one between any two original bottles holding those contents.
std::vector<Pour> MapBack(const Table& start, const std::vector<Node>& nodes, std::uint32_t last) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t i = last; nodes[i].parent != i; i = nodes[i].parent) chain.push_back(i);
    std::reverse(chain.begin(), chain.end());

    std::vector<Pour> pours;
    Table t = start;
    for (std::uint32_t index : chain) {
        const Node& n = nodes[index];
        const TableKey& before = nodes[n.parent].table;
        BottleCode fromCode = before[n.from];
        BottleCode toCode = before[n.to];
        int from = -1, to = -1;
        for (int i = 0; i < t.count && from < 0; ++i)
            if (t.bottles[i] == fromCode) from = i;
        for (int i = 0; i < t.count && to < 0; ++i)
            if (i != from && t.bottles[i] == toCode) to = i;
        int amount = PourAmount(t, from, to);
        ApplyPour(t, from, to, amount);
        pours.push_back({from, to, amount});
    }
    return pours;
}

}  // namespace

std::vector<Pour> UsefulPours(const Table& t) {
    std::vector<Pour> out;
    int firstEmpty = -1;
    for (int i = 0; i < t.count; ++i)
        if (t.bottles[i] == 0) {
            firstEmpty = i;
            break;
        }
    for (int from = 0; from < t.count; ++from) {
        BottleCode src = t.bottles[from];
        if (src == 0 || IsComplete(src)) continue;
        for (int to = 0; to < t.count; ++to) {
            if (t.bottles[to] == 0 && (to != firstEmpty || RunCount(src) == 1)) continue;
            int amount = PourAmount(t, from, to);
            if (amount > 0) out.push_back({from, to, amount});
        }
    }
    return out;
}

SolveResult Solve(const Table& start, const SolverOptions& options) {
    SolveResult result;
    if (start.count < 0 || start.count > static_cast<int>(start.bottles.size())) return result;
    if (IsSolved(start)) {
        result.status = SolveStatus::Solved;
        result.statesSeen = 1;
        return result;
    }
    const int count = start.count;
    const std::uint32_t weight = static_cast<std::uint32_t>(std::max(1, options.weight));

    std::vector<Node> nodes;
    nodes.reserve(std::min<std::size_t>(options.maxStates, 1 << 16));
    SeenSet seen(nodes);
    std::priority_queue<OpenEntry> open;

    nodes.push_back({CanonicalKey(start), 0, 0, 0, 0});
    seen.Insert(nodes[0].table, 0);
    std::uint32_t startBound = static_cast<std::uint32_t>(RemainingPoursBound(start));
    open.push({weight * startBound, startBound, 0});

    while (!open.empty()) {
        std::uint32_t current = open.top().node;
        open.pop();
        const Table table = FromKey(nodes[current].table, count);
        const std::uint16_t pours = static_cast<std::uint16_t>(nodes[current].pours + 1);
        for (const Pour& p : UsefulPours(table)) {
            Table next = table;
            ApplyPour(next, p.from, p.to, p.layers);
            TableKey key = CanonicalKey(next);
            std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
            if (!seen.Insert(key, index)) continue;
            nodes.push_back(
                {key, current, static_cast<std::uint8_t>(p.from), static_cast<std::uint8_t>(p.to), pours});
            if (IsSolved(next)) {
                result.status = SolveStatus::Solved;
                result.pours = MapBack(start, nodes, index);
                result.statesSeen = nodes.size();
                return result;
            }
            if (nodes.size() >= options.maxStates) {
                result.status = SolveStatus::GaveUp;
                result.statesSeen = nodes.size();
                return result;
            }
            std::uint32_t bound = static_cast<std::uint32_t>(RemainingPoursBound(next));
            open.push({pours + weight * bound, bound, index});
        }
    }
    result.status = SolveStatus::Unsolvable;
    result.statesSeen = nodes.size();
    return result;
}

}  // namespace levels
