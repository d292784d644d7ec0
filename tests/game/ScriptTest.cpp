// Script files: every command parses, bad lines are refused naming the line, and running drives
// frames and the real input queue.
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Input.h"
#include "game/Script.h"
#include "tests/support/TempDir.h"

namespace {

// Feeds script text to Script::Parse and passes the commands it returns to Script::Run, which acts
// on the world through a ScriptHost whose callbacks are small lambdas that count, record or
// refuse. Parse reports a bad line through an empty result and the error string. Run returns 0
// when the script ends, quits or is stopped, and 2 when a command fails, with the reason in the
// same string. The errors from both start with the script name and line number. One test goes
// through GameApp::Run with real files to check the exit status and what is printed.
TEST(ScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
    std::string error;
    auto cmds = Script::Parse(
        "# warm up\n\ntap 360 640\ntap-bottle 3\nkey Escape\nwait 1.5\nframes 10\n"
        "screenshot /tmp/a.png\nopen-view HomeView\nquit\n",
        "run.txt", error);
    ASSERT_TRUE(cmds) << error;
    // Ten lines of text give eight commands, because the comment and the blank line leave nothing
    // behind.
    ASSERT_EQ(cmds->size(), 8u);
    EXPECT_EQ((*cmds)[0].point, glm::vec2(360, 640));
    EXPECT_EQ((*cmds)[0].line, 3);
    EXPECT_EQ((*cmds)[1].number, 3);
    EXPECT_EQ((*cmds)[2].text, "Escape");
    EXPECT_FLOAT_EQ((*cmds)[3].seconds, 1.5f);
    EXPECT_EQ((*cmds)[7].kind, ScriptCommand::Kind::Quit);
}

TEST(ScriptTest, BadLinesNameTheFileAndLine) {
    // Several cases begin with a good "frames 2" line, so the expected 2 shows that the number
    // belongs to the bad line and not to the start of the script. 1e39 is finite as written but
    // larger than a float can hold.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"frames 2\njump 3\n", "run.txt:2: unknown command: jump"},
        {"tap 10\n", "run.txt:1: tap takes X Y"},
        {"tap 10 y\n", "run.txt:1: tap takes X Y"},
        {"tap 800 10\n", "run.txt:1: tap point outside"},
        {"tap-bottle -1\n", "run.txt:1: tap-bottle takes"},
        {"wait -2\n", "run.txt:1: wait takes"},
        {"wait nan\n", "run.txt:1: wait takes"},
        {"frames 1e3\n", "run.txt:1: frames takes"},
        {"screenshot\n", "run.txt:1: screenshot takes"},
        {"quit now\n", "run.txt:1: quit takes nothing"},
        // Not numbers a range check can judge: NaN compares false with every bound.
        {"frames 2\ntap 360 nan\n", "run.txt:2: tap takes X Y"},
        {"frames 2\ntap nan 360\n", "run.txt:2: tap takes X Y"},
        {"frames 2\ntap inf 3\n", "run.txt:2: tap takes X Y"},
        {"frames 2\ntap 1e39 5\n", "run.txt:2: tap takes X Y"},
        {"frames 2\ntap -1 5\n", "run.txt:2: tap point outside"},
        {"frames 2\ntap 5 1280.5\n", "run.txt:2: tap point outside"},
        {"frames 2\nframes -3\n", "run.txt:2: frames takes"},
        {"frames 2\nwait inf\n", "run.txt:2: wait takes"},
        {"frames 2\nwait 1e39\n", "run.txt:2: wait takes"},
        {"frames 2\nkey NoSuchKey\n", "run.txt:2: no key named NoSuchKey"},
        {"frames 2\nkey\n", "run.txt:2: key takes a key name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, "run.txt", error)) << c.text;
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: the name, the line and the opening words are fixed, and whatever follows is free.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(ScriptTest, KeyNamesAreTakenInAnyCaseAndArriveAsKeyEventsNameThem) {
    const struct {
        const char* line;
        const char* key;
    } cases[] = {
        {"key Escape", "Escape"}, {"key escape", "Escape"}, {"key ESCAPE", "Escape"},
        {"key u", "U"},           {"key return", "Return"}, {"key SPACE", "Space"},
    };
    for (const auto& c : cases) {
        std::string error;
        // These scripts have no newline at the end, so this also shows that an unterminated last
        // line is parsed.
        auto cmds = Script::Parse(c.line, "k", error);
        ASSERT_TRUE(cmds) << c.line << ": " << error;
        // The command stores the key's own spelling and not what was typed: "key ESCAPE" and "key
        // escape" both give "Escape".
        EXPECT_EQ((*cmds)[0].text, c.key) << c.line;
    }
}

TEST(ScriptTest, RunDrivesFramesInputAndStopsAtQuitOrAFailure) {
    // Input is global, so anything queued or pointed at by an earlier test has to go before the
    // pointer position is checked below.
    engine::Input::Reset();
    int frames = 0;
    std::vector<std::string> shots;
    ScriptHost host;
    // Each frame must advance the input as well as the count, or the queued tap would never reach
    // the pointer.
    host.RunFrames = [&](int n) {
        for (int i = 0; i < n; ++i) engine::Input::NewFrame();
        frames += n;
        return true;
    };
    // The table here has bottles 0 and 1 only, at x = 100 * i. Any higher index gives no position,
    // which Run has to treat as a failure.
    host.BottleScreenPosition = [](int i) -> std::optional<glm::vec2> {
        if (i > 1) return std::nullopt;
        return glm::vec2(100.f * i, 50);
    };
    host.Screenshot = [&](const std::string& p) {
        shots.push_back(p);
        return true;
    };
    std::string error;
    auto ok = Script::Parse("tap-bottle 1\nwait 0.5\nscreenshot a.png\nquit\nframes 100\n", "s", error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Script::Run(*ok, host, "s", error), 0);
    // The tap spends 2 frames and the wait 0.5 * 60 = 30, so the total is 32. The 100 frames after
    // quit would make it 132.
    EXPECT_EQ(frames, 2 + 30) << "a tap takes two frames; half a second is 30; nothing after quit";
    EXPECT_EQ(engine::Input::PointerPosition(), glm::vec2(100, 50));
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));

    // This parses without complaint, since the bottles on the table are known only to the host at
    // run time. The failure therefore comes from Run, with the line of the command that failed.
    auto bad = Script::Parse("frames 1\ntap-bottle 7\n", "s", error);
    ASSERT_TRUE(bad);
    EXPECT_EQ(Script::Run(*bad, host, "s", error), 2);
    EXPECT_EQ(error, "s:2: no bottle 7 on the table");
}

TEST(ScriptTest, AStopAskedForWhileFramesRunEndsTheScriptThere) {
    int frames = 0;
    int shots = 0;
    ScriptHost host;
    // The stop arrives in the middle of the wait: the rest of its frames and every later command go.
    host.RunFrames = [&](int n) {
        // The check comes before the increment, so frame 41 is refused and the count stays at 40:
        // 10 frames from the first command and 30 from the wait, which would otherwise run for
        // 216000.
        for (int i = 0; i < n; ++i, ++frames)
            if (frames == 40) return false;
        return true;
    };
    host.Screenshot = [&](const std::string&) { return ++shots > 0; };
    std::string error;
    auto cmds = Script::Parse("frames 10\nwait 3600\nscreenshot a.png\nframes 5\n", "s", error);
    ASSERT_TRUE(cmds) << error;
    // Being stopped is not a failure, so the status is 0 even though commands were left over.
    EXPECT_EQ(Script::Run(*cmds, host, "s", error), 0);
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(shots, 0);
}

// A script that cannot be read is refused before the game starts, as a bad line is; a folder used to
// open fine, read as nothing and run as an empty script with status 0.
TEST(ScriptTest, AScriptThatCannotBeReadOrHasABadLineStopsTheRunWithStatusTwo) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "nan.txt", "frames 1\ntap 360 nan\n");
    testsupport::WriteFile(dir / "locked.txt", "frames 1\n");
    // The text inside is a valid script, so the missing read permission is the only thing that can
    // make this case fail.
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    const bool permissionsHold = geteuid() != 0;  // root reads it regardless
    const struct {
        std::filesystem::path script;
        std::string message;
    } cases[] = {
        {dir / "missing.txt", "script " + (dir / "missing.txt").string() + " does not exist"},
        {dir.Path(), "script " + dir.Path().string() + " is a folder, not a file"},
        {dir / "nan.txt", (dir / "nan.txt").string() + ":2: tap takes X Y"},
        {dir / "locked.txt", "cannot read script " + (dir / "locked.txt").string() + " (Permission denied)"},
    };
    for (const auto& c : cases) {
        if (c.script.filename() == "locked.txt" && !permissionsHold) continue;
        LaunchOptions options;
        // Nothing creates this folder beforehand. Its absence after the run is the evidence that
        // the script was checked before any game data was set up.
        options.dataDir = dir / "data";
        options.headless = true;
        options.noRender = true;
        options.script = c.script;
        std::ostringstream out, err;
        EXPECT_EQ(GameApp::Run(options, out, err), 2) << c.script;
        // The whole error stream is compared, so a second message or a stray log line would also
        // fail the case.
        EXPECT_EQ(err.str(), "glassworks: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "refused before the game started";
    }
}

TEST(ScriptTest, ViewCommandsReachTheHostAndAnUnknownViewStopsTheRunAtItsLine) {
    std::vector<std::string> calls;
    // Only the two view callbacks are set, because the scripts in this test contain no other kind
    // of command.
    ScriptHost host;
    host.OpenView = [&](const std::string& name) {
        calls.push_back("open " + name);
        return name != "Nope";
    };
    host.CloseView = [&](const std::string& name) {
        calls.push_back("close " + name);
        return name == "Quit";
    };
    std::string error;
    auto cmds =
        Script::Parse("open-view Quit\nclose-view Quit\nopen-view Nope\nclose-view Quit\n", "g", error);
    ASSERT_TRUE(cmds) << error;
    EXPECT_EQ(Script::Run(*cmds, host, "g", error), 2);
    EXPECT_EQ(error, "g:3: no view named Nope");
    EXPECT_EQ(calls, (std::vector<std::string>{"open Quit", "close Quit", "open Nope"}));

    auto closeFirst = Script::Parse("close-view Setting\n", "g", error);
    ASSERT_TRUE(closeFirst);
    EXPECT_EQ(Script::Run(*closeFirst, host, "g", error), 2);
    EXPECT_EQ(error, "g:1: no open view named Setting");
    // A missing name is caught while parsing, whereas a name with no open view behind it is found
    // out only when the host is asked.
    EXPECT_FALSE(Script::Parse("close-view\n", "g", error));
    EXPECT_EQ(error, "g:1: close-view takes a view name");
}

}  // namespace
