// The command line: every option of this stage, and the bad lines that must be refused with a reason.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/Store.h"
#include "game/CommandLine.h"

namespace {

TEST(CommandLineTest, ParsesEveryOption) {
    auto r = ParseCommandLine({"--data-dir", "/tmp/x", "--headless", "--set-pref", "Level=12", "--set-pref",
                               "Name=a=b", "--print-prefs", "--seed", "42"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.dataDir->string(), "/tmp/x");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.printPrefs);
    ASSERT_EQ(r.options.setPrefs.size(), 2u);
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
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option"},        {{"--data-dir"}, "needs a value"},
        {{"--data-dir", ""}, "needs a folder"}, {{"--set-pref", "NoEquals"}, "KEY=VALUE"},
        {{"--set-pref", "=5"}, "KEY=VALUE"},    {{"--seed", "-3"}, "non-negative"},
        {{"--seed", "12abc"}, "non-negative"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << c.args[0];
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(CommandLineTest, SetPrefStoresIntegersAsIntegersAndTheRestAsText) {
    GameApp::ApplySetPrefs(
        {{"A", "12"}, {"B", "-7"}, {"C", "1.5"}, {"D", "12x"}, {"E", ""}, {"F", "99999999999"}});
    EXPECT_EQ(engine::Store::GetInt("A", 0), 12);
    EXPECT_EQ(engine::Store::GetInt("B", 0), -7);
    EXPECT_EQ(engine::Store::GetString("C", ""), "1.5");
    EXPECT_EQ(engine::Store::GetString("D", ""), "12x");
    EXPECT_TRUE(engine::Store::HasKey("E"));
    EXPECT_EQ(engine::Store::GetString("F", ""), "99999999999") << "too big for an int: kept as text";
}

TEST(CommandLineTest, AutoplayTakesALevelCountAndExcludesAScript) {
    auto r = ParseCommandLine({"--headless", "--autoplay", "12"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.autoplay, 12);
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.autoplay);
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
        EXPECT_FALSE(bad.ok()) << c.args.back();
        EXPECT_NE(bad.error.find(c.reason), std::string::npos) << bad.error;
    }
}

}  // namespace
