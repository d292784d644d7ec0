// levelgen: writes the game's level files 1.json .. 300.json from a seed and prints how the levels ramp;
// with --measure it only measures level files already written.
//   levelgen [--seed N] [--out DIR] [--count N] [--threads N] [--report] [--measure DIR]
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/solver/Generator.h"
#include "tools/solver/Parallel.h"

namespace {

#ifndef GLASSWORKS_PUZZLE_DIR
#define GLASSWORKS_PUZZLE_DIR "assets/Data/Puzzle"
#endif

// Returns 2 so that main can pass a bad command line straight on as the exit code, apart from the
// 1 it gives when files cannot be read or written.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "levelgen: %s\nusage: levelgen [--seed N] [--out DIR] [--count N] [--threads N] [--report] "
                 "[--measure DIR]\n",
                 why);
    return 2;
}

// Base 0 lets the prefix choose the number base: "0x10" gives 16 and "010" gives 8. The end
// pointer must move and must reach the terminator, so "" and "12a" both fail. strtoull accepts
// "-1" and wraps it to a huge value, hence the check on the first character. The out argument is
// overwritten even on failure, so use it only after true.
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
        // The inner block destroys the stream, and so closes the file, before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        // The explicit flush brings out errors on buffered text here, where they can still be
        // returned; the destructor would drop them.
        if (!out || !(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// One line of the report: a level as generated, or as read back from a file.
struct Row {
    int number = 0;
    int colors = 0;
    int bottles = 0;
    int empty = 0;
    // Not owned: it points at a string literal, and keeps the dash for levels read back from
    // files.
    const char* layout = "-";
    double target = 0;       // 0 when unknown or a lesson
    std::size_t stored = 0;  // pours in the stored answer
    levels::Difficulty d;
};

// Derives the label from the level number alone, so measured files are labelled by the plan too. A
// level is never both kinds: 175 divides by 7 and by 25, and PlanFor makes it a breather.
const char* Kind(int number) {
    if (number <= levels::LastLessonLevel) return "lesson";
    levels::LevelPlan plan = levels::PlanFor(number);
    return plan.breather ? "breather" : plan.peak ? "peak" : "";
}

// Rows must run in order from level 1, because the band labels come from row positions while the
// plan is looked up by level number.
void PrintReport(const std::vector<Row>& rows, bool perLevel) {
    if (perLevel) {
        std::printf(
            "level colours bottles empty layout     pours shortest  dead  fatal random  score target\n");
        for (const Row& r : rows)
            std::printf("%5d %7d %7d %5d %-10s %5zu %8d %5.2f %6.2f %6.3f %6.1f %6.1f  %s\n", r.number,
                        r.colors, r.bottles, r.empty, r.layout, r.stored, r.d.shortest, r.d.deadShare,
                        r.d.fatalFirstShare, r.d.randomSolveRate, r.d.score, r.target, Kind(r.number));
    }
    // Means per band of 25; "score" leaves the breathers out, as they are meant to dip.
    std::printf(
        "band     colours  shortest  dead  fatal  random  score(all)  score  min-max(no breathers)\n");
    double previous = 0;
    int dips = 0;
    // The last band may be short: 60 rows give 1-25, 26-50 and 51-60. No band is empty, so n is at
    // least 1 in the divisions below.
    for (std::size_t start = 0; start < rows.size(); start += 25) {
        std::size_t end = std::min(rows.size(), start + 25);
        int cMin = 99, cMax = 0, n = 0, ordinary = 0;
        double shortest = 0, dead = 0, fatal = 0, random = 0, all = 0, score = 0, lo = 1e9, hi = 0;
        for (std::size_t i = start; i < end; ++i) {
            const Row& r = rows[i];
            cMin = std::min(cMin, r.colors), cMax = std::max(cMax, r.colors);
            shortest += r.d.shortest, dead += r.d.deadShare, fatal += r.d.fatalFirstShare;
            random += r.d.randomSolveRate, all += r.d.score, ++n;
            // Comes after the totals above, so breathers still count in the shortest, dead, fatal,
            // random and score(all) columns.
            if (levels::PlanFor(r.number).breather) continue;
            score += r.d.score, ++ordinary;
            lo = std::min(lo, r.d.score), hi = std::max(hi, r.d.score);
        }
        double mean = ordinary ? score / ordinary : 0;
        bool dip = start > 0 && mean < previous;
        dips += dip;
        previous = mean;
        std::printf("%3zu-%-3zu  %2d-%-2d    %6.1f  %5.2f  %5.2f  %6.3f  %10.1f  %5.1f  %5.1f-%-5.1f%s\n",
                    start + 1, end, cMin, cMax, shortest / n, dead / n, fatal / n, random / n, all / n, mean,
                    lo, hi, dip ? "  easier than the band before" : "");
    }
    // Neighbouring ordinary levels: the next level that is not a breather.
    double jump = 0, jumpNoPeak = 0;
    int at = 0, atNoPeak = 0;
    // Index into rows of the last ordinary level, or -1 before the first one is met.
    int prev = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Skipping leaves prev alone, so the comparison reaches across a breather: 28 is skipped
        // and 29 is compared with 27.
        if (rows[i].number <= levels::LastLessonLevel || levels::PlanFor(rows[i].number).breather) continue;
        if (prev >= 0) {
            double j = std::abs(rows[i].d.score - rows[prev].d.score);
            if (j > jump) jump = j, at = rows[i].number;
            // A peak causes a step on both sides, so 24 to 25 and 25 to 26 are both left out of
            // the second figure.
            bool peak = levels::PlanFor(rows[i].number).peak || levels::PlanFor(rows[prev].number).peak;
            if (!peak && j > jumpNoPeak) jumpNoPeak = j, atNoPeak = rows[i].number;
        }
        prev = static_cast<int>(i);
    }
    std::printf("bands easier than the band before: %d\n", dips);
    std::printf(
        "largest jump between neighbouring non-breather levels: %.1f (into level %d); "
        "peaks aside: %.1f (into level %d)\n",
        jump, at, jumpNoPeak, atNoPeak);
}

Row FromGenerated(const levels::GeneratedLevel& l) {
    Row r;
    r.number = l.number;
    r.colors = l.file.colorCount;
    r.bottles = static_cast<int>(l.file.puzzle.size());
    r.empty = l.file.additionalBottle;
    // Taken from the level, not its plan: where the plan also allows tight deals, the chosen table
    // may have another layout.
    r.layout = levels::LayoutName(l.layout);
    r.target = l.plan.target;
    r.stored = l.file.answer.size();
    r.d = l.difficulty;
    return r;
}

// Reads 1.json .. 300.json from a folder and measures each; false (with a line on stderr) when one
// cannot be read.
bool MeasureFolder(const std::filesystem::path& folder, int threads, std::vector<Row>& rows) {
    // Filled in step with rows, so index i means the same level in both.
    std::vector<levels::Table> tables;
    for (int n = 1; n <= levels::LevelTotal; ++n) {
        std::filesystem::path path = folder / (std::to_string(n) + ".json");
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error = "missing";
        std::optional<levels::LevelFile> f;
        // The copy above reads through the buffer and leaves the state of the stream alone, so
        // this is false only when the file did not open, and the error then stays "missing".
        if (in) f = levels::FromJson(text.str(), &error);
        std::optional<levels::Table> t;
        if (f) t = levels::TableFromPacked(f->puzzle, &error);
        // One check covers all three failures, since t is set only after opening, parsing and
        // unpacking have succeeded.
        if (!t) {
            std::fprintf(stderr, "levelgen: cannot read %s: %s\n", path.string().c_str(), error.c_str());
            return false;
        }
        Row r;
        r.number = n;
        r.colors = f->colorCount;
        r.bottles = static_cast<int>(f->puzzle.size());
        r.empty = f->additionalBottle;
        r.stored = f->answer.size();
        rows.push_back(r);
        tables.push_back(*t);
    }
    // Measuring starts once both vectors have their final size, and each job writes only its own
    // row, so no lock is needed.
    levels::ForEach(tables.size(), threads,
                    [&](std::size_t i) { rows[i].d = levels::MeasureDifficulty(tables[i]); });
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long seed = levels::DefaultSeed;
    unsigned long long count = levels::LevelTotal;
    unsigned long long threads = 4;
    std::filesystem::path out = GLASSWORKS_PUZZLE_DIR;
    std::filesystem::path measure;
    bool report = false;
    // Options with a value advance i themselves. hasValue is tested first, so argv is not read
    // past its end; a repeated option takes the last value.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seed") {
            if (!hasValue || !ParseNumber(argv[++i], seed))
                return Usage("--seed needs a non-negative number");
        } else if (arg == "--count") {
            // The range check also keeps the later cast to int from losing anything.
            if (!hasValue || !ParseNumber(argv[++i], count) || count < 1 || count > levels::LevelTotal)
                return Usage("--count needs a number from 1 to 300");
        } else if (arg == "--threads") {
            if (!hasValue || !ParseNumber(argv[++i], threads) || threads < 1 || threads > 64)
                return Usage("--threads needs a number from 1 to 64");
        } else if (arg == "--out") {
            if (!hasValue) return Usage("--out needs a folder");
            out = argv[++i];
        } else if (arg == "--measure") {
            if (!hasValue) return Usage("--measure needs a folder");
            measure = argv[++i];
        } else if (arg == "--report") {
            report = true;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Measuring ends the run here, so --seed, --count and --out have no effect on it.
    if (!measure.empty()) {
        std::vector<Row> rows;
        if (!MeasureFolder(measure, static_cast<int>(threads), rows)) return 1;
        PrintReport(rows, report);
        std::printf("levelgen: measured %zu levels in %s in %.1f s\n", rows.size(), measure.string().c_str(),
                    elapsed());
        return 0;
    }

    std::error_code ec;
    // Done before the long generation so that an unusable folder fails at once; a folder that
    // already exists is no error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "levelgen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Each level avoids repeating the earlier ones, so they are made in order, and a smaller count
    // gives the same first levels for the same seed.
    std::vector<levels::GeneratedLevel> all =
        levels::GenerateLevels(seed, static_cast<int>(count), static_cast<int>(threads));
    // Taken before writing, so the printed time covers generation and not the files or the report.
    double seconds = elapsed();

    std::vector<Row> rows;
    for (const auto& level : all) {
        std::filesystem::path path = out / (std::to_string(level.number) + ".json");
        // The first failure stops the run; levels written before it stay in place.
        if (!WriteFile(path, levels::ToJson(level.file))) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        rows.push_back(FromGenerated(level));
    }
    PrintReport(rows, report);
    std::printf("levelgen: %zu levels from seed %llu into %s in %.1f s on %llu threads\n", all.size(), seed,
                out.string().c_str(), seconds, threads);
    return 0;
}
