// Weighted best-first search over tables with sorted bottles (bottle order never matters to
// solvability), so each position is stored once however its bottles are arranged. The found path is
// mapped back onto the caller's bottle indexes at the end.
#include "tools/solver/Solver.h"

#include <algorithm>
#include <cstdint>
#include <queue>

#include "tools/solver/TableSet.h"

namespace levels {
namespace {

struct Node {
    TableKey table;         // sorted bottles
    std::uint32_t parent;   // index of the node it was reached from; itself for the start
    std::uint8_t from, to;  // the pour, as indexes into the parent's sorted bottles
    std::uint16_t pours;    // pours made from the start
};

struct OpenEntry {
    std::uint32_t priority;
    std::uint32_t bound;
    std::uint32_t node;
    std::uint16_t pours;  // the node's pours when queued: a later, shorter route makes this entry stale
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
    auto keyOf = [&nodes](std::uint32_t i) -> const TableKey& { return nodes[i].table; };
    TableSet<decltype(keyOf)> seen(keyOf);
    std::priority_queue<OpenEntry> open;

    nodes.push_back({CanonicalKey(start), 0, 0, 0, 0});
    seen.Insert(nodes[0].table, 0);
    std::uint32_t startBound = static_cast<std::uint32_t>(RemainingPoursBound(start));
    open.push({weight * startBound, startBound, 0, 0});

    // The goal test is made when a table leaves the queue, not when it is made: a solved table made
    // early may sit behind a shorter route that is still being explored. With weight 1 the bound never
    // overestimates, so the first solved table taken is a shortest answer.
    while (!open.empty()) {
        const OpenEntry top = open.top();
        open.pop();
        const std::uint32_t current = top.node;
        if (top.pours != nodes[current].pours) continue;
        const Table table = FromKey(nodes[current].table, count);
        if (IsSolved(table)) {
            result.status = SolveStatus::Solved;
            result.pours = MapBack(start, nodes, current);
            result.statesSeen = nodes.size();
            return result;
        }
        const std::uint16_t pours = static_cast<std::uint16_t>(nodes[current].pours + 1);
        for (const Pour& p : UsefulPours(table)) {
            Table next = table;
            ApplyPour(next, p.from, p.to, p.layers);
            TableKey key = CanonicalKey(next);
            auto [index, added] = seen.Insert(key, static_cast<std::uint32_t>(nodes.size()));
            if (added) {
                nodes.push_back({key, current, static_cast<std::uint8_t>(p.from),
                                 static_cast<std::uint8_t>(p.to), pours});
                if (nodes.size() >= options.maxStates) {
                    result.status = SolveStatus::GaveUp;
                    result.statesSeen = nodes.size();
                    return result;
                }
            } else if (pours < nodes[index].pours) {
                // A shorter route to a table already made: it takes the new parent and is queued again.
                nodes[index].parent = current;
                nodes[index].from = static_cast<std::uint8_t>(p.from);
                nodes[index].to = static_cast<std::uint8_t>(p.to);
                nodes[index].pours = pours;
            } else {
                continue;
            }
            std::uint32_t bound = static_cast<std::uint32_t>(RemainingPoursBound(next));
            open.push({pours + weight * bound, bound, index, pours});
        }
    }
    result.status = SolveStatus::Unsolvable;
    result.statesSeen = nodes.size();
    return result;
}

}  // namespace levels
