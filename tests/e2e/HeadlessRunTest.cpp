// The executable as a player or a script runs it: headless table print, stored settings through the
// command line, and a broken save file that must be kept, not lost.
#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

// The status is the exit code, or -1 both when no shell could be started and when the process
// behind the pipe did not exit normally.
struct RunResult {
    int status;
    std::string out;
};

// The command goes through a shell, so args is split into words there and callers must quote
// paths. The call returns once the output has ended and the process has been reaped, which lets a
// second call read what the first one stored.
RunResult RunGame(const std::string& args) {
    // popen with "r" passes on standard output alone; without the redirection the error messages
    // the tests look for would be missing from out.
    const std::string cmd = std::string(GLASSWORKS_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    RunResult r{-1, {}};
    if (!p) return r;
    // A line longer than 4095 characters arrives in pieces, which the appending joins again.
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int raw = pclose(p);
    // pclose gives a wait status, not an exit code: on Linux an exit with 2 comes back as 512, and
    // WEXITSTATUS turns that into 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Googletest builds a new fixture for each test, so stored settings do not leak between tests,
// while the runs inside one test share the folder.
class HeadlessRunTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // The single quotes keep a path with spaces one shell word.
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
    // A second process without --set-pref can know these values only from the data folder.
    auto r = RunGame(dataArg() + " --print-prefs");
    EXPECT_EQ(r.status, 0);
    // The newline belongs to the match: without it Level=70 would pass as well.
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
    // The junk has to be in place before the run, so that the game meets it when it opens its
    // settings.
    testsupport::WriteFile(dir / "settings.db", junk);
    auto r = RunGame(dataArg() + " --headless");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Level 1:"), std::string::npos) << r.out;
    int copies = 0;
    // The copy's full name is not fixed here, only its prefix. The trailing dot leaves out
    // settings.db itself, and comparing the content leaves out other files that share the prefix.
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind("settings.db.", 0) == 0 &&
            testsupport::ReadFile(entry.path()) == junk)
            ++copies;
    EXPECT_EQ(copies, 1) << "the unreadable file is kept beside the fresh one";
}

TEST_F(HeadlessRunTest, ScriptSolvesLevelOneThroughTapsAndTheProgressIsStored) {
    // Past the loading bars (a fresh install goes straight into level 1, where the teacher asks boy or
    // girl: two taps on the speech box, the boy, confirm, a tap to close the lesson), then level 1's
    // answer: the single layer of bottle 0 onto bottle 2, once the lesson has said to tap the second.
    testsupport::WriteFile(dir / "solve.txt",
                           "frames 200\nwait 1.5\ntap 460 400\nwait 1\ntap 460 400\nframes 40\ntap 208 670\nframes 5\ntap 360 325\nwait 1.5\ntap 460 400\nwait 1\n"
                           "tap-bottle 0\nwait 1.2\ntap-bottle 2\nwait 3\n"
                           "screenshot " +
                               (dir / "after.png").string() + "\n");
    auto r = RunGame(dataArg() + " --headless --seed 3 --set-pref Level=1 --script '" +
                     (dir / "solve.txt").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    // The run began at Level=1, so a stored 2 can only come from the win; this second run sets
    // nothing itself.
    EXPECT_NE(RunGame(dataArg() + " --print-prefs").out.find("Level=2\n"), std::string::npos);
    const std::string png = testsupport::ReadFile(dir / "after.png");
    // Must come before the reads below, the last of which touches byte 23.
    ASSERT_GT(png.size(), 24u) << r.out;
    // Byte 0 of a PNG is the non-text byte 0x89, so the letters start at 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores its sizes with the highest byte first. The casts stop a byte above 127 from
    // turning negative: 720 is 00 00 02 D0, that is 2 * 256 + 208. Width sits at byte 16, height
    // at byte 20.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 720u);
    EXPECT_EQ(be32(20), 1280u);
}

TEST_F(HeadlessRunTest, ScriptErrorsNameTheLineAndExitWithTwo) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 2\nfly away\n", "bad.txt:2: unknown command: fly"},
        {"frames 2\ntap-bottle 14\n", "bad.txt:2: no bottle 14 on the table"},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(dir / "bad.txt", c.script);
        auto r = RunGame(dataArg() + " --headless --no-render --script '" + (dir / "bad.txt").string() + "'");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

}  // namespace
