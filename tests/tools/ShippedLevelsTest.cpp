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
#include "tools/solver/Generator.h"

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

// A hand edit, or a generator change without regenerating, shows up here.
TEST_F(ShippedLevels, FirstLevelsMatchTheGeneratorsDefaultSeed) {
    for (const levels::GeneratedLevel& l : levels::GenerateLevels(levels::DefaultSeed, 6)) {
        SCOPED_TRACE(l.number);
        EXPECT_EQ(texts_[l.number], levels::ToJson(l.file));
    }
}

}  // namespace
