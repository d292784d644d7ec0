// levelgen: writes the game's level files 1.json .. 300.json from a seed and prints how the levels ramp.
//   levelgen [--seed N] [--out DIR] [--count N] [--report]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/solver/Generator.h"

namespace {

#ifndef GLASSWORKS_PUZZLE_DIR
#define GLASSWORKS_PUZZLE_DIR "assets/Data/Puzzle"
#endif

int Usage(const char* why) {
    std::fprintf(stderr, "levelgen: %s\nusage: levelgen [--seed N] [--out DIR] [--count N] [--report]\n",
                 why);
    return 2;
}

bool ParseNumber(const char* text, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 0);
    return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

// Writes beside the target and renames over it, so an interrupted run never leaves a torn level file.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

void PrintReport(const std::vector<levels::GeneratedLevel>& all, bool perLevel) {
    if (perLevel) {
        std::printf("level colours bottles empty layout     pours effort%% branching\n");
        for (const auto& l : all)
            std::printf("%5d %7d %7zu %5d %-10s %5zu %7d %9.1f%s\n", l.number, l.file.colorCount,
                        l.file.puzzle.size(), l.file.additionalBottle, levels::LayoutName(l.plan.layout),
                        l.file.answer.size(), l.effortPercent, l.branching,
                        l.plan.breather ? "  breather" : "");
    }
    std::printf("band     colours  bottles  pours(min/avg/max)  effort%%(avg/max)\n");
    for (std::size_t start = 0; start < all.size(); start += 25) {
        std::size_t end = std::min(all.size(), start + 25);
        int cMin = 99, cMax = 0, bMin = 99, bMax = 0, pMin = 1 << 30, pMax = 0, eMax = 0;
        long pSum = 0, eSum = 0;
        for (std::size_t i = start; i < end; ++i) {
            const auto& l = all[i];
            int pours = static_cast<int>(l.file.answer.size());
            int bottles = static_cast<int>(l.file.puzzle.size());
            cMin = std::min(cMin, l.file.colorCount), cMax = std::max(cMax, l.file.colorCount);
            bMin = std::min(bMin, bottles), bMax = std::max(bMax, bottles);
            pMin = std::min(pMin, pours), pMax = std::max(pMax, pours), pSum += pours;
            eMax = std::max(eMax, l.effortPercent), eSum += l.effortPercent;
        }
        long n = static_cast<long>(end - start);
        std::printf("%3zu-%-3zu  %2d-%-2d    %2d-%-2d    %3d/%5.1f/%3d       %5ld/%5d\n", start + 1, end,
                    cMin, cMax, bMin, bMax, pMin, static_cast<double>(pSum) / n, pMax, eSum / n, eMax);
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = levels::DefaultSeed;
    unsigned long long count = levels::LevelTotal;
    std::filesystem::path out = GLASSWORKS_PUZZLE_DIR;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seed") {
            if (!hasValue || !ParseNumber(argv[++i], seed))
                return Usage("--seed needs a non-negative number");
        } else if (arg == "--count") {
            if (!hasValue || !ParseNumber(argv[++i], count) || count < 1 || count > levels::LevelTotal)
                return Usage("--count needs a number from 1 to 300");
        } else if (arg == "--out") {
            if (!hasValue) return Usage("--out needs a folder");
            out = argv[++i];
        } else if (arg == "--report") {
            report = true;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "levelgen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }

    auto started = std::chrono::steady_clock::now();
    std::vector<levels::GeneratedLevel> all = levels::GenerateLevels(seed, static_cast<int>(count));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    for (const auto& level : all) {
        std::filesystem::path path = out / (std::to_string(level.number) + ".json");
        if (!WriteFile(path, levels::ToJson(level.file))) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    PrintReport(all, report);
    std::printf("levelgen: %zu levels from seed %llu into %s in %.1f s\n", all.size(), seed,
                out.string().c_str(), seconds);
    return 0;
}
