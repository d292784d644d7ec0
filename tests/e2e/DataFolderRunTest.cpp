// A data folder that cannot be made: the game says so once, plays on in memory, and leaves nothing
// behind. Each such start used to leave one more temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

int Occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(DataFolderRunTest, AFolderThatCannotBeMadeRunsInMemoryAndLeavesNoFolderBehind) {
    testsupport::TempDir work;  // the working folder and the temporary folder of the runs
    testsupport::WriteFile(work / "plain", "a file where the folder's parent should be");
    const fs::path impossible = work / "plain" / "saves";
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", work.Path().c_str(), 1);

    for (int start = 0; start < 2; ++start) {
        auto r = e2e::RunGameIn(work.Path().string(), "--data-dir '" + impossible.string() +
                                                          "' --headless --no-render --seed 1 --autoplay 1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("autoplay: done, 1 levels won"), std::string::npos) << r.out;
        EXPECT_EQ(Occurrences(r.out, impossible.string()), 1) << r.out;
    }
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    int entries = 0;
    for (const auto& entry : fs::directory_iterator(work.Path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "plain") << "left behind";
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
