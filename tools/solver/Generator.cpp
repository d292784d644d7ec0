// Level generation. Sections: the plan of the 300 levels and its target curve; dealing tables; the
// lesson levels; the main loop.
#include "tools/solver/Generator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_set>

#include "tools/solver/Parallel.h"
#include "tools/solver/Solver.h"
#include "tools/solver/TableSet.h"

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
constexpr Band Bands[] = {{3, 3},
                          {9, 4},
                          {19, 5},
                          {33, 6},
                          {51, 7},
                          {73, 8},
                          {99, 9},
                          {127, 10},
                          {157, 11},
                          {189, 12},
                          {LevelTotal + 1, 0}};

struct Anchor {
    int level;
    double score;
};

// Each band's start sits near the easy quarter of its colour count's deals and its end near the hard
// quarter, so a new colour arrives without a jump; from twelve colours on, the only way up is harder
// deals of the same size, so the climb there is gentle.
constexpr Anchor Curve[] = {{4, 3.5},   {9, 5},      {19, 7.5}, {33, 9.5}, {51, 12.5},      {73, 17},
                            {99, 22.5}, {127, 28.5}, {157, 34}, {189, 40}, {LevelTotal, 55}};
constexpr double BreatherShare = 0.72;  // of the curve at that level
constexpr double PeakShare = 1.12;
constexpr int PeakEvery = 25;
constexpr int BreatherEvery = 7;

}  // namespace

double TargetCurve(int level) {
    if (level <= Curve[0].level) return Curve[0].score;
    for (std::size_t i = 1; i < std::size(Curve); ++i)
        if (level <= Curve[i].level) {
            const Anchor& a = Curve[i - 1];
            const Anchor& b = Curve[i];
            return a.score + (b.score - a.score) * (level - a.level) / (b.level - a.level);
        }
    return Curve[std::size(Curve) - 1].score;
}

LevelPlan PlanFor(int level) {
    if (level <= 1) return {2, Layout::FirstPour};
    if (level == 2) return {2, Layout::Easy};
    if (level == 3) return {3, Layout::Trap};

    LevelPlan plan;
    std::size_t i = 0;
    while (Bands[i + 1].first <= level) ++i;
    plan.colors = Bands[i].colors;
    if (level <= LastLessonLevel) return plan;

    plan.breather = level % BreatherEvery == 0;
    plan.peak = !plan.breather && level % PeakEvery == 0;
    plan.target = TargetCurve(level);
    if (plan.breather) {
        plan.target *= BreatherShare;
        if (plan.colors >= 5) --plan.colors;
    } else if (plan.peak) {
        plan.target *= PeakShare;
    } else {
        plan.tightToo = level >= 60 && level % 10 == 6;
        if (level >= 40 && level % 6 == 4) plan.layout = Layout::Spread;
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

// ---- The lesson levels ------------------------------------------------------------------------------
// The first lessons were written against these tables, so they are still chosen the way they always
// were: by the player model below and a fixed place among the candidates.

struct KeyHash {
    std::size_t operator()(const TableKey& k) const { return static_cast<std::size_t>(HashKey(k)); }
};

std::optional<std::vector<Pour>> FindAnswer(const Table& t) {
    SolveResult r = Solve(t, {300000, 1});
    if (r.status != SolveStatus::Solved) return std::nullopt;
    return r.pours;
}

struct LessonCandidate {
    Table table;
    std::vector<Pour> answer;
    int score = 0;  // higher is harder
};

LessonCandidate LessonMeasure(const Table& t, std::vector<Pour> answer, std::uint64_t seed) {
    LessonCandidate c;
    c.table = t;
    c.answer = std::move(answer);
    Rng rng(seed);
    int length = std::max<int>(1, static_cast<int>(c.answer.size()));
    c.score = PlayerPours(t, rng) * 100 / length + 10 * static_cast<int>(c.answer.size());
    return c;
}

// One pour between the outer bottles: a single layer on the left, the three that match it on the right,
// a finished bottle between them.
LessonCandidate FirstPourLevel() {
    Table t;
    t.count = 3;
    t.bottles[0] = MakeBottle({2});
    t.bottles[1] = MakeBottle({1, 1, 1, 1});
    t.bottles[2] = MakeBottle({2, 2, 2});
    LessonCandidate c;
    c.table = t;
    c.answer = FindAnswer(t).value_or(std::vector<Pour>{});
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

// ---- The curve levels -------------------------------------------------------------------------------

struct Candidate {
    Table table;
    Layout layout = Layout::Standard;
    Difficulty difficulty;
};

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

// Deals measured per curve level, and single-empty-bottle deals per colour count where those may join.
constexpr int CurveDeals = 48;
constexpr int TightDealsPerColor = 60;
// A single spare bottle makes most deals of ten or more colours unsolvable; and a table far smaller
// than its neighbours reads as a breather however the measure rates it.
constexpr int TightColorsMax = 9, TightColorsBelowPlan = 4;
// Past this level a breather must still need thought: random play may not win it this often.
constexpr int BreatherFloorFrom = 100;
constexpr double BreatherMaxRandomRate = 0.3;

class LevelMaker {
public:
    LevelMaker(std::uint64_t seed, int threads) : seed_(seed), threads_(threads) {}

    GeneratedLevel Make(int number) {
        LevelPlan plan = PlanFor(number);
        Rng rng(Mix(seed_, static_cast<std::uint64_t>(number)));
        GeneratedLevel level;
        level.number = number;
        level.plan = plan;
        level.layout = plan.layout;
        Table table;
        std::vector<Pour> answer;
        if (number <= LastLessonLevel) {
            LessonCandidate c = MakeLesson(rng, number, plan);
            table = c.table;
            answer = c.answer;
            level.difficulty = MeasureDifficulty(table);
        } else {
            std::optional<Candidate> c = MakeCurveLevel(rng, number, plan, answer);
            if (!c) {
                // Never seen: it keeps the run going, and the tests' duplicate check would flag the repeat.
                LessonCandidate fallback = FirstPourLevel();
                table = fallback.table;
                answer = fallback.answer;
                level.difficulty = MeasureDifficulty(table);
            } else {
                table = c->table;
                level.layout = c->layout;
                level.difficulty = c->difficulty;
            }
        }
        seen_.insert(UniqueKey(table));
        int colors = 0;
        for (int n : ColorTally(table)) colors += n > 0;
        level.file.colorCount = colors;
        level.file.additionalBottle = EmptyCount(table);
        level.file.puzzle = ToPacked(table);
        level.file.answer = std::move(answer);
        return level;
    }

private:
    bool Acceptable(const Table& t, int number) const {
        if (t.count > MaxLevelBottles || AnyComplete(t)) return false;
        // The shuffle lesson lifts whatever bottle the player picks first: each must have runs to reorder.
        if (number == 5 && !EveryBottleMixed(t)) return false;
        return seen_.count(UniqueKey(t)) == 0;
    }

    // ---- Lessons

    LessonCandidate MakeLesson(Rng& rng, int number, LevelPlan plan) {
        std::optional<LessonCandidate> chosen;
        if (plan.layout == Layout::FirstPour) return FirstPourLevel();
        if (plan.layout == Layout::Trap) chosen = MakeTrap(rng);
        if (plan.layout == Layout::Easy) chosen = LessonPick(LessonCollect(rng, number, plan, 3, 5), 0);
        // Levels 4 and 5 sit a little further up their candidates as the lessons go on.
        if (plan.layout == Layout::Standard)
            chosen = LessonPick(LessonCollect(rng, number, plan), 0.15 + 0.7 * (number - 3) / 5);
        return chosen ? *chosen : FirstPourLevel();
    }

    // Deals until twelve solvable, acceptable tables are found or 400 were tried; keeps only answers
    // within [minLength, maxLength].
    std::vector<LessonCandidate> LessonCollect(Rng& rng, int number, const LevelPlan& plan, int minLength = 0,
                                               int maxLength = 1 << 30) {
        struct Found {
            Table table;
            std::vector<Pour> answer;
            std::uint64_t seed;
        };
        std::vector<Found> found;
        std::set<TableKey> local;
        for (int d = 0; d < 400 && found.size() < 12; ++d) {
            Table t = DealFor(rng, plan.layout, plan.colors);
            if (!Acceptable(t, number) || !local.insert(UniqueKey(t)).second) continue;
            std::optional<std::vector<Pour>> answer = FindAnswer(t);
            if (!answer) continue;
            int length = static_cast<int>(answer->size());
            if (length < minLength || length > maxLength) continue;
            found.push_back({t, std::move(*answer), Mix(Mix(seed_ ^ 0xC0FFEE, number), d)});
        }
        std::vector<LessonCandidate> out(found.size());
        ForEach(found.size(), threads_, [&](std::size_t i) {
            out[i] = LessonMeasure(found[i].table, found[i].answer, found[i].seed);
        });
        return out;
    }

    static std::optional<LessonCandidate> LessonPick(std::vector<LessonCandidate> candidates,
                                                     double hardness) {
        if (candidates.empty()) return std::nullopt;
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const LessonCandidate& a, const LessonCandidate& b) { return a.score < b.score; });
        double h = std::clamp(hardness, 0.0, 1.0);
        std::size_t index =
            static_cast<std::size_t>(std::lround(h * static_cast<double>(candidates.size() - 1)));
        return candidates[index];
    }

    // Three colours, small tables with one spare place in all; the best trap has many tempting pours
    // that kill the level, few first pours that keep it alive, and shows its dead end soonest.
    std::optional<LessonCandidate> MakeTrap(Rng& rng) {
        const std::vector<std::pair<std::vector<int>, int>> shapes = {{{4, 4, 4}, 1}, {{3, 3, 3, 3}, 0}};
        std::optional<LessonCandidate> best;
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
                    best = LessonCandidate{t, *answer, 0};
                    bestFacts = f;
                }
            }
        }
        return best;
    }

    // ---- The curve

    // Deals the plan's layout (and, where the plan allows, single-empty-bottle tables of fewer colours),
    // measures every distinct solvable deal, and keeps the one nearest the target whose shortest answer
    // the solver confirms. answer receives that answer.
    std::optional<Candidate> MakeCurveLevel(Rng& rng, int number, const LevelPlan& plan,
                                            std::vector<Pour>& answer) {
        std::vector<Candidate> dealt;
        std::set<TableKey> local;
        auto add = [&](Layout layout, int colors, int deals) {
            for (int d = 0; d < deals; ++d) {
                Table t = DealFor(rng, layout, colors);
                if (!Acceptable(t, number) || !local.insert(UniqueKey(t)).second) continue;
                dealt.push_back({t, layout, {}});
            }
        };
        add(plan.layout, plan.colors, CurveDeals);
        if (plan.tightToo)
            for (int c = std::max(4, plan.colors - TightColorsBelowPlan);
                 c <= std::min(TightColorsMax, plan.colors); ++c)
                add(Layout::Tight, c, TightDealsPerColor);
        ForEach(dealt.size(), threads_,
                [&](std::size_t i) { dealt[i].difficulty = MeasureDifficulty(dealt[i].table); });

        std::vector<const Candidate*> usable;
        for (const Candidate& c : dealt)
            if (c.difficulty.measured && c.difficulty.shortest > 0) usable.push_back(&c);
        if (plan.breather && number >= BreatherFloorFrom) {
            std::vector<const Candidate*> thoughtful;
            for (const Candidate* c : usable)
                if (c->difficulty.randomSolveRate <= BreatherMaxRandomRate) thoughtful.push_back(c);
            if (!thoughtful.empty()) usable = thoughtful;
        }
        // Nearest first; equal distances keep the order dealt.
        std::stable_sort(usable.begin(), usable.end(), [&](const Candidate* a, const Candidate* b) {
            return std::abs(a->difficulty.score - plan.target) < std::abs(b->difficulty.score - plan.target);
        });
        for (const Candidate* c : usable) {
            SolveResult r = Solve(c->table, {4'000'000, 1});
            if (r.status == SolveStatus::Solved &&
                static_cast<int>(r.pours.size()) == c->difficulty.shortest) {
                answer = r.pours;
                return *c;
            }
        }
        return std::nullopt;
    }

    std::uint64_t seed_;
    int threads_;
    std::set<TableKey> seen_;
};

}  // namespace

std::vector<GeneratedLevel> GenerateLevels(std::uint64_t seed, int count, int threads) {
    count = std::clamp(count, 1, LevelTotal);
    LevelMaker maker(seed, threads);
    std::vector<GeneratedLevel> levels;
    for (int n = 1; n <= count; ++n) levels.push_back(maker.Make(n));
    return levels;
}

}  // namespace levels
