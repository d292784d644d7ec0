// The log's three ways out: the terminal (a level filter), the log file (every line, bounded by one
// rotation) and the test capture (every line).
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/TempDir.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// These tests drive the static Log against a temporary stream that stands in for the terminal,
// then compare the exact text that reached the stream, the log file and a capture. Log's settings
// are shared by the whole process, so TearDown puts back the level, the switch and the outputs
// before the next test. Each test gets its own stream and directory, which is why the expected
// texts can be complete rather than partial.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        terminal = std::tmpfile();
        ASSERT_NE(terminal, nullptr);
        Log::SetTerminal(terminal);
    }
    // Log must let go of the stream before fclose, or it would keep a pointer to a closed file.
    // The log file is closed here too, ahead of the directory, which goes when the fixture is
    // destroyed.
    void TearDown() override {
        Log::CloseFile();
        Log::SetTerminal(nullptr);
        Log::SetTerminalLevel(LogLevel::Warning);
        Log::SetEnabled(true);
        std::fclose(terminal);
    }

    // Severity rises from line to line, so a level filter leaves a tail of this output.
    static void OneOfEach() {
        Log::Debug("d");
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
    }
    // Reads the stream from its start and leaves the position at 0, so the next log line
    // overwrites the old text instead of following it.
    std::string TerminalText() {
        std::fflush(terminal);
        std::rewind(terminal);
        std::string text;
        // An int holds EOF apart from every byte value, which a char could not.
        for (int c; (c = std::fgetc(terminal)) != EOF;) text += static_cast<char>(c);
        std::rewind(terminal);
        return text;
    }
    std::filesystem::path LogFile() const { return dir / Log::FileName; }
    std::filesystem::path Rotated() const { return dir / (std::string(Log::FileName) + ".1"); }

    std::FILE* terminal = nullptr;
    testsupport::TempDir dir;
};

TEST_F(LogTest, TheTerminalShowsItsLevelAndEveryLevelAbove) {
    EXPECT_EQ(Log::TerminalLevel(), LogLevel::Warning) << "a player's terminal, unless --verbose";
    const struct {
        LogLevel lowest;
        const char* shown;
    } cases[] = {
        {LogLevel::Debug, "[debug] d\n[info] i\n[warn] w\n[error] e\n"},
        {LogLevel::Info, "[info] i\n[warn] w\n[error] e\n"},
        {LogLevel::Warning, "[warn] w\n[error] e\n"},
        {LogLevel::Error, "[error] e\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Log::Prefix(c.lowest));
        // Without the cut, a shorter case would keep the end of a longer one: the Debug case
        // writes 38 bytes and the Info case 28, leaving a second "[error] e" line behind.
        ASSERT_EQ(::ftruncate(fileno(terminal), 0), 0);
        Log::SetTerminalLevel(c.lowest);
        OneOfEach();
        EXPECT_EQ(TerminalText(), c.shown);
    }
}

TEST_F(LogTest, TheFileAndACaptureGetEveryLevelWhileTheTerminalShowsWarningsAndErrors) {
    ASSERT_TRUE(Log::OpenFile(LogFile()));
    EXPECT_EQ(Log::File(), LogFile());
    {
        // The inner scope ends the capture before OneOfEach, so those lines reach the terminal
        // again.
        LogCapture capture;
        Log::Debug("under a capture");
        EXPECT_EQ(capture.Text(), "[debug] under a capture\n");
    }
    OneOfEach();
    // Read while the file is still open: every line is flushed as it is written, so a killed
    // process leaves them all behind.
    EXPECT_EQ(testsupport::ReadFile(LogFile()),
              "[debug] under a capture\n[debug] d\n[info] i\n[warn] w\n[error] e\n");
    EXPECT_EQ(TerminalText(), "[warn] w\n[error] e\n") << "the capture replaced the terminal while it lived";
}

TEST_F(LogTest, SwitchedOffDropsEveryLineEverywhere) {
    ASSERT_TRUE(Log::OpenFile(LogFile()));
    {
        LogCapture capture;
        Log::SetEnabled(false);
        Log::Info("quiet");
        Log::Error("quiet too");
        Log::SetEnabled(true);
        Log::Warning("heard");
        EXPECT_EQ(capture.Text(), "[warn] heard\n");
    }
    // Repeated with no capture alive, since a capture would keep the line off the terminal anyway.
    Log::SetEnabled(false);
    Log::Error("quiet on the terminal");
    Log::SetEnabled(true);
    EXPECT_EQ(testsupport::ReadFile(LogFile()), "[warn] heard\n");
    EXPECT_EQ(TerminalText(), "");
}

TEST_F(LogTest, PastItsBoundTheFileIsRotatedOnceAndTheOlderRotationReplaced) {
    // "[info] line N\n" is 14 bytes: four fit in 60, the fifth rotates.
    constexpr std::uintmax_t limit = 60;
    ASSERT_TRUE(Log::OpenFile(LogFile(), limit));
    for (int n = 0; n < 5; ++n) Log::Info("line " + std::to_string(n));
    EXPECT_EQ(testsupport::ReadFile(Rotated()),
              "[info] line 0\n[info] line 1\n[info] line 2\n[info] line 3\n");
    EXPECT_EQ(testsupport::ReadFile(LogFile()), "[info] line 4\n");

    for (int n = 5; n < 9; ++n) Log::Info("line " + std::to_string(n));
    EXPECT_EQ(testsupport::ReadFile(Rotated()),
              "[info] line 4\n[info] line 5\n[info] line 6\n[info] line 7\n");
    EXPECT_EQ(testsupport::ReadFile(LogFile()), "[info] line 8\n");
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(Log::FileName) + ".2"))) << "one rotation only";

    // A line longer than the whole bound is cut to it rather than overflowing it.
    Log::Info(std::string(200, 'x'));
    // With its prefix and newline the line would take 208 bytes.
    EXPECT_LE(std::filesystem::file_size(LogFile()), limit);
    EXPECT_LE(std::filesystem::file_size(Rotated()), limit);
}

TEST_F(LogTest, ALaterRunAppendsAndCountsWhatTheFileAlreadyHolds) {
    // Written before opening, so its 16 bytes are there to count. If they were ignored, the new
    // line would seem to fit in 30 and land behind the old one.
    testsupport::WriteFile(LogFile(), "[info] last run\n");
    ASSERT_TRUE(Log::OpenFile(LogFile(), 30));
    Log::Info("this run");  // 16 + 16 bytes is past 30: the last run's line moves aside
    EXPECT_EQ(testsupport::ReadFile(Rotated()), "[info] last run\n");
    EXPECT_EQ(testsupport::ReadFile(LogFile()), "[info] this run\n");
}

TEST_F(LogTest, AFileThatCannotBeOpenedWarnsOnceAndTheTerminalGoesOn) {
    // The data folder itself, not a file in it.
    EXPECT_FALSE(Log::OpenFile(dir.Path()));
    EXPECT_TRUE(Log::File().empty());
    Log::Warning("still here");
    const std::string shown = TerminalText();
    EXPECT_NE(shown.find("[warn] log: cannot write"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[warn] still here"), std::string::npos) << shown;
}

}  // namespace
