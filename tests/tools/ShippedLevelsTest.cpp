// The 300 level files in assets/: each keeps the game's rules and carries an answer that works, no two
// are the same table, and they are what the generator makes from its default seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/Resources.h"
#include "tests/tools/ReferenceRules.h"
#include "tools/solver/Difficulty.h"
#include "tools/solver/Generator.h"
#include "tools/solver/Solver.h"

namespace {

class ShippedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = engine::Resources::Root() / "Data" / "Puzzle";
        for (int n = 1; n <= levels::LevelTotal; ++n) {
            std::ifstream in(folder_ / (std::to_string(n) + ".json"), std::ios::binary);
            if (!in) continue;
            std::ostringstream text;
            text << in.rdbuf();
            texts_[n] = text.str();
        }
    }

    void SetUp() override {
        if (texts_.empty()) GTEST_SKIP() << "no level files under " << folder_ << " (set GLASSWORKS_ASSETS)";
    }

    static inline std::filesystem::path folder_;
    static inline std::map<int, std::string> texts_;
};

TEST_F(ShippedLevels, AllThreeHundredExistAndKeepTheRules) {
    EXPECT_EQ(texts_.size(), static_cast<std::size_t>(levels::LevelTotal));
    std::set<levels::TableKey> tables;
    for (const auto& [n, text] : texts_) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string error;
        std::optional<levels::LevelFile> f = levels::FromJson(text, &error);
        ASSERT_TRUE(f) << error;
        EXPECT_EQ(reference::LevelProblem(*f, n), "");
        std::optional<levels::Table> t = levels::TableFromPacked(f->puzzle, &error);
        ASSERT_TRUE(t) << error;
        EXPECT_TRUE(tables.insert(levels::CanonicalKey(*t)).second) << "the same table as an earlier level";
    }
}

TEST_F(ShippedLevels, ColoursGrowFromTwoToTwelve) {
    std::map<int, int> colors;
    for (const auto& [n, text] : texts_) {
        std::optional<levels::LevelFile> f = levels::FromJson(text);
        ASSERT_TRUE(f);
        colors[n] = f->colorCount;
    }
    EXPECT_EQ(colors[1], 2);
    int firstTwelve = 0;
    for (const auto& [n, c] : colors)
        if (c == 12 && firstTwelve == 0) firstTwelve = n;
    EXPECT_GT(firstTwelve, 0);
    EXPECT_LE(firstTwelve, 200);
}

// Each stored answer is as short as an answer can be: on the first sixty levels against a search
// that tries every pour, and on a few late ones (a single-empty-bottle level, peaks, the last level)
// against the solver's shortest mode and the exhaustive look.
TEST_F(ShippedLevels, StoredAnswersAreTheShortest) {
    auto load = [](const std::string& text) {
        std::optional<levels::LevelFile> f = levels::FromJson(text);
        return f ? *f : levels::LevelFile{};
    };
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        levels::LevelFile f = load(texts_[n]);
        reference::Board board = reference::Unpack(f.puzzle);
        std::optional<int> shortest = reference::ShortestPours(board);
        ASSERT_TRUE(shortest);
        EXPECT_EQ(static_cast<int>(f.answer.size()), *shortest);
        levels::SolveResult r = levels::Solve(reference::ToTable(board), {4'000'000, 1});
        EXPECT_EQ(static_cast<int>(r.pours.size()), *shortest);
    }
    for (int n : {136, 200, 260, 299, 300}) {
        SCOPED_TRACE("level " + std::to_string(n));
        levels::LevelFile f = load(texts_[n]);
        std::optional<levels::Table> t = levels::TableFromPacked(f.puzzle);
        ASSERT_TRUE(t);
        levels::SolveResult r = levels::Solve(*t, {4'000'000, 1});
        ASSERT_EQ(r.status, levels::SolveStatus::Solved);
        EXPECT_EQ(f.answer.size(), r.pours.size());
        EXPECT_EQ(static_cast<int>(f.answer.size()), levels::MeasureDifficulty(*t).shortest);
    }
}

// A few late neighbours by the measure: the breather dips below both sides but still needs thought,
// and the peak stands above its band. The whole ramp is in levelgen's report.
TEST_F(ShippedLevels, LateBreatherDipsAndPeakStandsOut) {
    auto score = [](const std::string& text, double* random = nullptr) {
        std::optional<levels::LevelFile> f = levels::FromJson(text);
        std::optional<levels::Table> t = f ? levels::TableFromPacked(f->puzzle) : std::nullopt;
        if (!t) return -1.0;
        levels::Difficulty d = levels::MeasureDifficulty(*t);
        if (random) *random = d.randomSolveRate;
        return d.score;
    };
    double random = 1;
    double breather = score(texts_[294], &random);
    EXPECT_LT(breather, score(texts_[293]));
    EXPECT_LT(breather, score(texts_[295]));
    EXPECT_LT(random, 0.3) << "a late breather random play wins often is trivial";
    double peak = score(texts_[275]);
    EXPECT_GT(peak, score(texts_[274]));
    EXPECT_GT(peak, score(texts_[276]));
}

// A hand edit, or a generator change without regenerating, shows up here.
TEST_F(ShippedLevels, FirstLevelsMatchTheGeneratorsDefaultSeed) {
    for (const levels::GeneratedLevel& l : levels::GenerateLevels(levels::DefaultSeed, 6)) {
        SCOPED_TRACE(l.number);
        EXPECT_EQ(texts_[l.number], levels::ToJson(l.file));
    }
}

}  // namespace
