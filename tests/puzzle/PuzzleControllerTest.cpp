// The puzzle loader: a level by its number, test puzzles, and the names and files it must refuse.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "puzzle/PuzzleController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Points the engine's resource root at a temporary folder of good and bad JSON files, then loads
// them by name through the shared PuzzleController. Good names must give a table and one log line,
// bad ones an empty result and one short warning. The root is shared beyond the fixture, so SetUp
// keeps the old one in saved before replacing it and TearDown puts it back.
class PuzzleControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = engine::Resources::Root();
        engine::Resources::SetRoot(dir.Path());
        testsupport::WriteFile(dir / "Data/Puzzle/1.json",
                               R"({"ColorCount":1,"AdditionalBottle":0,"Puzzle":[10101,1],)"
                               R"("Answer":{"OpCount":1,"Ops":[{"From":1,"To":0,"WaterLevel":1}]}})");
        testsupport::WriteFile(dir / "Data/Puzzle/Test/Two.json", R"({"Puzzle":[1,10101]})");
        testsupport::WriteFile(dir / "Data/Puzzle/2.json", R"({"Puzzle":[1, )");
        // A valid table outside the puzzle folder: if a name with ".." got through, it would load,
        // so its refusal can only come from the path.
        testsupport::WriteFile(dir / "Data/Config/WaterColor.json", R"({"Puzzle":[1,10101]})");
        testsupport::WriteFile(dir / "Data/Puzzle/4.json", "1e407");
        // A good table padded past the size limit.
        std::string padded = R"({"Puzzle":[1,10101]})";
        // Trailing spaces are legal JSON, which leaves the size, one byte over, as the only ground
        // for refusal.
        padded.resize(engine::Resources::MaxFileBytes + 1, ' ');
        testsupport::WriteFile(dir / "Data/Puzzle/5.json", padded);
    }
    void TearDown() override {
        engine::Resources::SetRoot(saved);
        EngineTest::TearDown();
    }
    testsupport::TempDir dir;
    std::filesystem::path saved;
};

TEST_F(PuzzleControllerTest, LoadsByNumberAndTestNameInOneShortLine) {
    engine::LogCapture log;
    auto one = PuzzleController::Instance()->LoadPuzzleData("1");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Puzzle, (std::vector<int>{10101, 1}));
    EXPECT_EQ(one->Answer.Ops.size(), 1u);
    EXPECT_EQ(log.Count("Data/Puzzle/1"), 1) << log.Text();
    EXPECT_TRUE(log.Contains("[info] puzzle Data/Puzzle/1: 2 bottles")) << log.Text();
    EXPECT_FALSE(log.Contains("10101")) << "the file's content stays out of the log";
    auto test = PuzzleController::Instance()->LoadPuzzleData("Test/Two");
    ASSERT_TRUE(test);
    // Two.json has no Answer; loading still succeeds and the count stays at zero.
    EXPECT_EQ(test->Answer.OpCount, 0);
}

TEST_F(PuzzleControllerTest, RefusesMissingMalformedAndEscapingNames) {
    const struct {
        const char* name;
        const char* logged;
    } cases[] = {
        {"3", "Data/Puzzle/3"},                          // no such level
        {"2", "Data/Puzzle/2"},                          // cut-off JSON
        {"4", "Data/Puzzle/4 refused: not valid JSON"},  // a number beyond double range
        {"5", "too large, not read: Data/Puzzle/5"},
        {"../Config/WaterColor", "../Config/WaterColor"},  // would leave the puzzle folder
        {"Test/../../Config/WaterColor", "WaterColor"},
        {"/1", "Data/Puzzle//1"},
        {"", "Data/Puzzle/"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of one warning is not mixed with earlier
        // cases.
        engine::LogCapture log;
        EXPECT_FALSE(PuzzleController::Instance()->LoadPuzzleData(c.name)) << c.name;
        EXPECT_EQ(log.Count("[warn]"), 1) << c.name << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // The bound keeps file content out of warnings, above all for the oversized file.
        EXPECT_LT(log.Text().size(), 200u) << log.Text();
    }
}

}  // namespace
