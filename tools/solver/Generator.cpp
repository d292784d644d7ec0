// Level generation. Sections: the plan of the 300 levels; dealing tables; measuring a candidate; the
// hand-shaped first levels; the main loop.
#include "tools/solver/Generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <thread>
#include <unordered_set>

#include "tools/solver/Solver.h"

namespace levels {

const char* LayoutName(Layout layout) {
    switch (layout) {
        case Layout::FirstPour:
            return "first-pour";
        case Layout::Easy:
            return "easy";
        case Layout::Trap:
            return "trap";
        case Layout::Standard:
            return "standard";
        case Layout::Spread:
            return "spread";
        case Layout::Tight:
            return "tight";
    }
    return "?";
}

// ---- The plan -------------------------------------------------------------------------------------

namespace {

struct Band {
    int first;   // first level of the band
    int colors;  // colours of its ordinary levels
};

// Bands lengthen as colours are added: each new colour needs more levels before it feels familiar.
constexpr Band Bands[] = {{3, 3},  {9, 4},    {19, 5},   {33, 6},   {51, 7}, {73, 8},
                          {99, 9}, {127, 10}, {157, 11}, {189, 12}, {201, 0}};
constexpr int EndgameFirst = 201;
// From the end game on the colour count varies within one ten-level cycle.
constexpr int EndgameColors[10] = {11, 12, 12, 11, 12, 12, 12, 11, 12, 12};

}  // namespace

LevelPlan PlanFor(int level) {
    LevelPlan plan;
    if (level <= 1) return {2, Layout::FirstPour, 0, false};
    if (level == 2) return {2, Layout::Easy, 0, false};
    if (level == 3) return {3, Layout::Trap, 0, false};

    plan.breather = level % 7 == 0;
    if (level < EndgameFirst) {
        std::size_t i = 0;
        while (Bands[i + 1].first <= level) ++i;
        plan.colors = Bands[i].colors;
        int span = std::max(1, Bands[i + 1].first - Bands[i].first - 1);
        plan.hardness = 0.15 + 0.7 * (level - Bands[i].first) / span;
    } else {
        int j = (level - EndgameFirst) % 10;
        plan.colors = EndgameColors[j];
        // Capped short of the very hardest deal: at twelve colours that one is an outlier, not a peak.
        plan.hardness = 0.4 + 0.5 * j / 9.0 + 0.05 * (level - EndgameFirst) / 99.0;
    }

    if (plan.breather) {
        plan.hardness = 0;
        if (level >= EndgameFirst)
            plan.colors = 10;
        else if (plan.colors >= 5)
            --plan.colors;
    } else if (level >= 150 && level % 10 == 6) {
        // A single spare bottle makes most deals unsolvable; above nine colours solvable ones get too rare.
        plan.layout = Layout::Tight;
        plan.colors = std::min(plan.colors, 9);
    } else if (level >= 40 && level % 6 == 4) {
        plan.layout = Layout::Spread;
    }
    return plan;
}

// ---- Dealing --------------------------------------------------------------------------------------

namespace {

std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Four layers of each colour 1..colors, shuffled, poured into bottles of the given heights in order.
Table Deal(Rng& rng, int colors, const std::vector<int>& heights, int emptyBottles) {
    std::vector<int> layers;
    for (int c = 1; c <= colors; ++c)
        for (int i = 0; i < Capacity; ++i) layers.push_back(c);
    rng.Shuffle(layers);
    Table t;
    std::size_t next = 0;
    for (int h : heights) {
        std::vector<int> bottle(layers.begin() + next, layers.begin() + next + h);
        next += h;
        t.bottles[t.count++] = MakeBottle(bottle);
    }
    for (int i = 0; i < emptyBottles; ++i) t.bottles[t.count++] = 0;
    return t;
}

Table DealFor(Rng& rng, Layout layout, int colors) {
    switch (layout) {
        case Layout::Spread: {
            // colors + 1 bottles share the layers; four random ones are a layer short.
            std::vector<int> heights(colors + 1, Capacity);
            std::vector<int> order(heights.size());
            std::iota(order.begin(), order.end(), 0);
            rng.Shuffle(order);
            for (int i = 0; i < 4; ++i) heights[order[i]] = Capacity - 1;
            return Deal(rng, colors, heights, 1);
        }
        case Layout::Tight:
            return Deal(rng, colors, std::vector<int>(colors, Capacity), 1);
        case Layout::Easy:
            return Deal(rng, colors, std::vector<int>(colors, Capacity), 1);
        default:
            return Deal(rng, colors, std::vector<int>(colors, Capacity), 2);
    }
}

int EmptyCount(const Table& t) {
    int n = 0;
    for (int i = 0; i < t.count; ++i) n += t.bottles[i] == 0;
    return n;
}

bool AnyComplete(const Table& t) {
    for (int i = 0; i < t.count; ++i)
        if (IsComplete(t.bottles[i])) return true;
    return false;
}

bool EveryBottleMixed(const Table& t) {
    for (int i = 0; i < t.count; ++i)
        if (t.bottles[i] != 0 && RunCount(t.bottles[i]) < 2) return false;
    return true;
}

// Two tables count as the same level when they differ only in bottle order or, for the few-colour
// levels where it could happen, only in which code each colour got.
TableKey UniqueKey(const Table& t) {
    int colors = 0;
    for (int c : ColorTally(t)) colors += c > 0;
    if (colors > 5) return CanonicalKey(t);
    std::vector<int> perm(MaxColor + 1);
    std::iota(perm.begin(), perm.end(), 0);
    TableKey best;
    best.fill(0xFFFF);
    do {
        Table relabelled = t;
        for (int i = 0; i < t.count; ++i) {
            std::vector<int> layers = Layers(t.bottles[i]);
            for (int& c : layers) c = perm[c];
            relabelled.bottles[i] = MakeBottle(layers);
        }
        best = std::min(best, CanonicalKey(relabelled));
    } while (std::next_permutation(perm.begin() + 1, perm.begin() + 1 + colors));
    return best;
}

// ---- Measuring ------------------------------------------------------------------------------------

struct KeyHash {
    std::size_t operator()(const TableKey& k) const {
        std::uint64_t words[4];
        std::memcpy(words, k.data(), sizeof(words));
        return Mix(Mix(words[0], words[1]), Mix(words[2], words[3]));
    }
};

std::optional<std::vector<Pour>> FindAnswer(const Table& t) {
    // Weight 1 keeps the stored answers near the shortest; the faster search is the fallback.
    SolveResult r = Solve(t, {300000, 1});
    if (r.status == SolveStatus::GaveUp) r = Solve(t, {1000000, 3});
    if (r.status != SolveStatus::Solved) return std::nullopt;
    return r.pours;
}

double Branching(const Table& start, const std::vector<Pour>& answer) {
    if (answer.empty()) return 0;
    Table t = start;
    std::size_t total = 0;
    for (const Pour& p : answer) {
        total += UsefulPours(t).size();
        ApplyPour(t, p.from, p.to, p.layers);
    }
    return static_cast<double>(total) / static_cast<double>(answer.size());
}

struct Candidate {
    Table table;
    std::vector<Pour> answer;
    int effortPercent = 0;
    int score = 0;  // higher is harder
};

Candidate Measure(const Table& t, std::vector<Pour> answer, std::uint64_t seed) {
    Candidate c;
    c.table = t;
    c.answer = std::move(answer);
    Rng rng(seed);
    int length = std::max<int>(1, static_cast<int>(c.answer.size()));
    c.effortPercent = PlayerPours(t, rng) * 100 / length;
    c.score = c.effortPercent + 10 * static_cast<int>(c.answer.size());
    return c;
}

GeneratedLevel Finish(int number, const LevelPlan& plan, const Candidate& c) {
    GeneratedLevel level;
    level.number = number;
    level.plan = plan;
    int colors = 0;
    for (int n : ColorTally(c.table)) colors += n > 0;
    level.file.colorCount = colors;
    level.file.additionalBottle = EmptyCount(c.table);
    level.file.puzzle = ToPacked(c.table);
    level.file.answer = c.answer;
    level.effortPercent = c.effortPercent;
    level.branching = Branching(c.table, c.answer);
    return level;
}

// ---- The hand-shaped first levels -------------------------------------------------------------------

// One pour between the outer bottles: a single layer on the left, the three that match it on the right,
// a finished bottle between them.
Candidate FirstPourLevel() {
    Table t;
    t.count = 3;
    t.bottles[0] = MakeBottle({2});
    t.bottles[1] = MakeBottle({1, 1, 1, 1});
    t.bottles[2] = MakeBottle({2, 2, 2});
    Candidate c;
    c.table = t;
    c.answer = FindAnswer(t).value_or(std::vector<Pour>{});
    c.effortPercent = 100;
    return c;
}

struct TrapFacts {
    int temptingDead = 0;       // pours onto a matching colour after which the table cannot be solved
    int good = 0;               // first pours after which it still can
    std::size_t deadReach = 0;  // positions still reachable after the traps: fewer makes the dead end plain
};

TrapFacts InspectTrap(const Table& t) {
    TrapFacts f;
    for (const Pour& p : UsefulPours(t)) {
        Table next = t;
        ApplyPour(next, p.from, p.to, p.layers);
        SolveResult r = Solve(next, {100000, 1});
        bool dead = r.status == SolveStatus::Unsolvable;
        if (!dead) ++f.good;
        if (dead && t.bottles[p.to] != 0) {
            ++f.temptingDead;
            f.deadReach += r.statesSeen;
        }
    }
    return f;
}

}  // namespace

int PlayerPours(const Table& start, Rng& rng, int tries, int stepCap) {
    std::vector<int> runs;
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::unordered_set<TableKey, KeyHash> seen{CanonicalKey(start)};
        std::vector<Table> path{start};
        int steps = 0;
        bool solved = false;
        while (!path.empty() && steps < stepCap) {
            const Table t = path.back();
            if (IsSolved(t)) {
                solved = true;
                break;
            }
            std::vector<std::pair<Table, int>> options;
            int total = 0;
            for (const Pour& p : UsefulPours(t)) {
                Table next = t;
                ApplyPour(next, p.from, p.to, p.layers);
                if (seen.count(CanonicalKey(next))) continue;
                int weight;
                if (IsComplete(next.bottles[p.to]))
                    weight = 16;
                else if (t.bottles[p.to] == 0)
                    weight = 2;
                else if (p.layers < TopRun(t.bottles[p.from]))
                    weight = 2;  // a partial pour splits a run: players do it, but reluctantly
                else
                    weight = 8;
                options.push_back({next, weight});
                total += weight;
            }
            ++steps;
            if (options.empty()) {
                path.pop_back();  // dead end or nothing new: undo
                continue;
            }
            int pick = rng.Below(total);
            std::size_t i = 0;
            while (pick >= options[i].second) pick -= options[i++].second;
            seen.insert(CanonicalKey(options[i].first));
            path.push_back(options[i].first);
        }
        runs.push_back(solved ? steps : stepCap);
    }
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? 0 : runs[runs.size() / 2];
}

// ---- The main loop ----------------------------------------------------------------------------------

namespace {

class LevelMaker {
public:
    explicit LevelMaker(std::uint64_t seed) : seed_(seed) {}

    GeneratedLevel Make(int number) {
        LevelPlan plan = PlanFor(number);
        Rng rng(Mix(seed_, static_cast<std::uint64_t>(number)));
        std::optional<Candidate> chosen;
        switch (plan.layout) {
            case Layout::FirstPour:
                chosen = FirstPourLevel();
                break;
            case Layout::Trap:
                chosen = MakeTrap(rng, number);
                break;
            case Layout::Easy:
                chosen = Pick(Collect(rng, number, plan, 12, 400, 3, 5), 0);
                break;
            case Layout::Tight:
                chosen = Pick(Collect(rng, number, plan, 6, 8000), plan.hardness);
                break;
            default:
                chosen = Pick(Collect(rng, number, plan, 12, 400), plan.hardness);
                break;
        }
        // Fall back to ever roomier layouts; two empty bottles always yield plenty of candidates.
        for (Layout fallback : {Layout::Spread, Layout::Standard}) {
            if (chosen) break;
            plan.layout = fallback;
            chosen = Pick(Collect(rng, number, plan, 12, 400), plan.hardness);
        }
        if (!chosen) chosen = Pick(Collect(rng, number, plan, 1, 100000), 0);
        // Never seen: it keeps the run going, and the tests' duplicate check would flag the repeat.
        if (!chosen) chosen = FirstPourLevel();
        seen_.insert(UniqueKey(chosen->table));
        return Finish(number, plan, *chosen);
    }

private:
    bool Acceptable(const Table& t, int number) const {
        if (t.count > MaxLevelBottles || AnyComplete(t)) return false;
        // The shuffle lesson lifts whatever bottle the player picks first: each must have runs to reorder.
        if (number == 5 && !EveryBottleMixed(t)) return false;
        return seen_.count(UniqueKey(t)) == 0;
    }

    // Deals until `want` solvable, acceptable tables are found or `deals` were tried; optionally keeps
    // only answers within [minLength, maxLength].
    std::vector<Candidate> Collect(Rng& rng, int number, const LevelPlan& plan, std::size_t want, int deals,
                                   int minLength = 0, int maxLength = 1 << 30) {
        struct Found {
            Table table;
            std::vector<Pour> answer;
            std::uint64_t seed;
        };
        std::vector<Found> found;
        std::set<TableKey> local;
        for (int d = 0; d < deals && found.size() < want; ++d) {
            Table t = DealFor(rng, plan.layout, plan.colors);
            if (!Acceptable(t, number) || !local.insert(UniqueKey(t)).second) continue;
            std::optional<std::vector<Pour>> answer = FindAnswer(t);
            if (!answer) continue;
            int length = static_cast<int>(answer->size());
            if (length < minLength || length > maxLength) continue;
            found.push_back({t, std::move(*answer), Mix(Mix(seed_ ^ 0xC0FFEE, number), d)});
        }
        // Measuring is most of the generator's time. Each candidate has its own random stream, so
        // measuring them side by side gives the same figures as one after another.
        std::vector<Candidate> out(found.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i; (i = next++) < found.size();)
                out[i] = Measure(found[i].table, found[i].answer, found[i].seed);
        };
        std::size_t helpers =
            std::min<std::size_t>(found.size(), std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        return out;
    }

    static std::optional<Candidate> Pick(std::vector<Candidate> candidates, double hardness) {
        if (candidates.empty()) return std::nullopt;
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
        double h = std::clamp(hardness, 0.0, 1.0);
        std::size_t index =
            static_cast<std::size_t>(std::lround(h * static_cast<double>(candidates.size() - 1)));
        return candidates[index];
    }

    // Three colours, small tables with one spare place in all; the best trap has many tempting pours
    // that kill the level, few first pours that keep it alive, and shows its dead end soonest.
    std::optional<Candidate> MakeTrap(Rng& rng, int number) {
        const std::vector<std::pair<std::vector<int>, int>> shapes = {{{4, 4, 4}, 1}, {{3, 3, 3, 3}, 0}};
        std::optional<Candidate> best;
        TrapFacts bestFacts;
        for (const auto& [heights, empties] : shapes) {
            for (int d = 0; d < 300; ++d) {
                Table t = Deal(rng, 3, heights, empties);
                if (AnyComplete(t) || seen_.count(UniqueKey(t))) continue;
                std::optional<std::vector<Pour>> answer = FindAnswer(t);
                if (!answer || answer->size() > 8) continue;
                TrapFacts f = InspectTrap(t);
                if (f.temptingDead == 0 || f.good == 0) continue;
                bool better =
                    !best || f.temptingDead > bestFacts.temptingDead ||
                    (f.temptingDead == bestFacts.temptingDead &&
                     (f.good < bestFacts.good ||
                      (f.good == bestFacts.good &&
                       (f.deadReach < bestFacts.deadReach ||
                        (f.deadReach == bestFacts.deadReach && answer->size() < best->answer.size())))));
                if (better) {
                    best = Measure(t, *answer, Mix(Mix(seed_ ^ 0x7EA9, number), d));
                    bestFacts = f;
                }
            }
        }
        return best;
    }

    std::uint64_t seed_;
    std::set<TableKey> seen_;
};

}  // namespace

std::vector<GeneratedLevel> GenerateLevels(std::uint64_t seed, int count) {
    count = std::clamp(count, 1, LevelTotal);
    LevelMaker maker(seed);
    std::vector<GeneratedLevel> levels;
    for (int n = 1; n <= count; ++n) levels.push_back(maker.Make(n));
    return levels;
}

}  // namespace levels
