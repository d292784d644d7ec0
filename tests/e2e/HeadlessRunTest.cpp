// The executable as a player or a script runs it: headless table print, stored settings through the
// command line, and a broken save file that must be kept, not lost.
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

struct RunResult {
    int status;
    std::string out;
};

RunResult RunGame(const std::string& args) {
    const std::string cmd = std::string(GLASSWORKS_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    RunResult r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class HeadlessRunTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string dataArg() const { return "--data-dir '" + dir.Path().string() + "'"; }
};

TEST_F(HeadlessRunTest, PrintsTheStoredLevelsTable) {
    auto r = RunGame(dataArg() + " --headless --seed 1 --set-pref Level=1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Level 1: 3 bottles, 2 colours"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" 1   2   3"), std::string::npos) << r.out;
}

TEST_F(HeadlessRunTest, SetPrefPersistsAndPrintPrefsListsIt) {
    ASSERT_EQ(RunGame(dataArg() + " --set-pref Level=7 --set-pref Nick=ada --print-prefs").status, 0);
    auto r = RunGame(dataArg() + " --print-prefs");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Level=7\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Nick=ada\n"), std::string::npos) << r.out;
    EXPECT_NE(RunGame(dataArg() + " --headless").out.find("Level 7:"), std::string::npos);
}

TEST_F(HeadlessRunTest, BadCommandLineExitsWithStatusTwo) {
    auto r = RunGame("--frobnicate");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("unknown option: --frobnicate"), std::string::npos);
}

TEST_F(HeadlessRunTest, BrokenSaveIsKeptAndTheGameStartsFresh) {
    const std::string junk = "this is not a database, it is a diary";
    testsupport::WriteFile(dir / "settings.db", junk);
    auto r = RunGame(dataArg() + " --headless");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Level 1:"), std::string::npos) << r.out;
    int copies = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind("settings.db.", 0) == 0 &&
            testsupport::ReadFile(entry.path()) == junk)
            ++copies;
    EXPECT_EQ(copies, 1) << "the unreadable file is kept beside the fresh one";
}

}  // namespace
