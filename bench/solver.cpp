// Solves every shipped level with the level tools' solver and prints how long each took: per level,
// then the maximum, median and total, and the ten slowest. The target is every level within 50 ms.
//   bench_solver [ASSET_DIR]   (default: $GLASSWORKS_ASSETS, else "assets")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/solver/LevelFile.h"
#include "tools/solver/Solver.h"

namespace {

// One row per level whose table loaded. A level that loads but isn't solved still gets a row.
struct Timing {
    int level = 0;
    double ms = 0;
    std::size_t pours = 0;
    std::size_t states = 0;
};

// ok reports only whether the file opened. An empty file gives ok = true and empty text, which is
// then left to the JSON parser to judge.
std::string ReadText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = "assets";
    if (argc > 1)
        assets = argv[1];
    else if (const char* env = std::getenv("GLASSWORKS_ASSETS"))
        assets = env;
    const std::filesystem::path folder = assets / "Data" / "Puzzle";
    constexpr int Repeats = 5;  // the fastest of a few runs, so a stray context switch does not count

    std::vector<Timing> timings;
    int failures = 0;
    // The range is fixed, so a gap in the numbering counts as a failure instead of ending the run.
    for (int level = 1; level <= 300; ++level) {
        std::filesystem::path path = folder / (std::to_string(level) + ".json");
        bool readOk = false;
        std::string text = ReadText(path, readOk);
        std::string error;
        std::optional<levels::LevelFile> file;
        // Each step runs only if the one before it succeeded, so an empty table stands for a
        // missing file, bad JSON or a bad packed puzzle alike.
        if (readOk) file = levels::FromJson(text, &error);
        std::optional<levels::Table> table;
        if (file) table = levels::TableFromPacked(file->puzzle, &error);
        if (!table) {
            std::printf("level %3d: cannot load %s: %s\n", level, path.string().c_str(),
                        readOk ? error.c_str() : "missing");
            ++failures;
            continue;
        }

        Timing t;
        t.level = level;
        // Starts far above any real run, so the first repeat always replaces it in the min below.
        t.ms = 1e9;
        levels::SolveResult result;
        for (int r = 0; r < Repeats; ++r) {
            auto start = std::chrono::steady_clock::now();
            // Only the solve is inside the clock. Each repeat overwrites result, so the pours and
            // states reported come from the last run, not necessarily the fastest.
            result = levels::Solve(*table);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            t.ms = std::min(t.ms, ms);
        }
        // Plays the pours back on the starting table, so a Solved status counts only if the moves
        // really end in a solved table.
        std::optional<levels::Table> end = levels::Replay(*table, result.pours);
        if (result.status != levels::SolveStatus::Solved || !end || !levels::IsSolved(*end)) {
            std::printf("level %3d: NOT SOLVED\n", level);
            ++failures;
        }
        // An unsolved level falls through to here, so its time still enters the maximum, median
        // and total.
        t.pours = result.pours.size();
        t.states = result.statesSeen;
        std::printf("level %3d: %8.3f ms  %3zu pours  %7zu states\n", level, t.ms, t.pours, t.states);
        timings.push_back(t);
    }
    // The median's indexing and byTime.front() below need at least one row.
    if (timings.empty()) {
        std::printf("no level could be loaded from %s\n", folder.string().c_str());
        return 1;
    }

    std::vector<Timing> byTime = timings;
    std::sort(byTime.begin(), byTime.end(), [](const Timing& a, const Timing& b) { return a.ms > b.ms; });
    std::vector<double> ms;
    double total = 0;
    for (const Timing& t : timings) ms.push_back(t.ms), total += t.ms;
    std::sort(ms.begin(), ms.end());
    // With 300 rows this averages ms[149] and ms[150]; with 299 it takes ms[149].
    double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;

    std::printf("\nslowest 10:\n");
    for (std::size_t i = 0; i < byTime.size() && i < 10; ++i)
        std::printf("  level %3d: %8.3f ms  %3zu pours  %7zu states\n", byTime[i].level, byTime[i].ms,
                    byTime[i].pours, byTime[i].states);
    std::printf(
        "\nlevels %zu  max %.3f ms (level %d)  median %.3f ms  total %.3f ms  unsolved or unreadable %d\n",
        timings.size(), byTime.front().ms, byTime.front().level, median, total, failures);
    // Only failures decide the exit code; a slow level doesn't change it.
    return failures == 0 ? 0 : 1;
}
