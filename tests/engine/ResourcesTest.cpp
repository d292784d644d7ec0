// Shipped data by path: the lookup order, paths that would leave the asset folder, and the one log
// line that bad data gets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "tests/support/TempDir.h"

namespace {

// Every test gets a fresh TempDir as the asset root. Tests write files under it and ask for them
// by a path relative to the root, without an extension. The root is shared by the whole process,
// so it must be read before SetRoot replaces it and put back afterwards, or later tests would look
// in a deleted folder.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::Resources::Root();
        engine::Resources::SetRoot(dir.Path());
    }
    void TearDown() override { engine::Resources::SetRoot(saved); }
    testsupport::TempDir dir;
    std::filesystem::path saved;
};

TEST_F(ResourcesTest, LoadsJsonBeforeTextAndParses) {
    testsupport::WriteFile(dir / "Data/Config/A.json", R"({"x": 3})");
    // A exists with both extensions and different contents, so reading the JSON text back proves
    // which one is tried first. B has only a .txt, which shows the fallback.
    testsupport::WriteFile(dir / "Data/Config/A.txt", "plain");
    testsupport::WriteFile(dir / "Notes/B.txt", "plain");
    EXPECT_EQ(*engine::Resources::LoadText("Data/Config/A"), R"({"x": 3})");
    EXPECT_EQ(*engine::Resources::LoadText("Notes/B"), "plain");
    EXPECT_EQ((*engine::Resources::LoadJson("Data/Config/A"))["x"], 3);
}

TEST_F(ResourcesTest, UnsafePathsLoadNothing) {
    // Both files exist inside the root, so "Data/../secret" and "Data/./ok" would open if handed
    // to the file system. They have to fail for their form, not because nothing is there.
    testsupport::WriteFile(dir / "secret.json", "{}");
    testsupport::WriteFile(dir / "Data/ok.json", "{}");
    const char* refused[] = {"../secret", "Data/../secret", "/etc/passwd", "Data//ok", "Data/./ok",
                             "",          "Data\\ok",       "..",          "Data/"};
    for (const char* path : refused) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::Resources::IsSafePath(path)) << path;
        EXPECT_FALSE(engine::Resources::LoadText(path)) << path;
        // One line for the two calls together: the check itself is silent and only the load
        // reports.
        EXPECT_EQ(log.Count("refused"), 1) << path;
    }
    // Dots inside a name are allowed. No such file is written here, so the check looks at the path
    // alone.
    EXPECT_TRUE(engine::Resources::IsSafePath("Data/Puzzle/Test/level.v2"));
    EXPECT_TRUE(engine::Resources::LoadText("Data/ok"));
}

TEST_F(ResourcesTest, MissingAndMalformedFilesLogOnceNamingTheFile) {
    // The text stops after the colon, so the parser runs out of input before it finds a value.
    testsupport::WriteFile(dir / "Data/Bad.json", R"({"x": )");
    {
        engine::LogCapture log;
        EXPECT_FALSE(engine::Resources::LoadJson("Data/Missing"));
        EXPECT_EQ(log.Count("Data/Missing"), 1);
    }
    {
        engine::LogCapture log;
        EXPECT_FALSE(engine::Resources::LoadJson("Data/Bad"));
        EXPECT_EQ(log.Count("Data/Bad"), 1);
        EXPECT_EQ(log.Count("[warn]"), 1);
    }
}

TEST_F(ResourcesTest, AFileOverTheSizeLimitIsNotReadAndGetsOneLine) {
    const std::uintmax_t limit = engine::Resources::MaxFileBytes;
    std::string atLimit = R"({"x": 3})";
    // Trailing spaces are legal JSON whitespace, so the padded text still parses. The limit is
    // inclusive: exactly limit bytes load, limit + 1 are refused.
    atLimit.resize(limit, ' ');
    testsupport::WriteFile(dir / "Data/AtLimit.json", atLimit);
    testsupport::WriteFile(dir / "Data/Over.json", atLimit + " ");
    testsupport::WriteFile(dir / "Data/OverText.txt", std::string(limit + 1, 'a'));
    {
        engine::LogCapture log;
        EXPECT_EQ((*engine::Resources::LoadJson("Data/AtLimit"))["x"], 3);
        // An empty search text counts every line, so this asks for complete silence.
        EXPECT_EQ(log.Count(""), 0) << log.Text();
    }
    for (const char* path : {"Data/Over", "Data/OverText"}) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::Resources::LoadText(path)) << path;
        EXPECT_FALSE(engine::Resources::LoadJson(path)) << path;
        // One line from LoadText and one from LoadJson make two. The JSON load must not add a
        // second complaint about invalid JSON for a file it never read.
        EXPECT_EQ(log.Count("[warn] resource too large, not read: " + std::string(path) + " (" +
                            std::to_string(limit + 1) + " bytes"),
                  2)
            << log.Text();
        EXPECT_EQ(log.Count(""), 2) << log.Text();
    }
}

TEST_F(ResourcesTest, NumbersBeyondDoubleRangeAreMalformedJsonNotACrash) {
    // A double ends near 1.8e308. The JSON library reports a larger number as out of range, which
    // is a different error from a syntax error, so it needs its own case.
    for (const char* text : {"1e400", "1e407", R"({"x": [1, -1e999]})"}) {
        testsupport::WriteFile(dir / "Data/Big.json", text);
        engine::LogCapture log;
        EXPECT_FALSE(engine::Resources::LoadJson("Data/Big")) << text;
        EXPECT_EQ(log.Count("[warn] resource is not valid JSON: Data/Big"), 1) << log.Text();
    }
}

TEST(RandomTest, OneSeedGivesOneSequenceAndRangesHoldTheirBounds) {
    engine::Random::Seed(99);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(engine::Random::Range(0, 23));
    engine::Random::Seed(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(engine::Random::Range(0, 23), a[static_cast<std::size_t>(i)]);
    // The integer range leaves out its end: 0 to 22 fill 23 slots, and a drawn 23 would index past
    // the vector. With 5000 draws each slot expects about 217, so the bound of 100 leaves wide
    // room for chance.
    std::vector<int> seen(23);
    for (int i = 0; i < 5000; ++i) ++seen[static_cast<std::size_t>(engine::Random::Range(0, 23))];
    for (int n : seen) EXPECT_GT(n, 100) << "every row of a table can be drawn";
    EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range gives its start";
    const auto before = engine::Random::DrawCount();
    float f = engine::Random::Range(2.f, 3.f);
    EXPECT_GE(f, 2.f);
    EXPECT_LE(f, 3.f);
    // The float overload may return its upper end, and it takes exactly one draw from the shared
    // sequence.
    EXPECT_EQ(engine::Random::DrawCount(), before + 1);
}

}  // namespace
