// The executable on screens of other shapes: a script written on the 720x1280 reference starts a level
// by the Play button on a tall phone, a tablet and a landscape window, and a bad --window is refused.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

class ScreenShapeRunTest : public ::testing::TestWithParam<const char*> {
protected:
    testsupport::TempDir dir;
};

TEST_P(ScreenShapeRunTest, PlayPressedByItsReferencePointStartsTheLevel) {
    // Past the loading bars, Play where it lies on the reference screen, and into the level.
    testsupport::WriteFile(dir / "play.txt", "frames 200\ntap 360 425\nwait 3\n");
    const e2e::RunResult run = e2e::RunGame(
        "--headless --no-render --seed 3 --window " + std::string(GetParam()) +
        " --set-pref HasSelectGender=1 --set-pref IsFirstPlay=0 --set-pref Level=12 --data-dir '" +
        dir.Path().string() + "' --script '" + (dir / "play.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string analytics = testsupport::ReadFile(dir / "analytics.jsonl");
    const auto start = analytics.find(R"("parameter":"Start")");
    ASSERT_NE(start, std::string::npos) << analytics;
    const std::string line = analytics.substr(start, analytics.find('\n', start) - start);
    EXPECT_NE(line.find(R"x("title":"Level(1-30)","value":"12")x"), std::string::npos) << analytics;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeRunTest, testing::Values("1080x2340", "1536x2048", "1920x1080"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ScreenShapeOptionTest, ABadWindowSizeIsRefusedWithItsReasonAndStatusTwo) {
    const e2e::RunResult run = e2e::RunGame("--headless --window 720by1280");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("--window takes WIDTHxHEIGHT in pixels, each from 180 to 8192, got: 720by1280"),
              std::string::npos)
        << run.out;
}

}  // namespace
