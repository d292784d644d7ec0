// The exhaustive look: a breadth-first walk over sorted tables records every reachable table and its
// pours, a walk back from the solved tables marks which can still be solved, and random games run on
// the recorded pours, so a game ends as soon as it steps into a dead end (without undo it never leaves).
#include "tools/solver/Difficulty.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/solver/Rng.h"
#include "tools/solver/Solver.h"
#include "tools/solver/TableSet.h"

namespace levels {

double DifficultyScore(int shortest, double deadShare, double fatalFirstShare, double randomSolveRate) {
    if (shortest < 0) return 0;
    // Luck: ten points for each factor of ten by which random play falls short of always winning,
    // counted from a floor of one game in a thousand so that a level nobody wins by chance stays finite.
    double luck = -10.0 * std::log10(std::max(randomSolveRate, 0.001));
    return 0.5 * shortest + 20.0 * deadShare + 10.0 * fatalFirstShare + luck;
}

Difficulty MeasureDifficulty(const Table& start, const DifficultyOptions& options) {
    Difficulty d;
    const int count = start.count;
    std::vector<TableKey> keys;
    std::vector<std::uint16_t> depth;
    std::vector<std::uint32_t> first;  // pours of table i are pours[first[i] .. first[i + 1])
    std::vector<std::uint32_t> pours;
    auto keyOf = [&keys](std::uint32_t i) -> const TableKey& { return keys[i]; };
    TableSet<decltype(keyOf)> seen(keyOf);

    keys.push_back(CanonicalKey(start));
    depth.push_back(0);
    seen.Insert(keys[0], 0);
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        first.push_back(static_cast<std::uint32_t>(pours.size()));
        Table t;
        t.bottles = keys[i];
        t.count = count;
        if (IsSolved(t)) {
            if (d.shortest < 0) d.shortest = depth[i];
            continue;
        }
        for (const Pour& p : UsefulPours(t)) {
            Table next = t;
            ApplyPour(next, p.from, p.to, p.layers);
            TableKey key = CanonicalKey(next);
            auto [index, added] = seen.Insert(key, static_cast<std::uint32_t>(keys.size()));
            if (added) {
                keys.push_back(key);
                depth.push_back(static_cast<std::uint16_t>(depth[i] + 1));
            }
            pours.push_back(index);
        }
        if (keys.size() > options.maxStates) {
            d.reachable = keys.size();
            return d;
        }
    }
    first.push_back(static_cast<std::uint32_t>(pours.size()));
    const std::size_t n = keys.size();
    d.measured = true;
    d.reachable = n;
    if (d.shortest < 0) return d;

    // Pours reversed, then a walk back from every solved table (those with no pours onwards that are
    // solved; a stuck table has none either, so solvedness is checked again).
    std::vector<std::uint32_t> inFirst(n + 1, 0);
    for (std::uint32_t to : pours) ++inFirst[to + 1];
    for (std::size_t i = 0; i < n; ++i) inFirst[i + 1] += inFirst[i];
    std::vector<std::uint32_t> inFrom(pours.size());
    {
        std::vector<std::uint32_t> fill(inFirst.begin(), inFirst.end() - 1);
        for (std::uint32_t from = 0; from < n; ++from)
            for (std::uint32_t e = first[from]; e < first[from + 1]; ++e) inFrom[fill[pours[e]]++] = from;
    }
    std::vector<char> alive(n, 0);
    std::vector<std::uint32_t> queue;
    for (std::uint32_t i = 0; i < n; ++i) {
        Table t;
        t.bottles = keys[i];
        t.count = count;
        if (IsSolved(t)) alive[i] = 1, queue.push_back(i);
    }
    std::vector<char> solved = alive;
    for (std::size_t q = 0; q < queue.size(); ++q)
        for (std::uint32_t e = inFirst[queue[q]]; e < inFirst[queue[q] + 1]; ++e)
            if (!alive[inFrom[e]]) alive[inFrom[e]] = 1, queue.push_back(inFrom[e]);
    d.deadShare = static_cast<double>(n - queue.size()) / static_cast<double>(n);

    std::vector<std::uint32_t> firstTables(pours.begin() + first[0], pours.begin() + first[1]);
    std::sort(firstTables.begin(), firstTables.end());
    firstTables.erase(std::unique(firstTables.begin(), firstTables.end()), firstTables.end());
    d.firstPours = static_cast<int>(firstTables.size());
    int fatal = 0;
    for (std::uint32_t t : firstTables) fatal += !alive[t];
    d.fatalFirstShare = firstTables.empty() ? 0 : static_cast<double>(fatal) / firstTables.size();

    Rng rng(options.seed);
    int wins = 0;
    for (int game = 0; game < options.playouts; ++game) {
        std::uint32_t at = 0;
        for (int step = 0; step < options.playoutPours && alive[at] && !solved[at]; ++step) {
            std::uint32_t choices = first[at + 1] - first[at];
            at = pours[first[at] + static_cast<std::uint32_t>(rng.Below(static_cast<int>(choices)))];
        }
        wins += solved[at];
    }
    d.randomSolveRate = options.playouts > 0 ? static_cast<double>(wins) / options.playouts : 0;
    d.score = DifficultyScore(d.shortest, d.deadShare, d.fatalFirstShare, d.randomSolveRate);
    return d;
}

}  // namespace levels
