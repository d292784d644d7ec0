// Times the game's dead-end decision on one core: on the start table of every shipped level, then on
// 1,000 mid-game tables reached by random legal pours from random levels. Prints the median and the
// maximum of each set, how the decisions came out, the search's memory, and the heap allocations
// made by decisions once the search exists (the target is none). Targets for the start tables:
// median under 1 ms, maximum under 20 ms.
//   bench_deadend [ASSET_DIR]   (default: $GLASSWORKS_ASSETS, else "assets")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "puzzle/BottleWater.h"
#include "puzzle/DeadEnd.h"
#include "puzzle/PourRule.h"
#include "puzzle/PuzzleData.h"

namespace {

using Verdict = DeadEndSearch::Verdict;

const char* Name(Verdict v) {
    switch (v) {
        case Verdict::Solvable:
            return "solvable";
        case Verdict::DeadEnd:
            return "dead end";
        case Verdict::GaveUp:
            return "gave up";
        default:
            return "deciding";
    }
}

std::optional<PuzzleData> ReadLevel(const std::filesystem::path& folder, int level) {
    const std::string name = std::to_string(level) + ".json";
    std::ifstream in(folder / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return PuzzleData::Parse(text.str(), name);
}

struct Sample {
    double ms = 0;
    Verdict verdict = Verdict::GaveUp;
    int tables = 0;
    int level = 0;
};

// The fastest of a few runs of one decision on a warm search.
Sample Time(DeadEndSearch& search, const std::vector<int>& table, int level) {
    constexpr int Repeats = 3;
    Sample s;
    s.level = level;
    s.ms = 1e9;
    for (int r = 0; r < Repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        search.Begin(table);
        s.verdict = search.Run();
        const auto t1 = std::chrono::steady_clock::now();
        s.ms = std::min(s.ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    s.tables = search.TablesSeen();
    return s;
}

void Report(const char* title, std::vector<Sample> samples) {
    std::map<Verdict, int> verdicts;
    for (const Sample& s : samples) ++verdicts[s.verdict];
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    const Sample& worst = samples.back();
    std::printf("%s: %zu tables\n", title, samples.size());
    std::printf("  median %.3f ms, maximum %.3f ms (level %d, %s, %d tables seen)\n",
                samples[samples.size() / 2].ms, worst.ms, worst.level, Name(worst.verdict), worst.tables);
    std::printf("  verdicts:");
    for (auto [v, n] : verdicts) std::printf(" %s %d,", Name(v), n);
    std::printf("\n");
    int most = 0;
    for (const Sample& s : samples) most = std::max(most, s.tables);
    std::printf("  most tables seen by one decision: %d\n", most);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = "assets";
    if (argc > 1)
        assets = argv[1];
    else if (const char* env = std::getenv("GLASSWORKS_ASSETS"))
        assets = env;
    const std::filesystem::path folder = assets / "Data" / "Puzzle";
    engine::Log::SetEnabled(false);
    const int MidGameTables = std::getenv("DEADEND_TABLES") ? std::atoi(std::getenv("DEADEND_TABLES")) : 1000;

    std::vector<PuzzleData> levels;
    for (int level = 1; level <= 300; ++level) {
        auto data = ReadLevel(folder, level);
        if (!data) {
            std::printf("level %d: cannot load it from %s\n", level, folder.string().c_str());
            return 1;
        }
        levels.push_back(std::move(*data));
    }

    DeadEndSearch search;
    std::printf("search memory: %zu bytes (budget %d tables)\n", search.MemoryBytes(), DeadEndSearch::DefaultBudget);

    std::vector<Sample> starts;
    starts.reserve(300);
    // Warm: one decision of each kind before counting allocations.
    search.Begin(levels.back().Puzzle);
    search.Run();
    const long long allocationsBefore = AllocationCount();

    for (int level = 1; level <= 300; ++level)
        starts.push_back(Time(search, levels[static_cast<std::size_t>(level - 1)].Puzzle, level));
    const long long startAllocations = AllocationCount() - allocationsBefore;

    // Mid-game: a random level, then a random number of random legal pours from its start, stopping
    // early where no pour is left.
    engine::Random::Seed(2024);
    std::vector<Sample> middles;
    middles.reserve(MidGameTables);
    std::vector<BottleWater> bottles;
    std::vector<int> table;
    long long midAllocations = 0;
    for (int i = 0; i < MidGameTables; ++i) {
        const int level = engine::Random::Range(1, 301);
        const PuzzleData& data = levels[static_cast<std::size_t>(level - 1)];
        bottles.assign(data.Puzzle.size(), BottleWater());
        for (std::size_t b = 0; b < bottles.size(); ++b) bottles[b].InitWater(data.Puzzle[b]);
        PourRule::PourAtRandom(bottles, engine::Random::Range(1, data.Answer.OpCount + 1));
        table.clear();
        for (const BottleWater& b : bottles) table.push_back(b.GetWaterState());
        const long long before = AllocationCount();
        middles.push_back(Time(search, table, level));
        midAllocations += AllocationCount() - before;
    }

    Report("start tables of the shipped levels", starts);
    Report("random mid-game tables", middles);
    std::printf("heap allocations by decisions on a warm search: %lld\n", startAllocations + midAllocations);
    return 0;
}
