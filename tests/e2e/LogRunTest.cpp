// What a run prints and what it writes down: a quiet terminal by default, every line with --verbose,
// and every line in the data folder's log file either way.
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {

class LogRunTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string Run(const std::string& extra) {
        auto r = e2e::RunGame("--data-dir '" + dir.Path().string() + "' --headless --no-render --autoplay 1" +
                              extra);
        EXPECT_EQ(r.status, 0) << r.out;
        return r.out;
    }
};

TEST_F(LogRunTest, ThePlayersTerminalIsQuietAndTheLogFileHoldsEveryLine) {
    const std::string quiet = Run("");
    EXPECT_EQ(quiet.find("[debug]"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("[info]"), std::string::npos) << quiet;
    const std::string file = testsupport::ReadFile(dir / "glassworks.log");
    EXPECT_NE(file.find("[debug] before add component"), std::string::npos) << file;
    EXPECT_NE(file.find("[info] level 1"), std::string::npos) << file;

    const std::string verbose = Run(" --verbose");
    EXPECT_NE(verbose.find("[debug] before add component"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("[info] level 2"), std::string::npos) << "the next level" << verbose;
    EXPECT_GT(testsupport::ReadFile(dir / "glassworks.log").size(), file.size()) << "appended, not replaced";
}

}  // namespace
