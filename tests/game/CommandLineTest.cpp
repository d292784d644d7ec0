// The command line: every option of this stage, and the bad lines that must be refused with a reason.
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Store.h"
#include "game/CommandLine.h"
#include "tests/support/TempDir.h"

namespace {

// Gives argument lists to ParseCommandLine and checks either the options it fills in or the reason
// in its error. Bad lines are kept in tables and matched by a part of the message, so the wording
// around that part may change. Two tests go on into GameApp, to see which type a preference is
// stored as and how stored preferences are printed. Those two use the process-wide store.
TEST(CommandLineTest, ParsesEveryOption) {
    auto r = ParseCommandLine({"--data-dir", "/tmp/x", "--headless", "--set-pref", "Level=12", "--set-pref",
                               "Name=a=b", "--print-prefs", "--seed", "42"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.dataDir->string(), "/tmp/x");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.printPrefs);
    ASSERT_EQ(r.options.setPrefs.size(), 2u);
    // Only the first equals sign separates key from value, so "Name=a=b" gives the key Name and
    // the value a=b. The repeated option adds an entry and keeps the earlier one.
    EXPECT_EQ(r.options.setPrefs[1], (std::pair<std::string, std::string>{"Name", "a=b"}));
    EXPECT_EQ(*r.options.seed, 42u);
}

TEST(CommandLineTest, TheDesktopHostRunsUnlessNoHostIsGiven) {
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.noHost);
    auto r = ParseCommandLine({"--headless", "--no-host"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.options.noHost);
}

TEST(CommandLineTest, RefusesBadLinesWithAReason) {
    // The errors repeat the refused text with its control characters escaped, so a message stays
    // on one line. The case with a NUL states its length, 8 bytes, because a string built from the
    // plain literal would end at the NUL.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--data-dir"}, "needs a value"},
        {{"--data-dir", ""}, "needs a folder"},
        {{"--set-pref", "NoEquals"}, "KEY=VALUE"},
        {{"--set-pref", "=5"}, "KEY=VALUE"},
        {{"--seed", "-3"}, "non-negative"},
        {{"--seed", "12abc"}, "non-negative"},
        // A newline would print as a second, forged entry of --print-prefs.
        {{"--set-pref", "Nick=ada\nLevel=99"}, "control characters, got: Nick=ada\\nLevel=99"},
        {{"--set-pref", "Ni\rck=ada"}, "control characters, got: Ni\\rck=ada"},
        {{"--set-pref", std::string("Nick=a\0b", 8)}, "control characters, got: Nick=a\\x00b"},
        {{"--set-pref", "Nick=a\tb"}, "control characters"},
        {{"--set-pref", "Nick=a\x1b[2Jb"}, "control characters"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, SetPrefStoresIntegersThenFiniteFloatsThenText) {
    enum class Kind { Int, Float, Text };
    // The values sit around the limits of each type. 2147483647 is the largest 32-bit int and
    // stays an Int, while 99999999999 is too large for one and becomes a Float. 1e39 is above the
    // largest float, about 3.4e38, so it is kept as Text, as are nan and inf. One stray character,
    // as in "12x" or the space after 1.5, also makes the value Text.
    const struct {
        const char* value;
        Kind kind;
        double number;  // for an Int or a Float
    } cases[] = {
        {"12", Kind::Int, 12},
        {"-7", Kind::Int, -7},
        {"2147483647", Kind::Int, 2147483647},
        {"1.5", Kind::Float, 1.5f},
        {"-0.25", Kind::Float, -0.25f},
        {"2e3", Kind::Float, 2000},
        {"99999999999", Kind::Float, 99999999999},  // no 32-bit int
        {"nan", Kind::Text, 0},
        {"inf", Kind::Text, 0},
        {"1e39", Kind::Text, 0},
        {"12x", Kind::Text, 0},
        {"1.5 ", Kind::Text, 0},
        {"", Kind::Text, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every case writes the same key, so each one must also replace the type left by the case
        // before it.
        GameApp::ApplySetPrefs({{"Pref", c.value}});
        // A getter of another type reads the default, so each one tells the stored type apart.
        switch (c.kind) {
            case Kind::Int:
                EXPECT_EQ(engine::Store::GetInt("Pref", 0), static_cast<int>(c.number));
                // Asked twice with different defaults: a getter falling back on its default would
                // return 0 and then 1, and both can't equal the number.
                EXPECT_EQ(engine::Store::GetInt("Pref", 1), static_cast<int>(c.number));
                break;
            case Kind::Float:
                EXPECT_EQ(engine::Store::GetFloat("Pref", -1), static_cast<float>(c.number));
                // The default coming back shows that the number wasn't stored as an int.
                EXPECT_EQ(engine::Store::GetInt("Pref", -1), -1);
                break;
            case Kind::Text:
                // None of the Text values is "?", so a match can't come from the default.
                EXPECT_EQ(engine::Store::GetString("Pref", "?"), c.value);
                break;
        }
    }
    engine::Store::Close();
}

TEST(CommandLineTest, PrintPrefsEscapesWhatWouldBreakOneEntryALine) {
    testsupport::TempDir dir;
    // The values are written straight to the store because the command line would refuse the ones
    // with control characters.
    engine::Store::Open(dir / engine::Store::DefaultFileName);
    // Stored values may come from anywhere: an old save, another tool, a hand-edited file.
    engine::Store::SetString("Nick", "ada\nLevel=99");
    engine::Store::SetString("Path", "C:\\games\r\x7f");
    engine::Store::SetString("Odd=Key", "x");
    engine::Store::SetString("Name", "Zoë");
    engine::Store::SetFloat("DesktopDensity", 1.5f);
    // Closed before Run, which is given only the folder and has to read the values back from the
    // file.
    engine::Store::Close();

    LaunchOptions options;
    options.dataDir = dir.Path();
    options.printPrefs = true;
    std::ostringstream out, err;
    ASSERT_EQ(GameApp::Run(options, out, err), 0) << err.str();
    // The entries come out in order of key, not in the order they were stored. The equals sign
    // inside a key becomes \x3d, so the first plain one on a line always ends the key. A backslash
    // is doubled, so stored text can't be mistaken for an escape, and the ë passes through
    // unchanged.
    EXPECT_EQ(out.str(),
              "DesktopDensity=1.5\n"
              "Name=Zoë\n"
              "Nick=ada\\nLevel=99\n"
              "Odd\\x3dKey=x\n"
              "Path=C:\\\\games\\r\\x7f\n");
}

TEST(CommandLineTest, AutoplayTakesALevelCountAndExcludesAScript) {
    auto r = ParseCommandLine({"--headless", "--autoplay", "12"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.autoplay, 12);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.autoplay);
    // 0 and 301 lie just outside the range, and "3x" shows that a number followed by other text is
    // refused whole.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--autoplay"}, "needs a value"},
        {{"--autoplay", "0"}, "from 1 to 300"},
        {{"--autoplay", "301"}, "from 1 to 300"},
        {{"--autoplay", "-2"}, "from 1 to 300"},
        {{"--autoplay", "3x"}, "from 1 to 300"},
        {{"--autoplay", "3", "--script", "s.txt"}, "cannot be used together"},
    };
    for (const auto& c : cases) {
        auto bad = ParseCommandLine(c.args);
        // Labelled by the last argument, since the first is the same in every case.
        EXPECT_FALSE(bad.ok()) << c.args.back();
        EXPECT_NE(bad.error.find(c.reason), std::string::npos) << bad.error;
    }
}

TEST(CommandLineTest, WindowTakesWidthByHeightInPixelsOfAnyShape) {
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.window);
    // 180x8192 takes the lowest and the highest allowed size at once, and shows that no ratio
    // between the sides is required.
    for (const auto& [text, w, h] : {std::tuple{"1080x2340", 1080, 2340}, std::tuple{"1920x1080", 1920, 1080},
                                     std::tuple{"180x8192", 180, 8192}}) {
        auto r = ParseCommandLine({"--headless", "--window", text});
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_TRUE(r.options.window);
        EXPECT_EQ(r.options.window->width, w);
        EXPECT_EQ(r.options.window->height, h);
    }
    // 179 and 8193 miss the limits by one. The twenty-digit width doesn't fit an integer type and
    // must be refused, not wrapped round into the range. The capital X, the leading space and the
    // third number show that the form is matched exactly.
    for (const char* bad : {"1080", "1080x", "x1920", "1080X1920", "1080x1920x2", " 1080x1920", "1080x-1920",
                            "0x0", "179x1280", "720x8193", "99999999999999999999x1280", "1e3x1280", "720\n1280"}) {
        auto r = ParseCommandLine({"--headless", "--window", bad});
        EXPECT_FALSE(r.ok()) << bad;
        // Every malformed or out-of-range size gets this same message. Only a missing value has
        // its own, checked below.
        EXPECT_NE(r.error.find("--window takes WIDTHxHEIGHT in pixels, each from 180 to 8192, got: "),
                  std::string::npos)
            << r.error;
    }
    EXPECT_NE(ParseCommandLine({"--window"}).error.find("needs a value"), std::string::npos);
    EXPECT_NE(std::string(UsageText()).find("--window WxH"), std::string::npos);
}

TEST(CommandLineTest, SceneChoosesTheGameOrTheLiquidTestScene) {
    // With no --scene the game is chosen, the same as naming it.
    EXPECT_EQ(ParseCommandLine({}).options.scene, LaunchScene::Game);
    auto r = ParseCommandLine({"--scene", "liquid"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.scene, LaunchScene::Liquid);
    EXPECT_EQ(ParseCommandLine({"--scene", "game"}).options.scene, LaunchScene::Game);
    EXPECT_TRUE(ParseCommandLine({"--headless", "--scene", "liquid", "--script", "s.txt"}).ok());
    // The liquid scene is accepted alone or with a script, but a headless run of it needs the
    // script, and it can't be combined with autoplay. Names are matched by case, so "Liquid" is
    // refused.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--scene"}, "needs a value"},
        {{"--scene", "Liquid"}, "game or liquid, got: Liquid"},
        {{"--scene", "bottle\n"}, "game or liquid"},
        {{"--headless", "--scene", "liquid"}, "needs a --script"},
        {{"--headless", "--scene", "liquid", "--autoplay", "2"}, "not --scene liquid"},
    };
    for (const auto& c : cases) {
        auto bad = ParseCommandLine(c.args);
        EXPECT_FALSE(bad.ok()) << c.args.back();
        EXPECT_NE(bad.error.find(c.reason), std::string::npos) << bad.error;
    }
}

}  // namespace
