// A scripted run through the executable writes the analytics a player's session produces to
// analytics.jsonl in its data folder, and a run without the host writes none.
#include <array>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace {

int RunGame(const std::string& args, std::string& out) {
    const std::string cmd = std::string(GLASSWORKS_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class AnalyticsRunTest : public ::testing::Test {
protected:
    // The first run goes into level 1, where the teacher says hello and asks boy or girl (two taps on
    // the speech box, the boy, confirm, and a tap to close the lesson); later runs open the home
    // screen, whose Play button leads into the level under the screen transition.
    static constexpr const char* FirstRun = "frames 200\nwait 1.5\ntap 460 400\nwait 1\ntap 460 400\nframes 40\ntap 208 670\nframes 5\ntap 360 325\nwait 1.5\ntap 460 400\nwait 1\n";
    static constexpr const char* LaterRun = "frames 200\ntap 360 425\nwait 3\n";

    // Past the loading bars and the opening, level 1's answer (bottle 0 onto bottle 2, once the
    // lesson's sentence about the second tap has been typed), the results
    // screen's next level button once it shows, and long enough for the next level to be laid out.
    int SolveLevelOne(const std::string& extra, std::string& out, const char* opening = FirstRun) {
        testsupport::WriteFile(dir / "solve.txt", std::string(opening) +
                                                      "tap-bottle 0\nwait 1.2\ntap-bottle 2\nwait 10\n"
                                                      "tap 440 295\nwait 3\n");
        return RunGame("--headless --no-render --seed 3 --set-pref Level=1 --data-dir '" +
                           dir.Path().string() + "' --script '" + (dir / "solve.txt").string() + "' " + extra,
                       out);
    }
    std::vector<std::vector<std::string>> Lines() const {
        std::vector<std::vector<std::string>> triples;
        std::istringstream in(testsupport::ReadFile(dir / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            EXPECT_TRUE(j["time"].is_string());
            triples.push_back({j["title"], j["parameter"], j["value"]});
        }
        return triples;
    }
    testsupport::TempDir dir;
};

TEST_F(AnalyticsRunTest, APlayedLevelWritesTheSessionsEvents) {
    std::string out;
    ASSERT_EQ(SolveLevelOne("", out), 0) << out;
    const std::vector<std::vector<std::string>> first = {
        {"Phone", "Quality", "High"},         {"Decor", "Bottle", "Classic Flask"},
        {"Decor", "Theme", "Classroom Desk"}, {"Level(1-30)", "Start", "1"},
        {"Level(1-30)", "Win", "1"},          {"Ads", "Ads_Coins", "Appear"},
        {"Ads", "Ads_ExtraBottle", "Appear"}, {"Level(1-30)", "Start", "2"},
    };
    EXPECT_EQ(Lines(), first) << out;

    // A second session: the quality and the unchanged decor are not reported again.
    out.clear();
    ASSERT_EQ(SolveLevelOne("", out, LaterRun), 0) << out;
    auto all = Lines();
    ASSERT_EQ(all.size(), first.size() + 5) << out;
    EXPECT_EQ(std::vector(all.begin() + first.size(), all.end()),
              (std::vector<std::vector<std::string>>{{"Level(1-30)", "Start", "1"},
                                                     {"Level(1-30)", "Win", "1"},
                                                     {"Ads", "Ads_Coins", "Appear"},
                                                     {"Ads", "Ads_ExtraBottle", "Appear"},
                                                     {"Level(1-30)", "Start", "2"}}));
}

TEST_F(AnalyticsRunTest, WithoutTheHostNothingIsWritten) {
    std::string out;
    ASSERT_EQ(SolveLevelOne("--no-host", out), 0) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
}

}  // namespace
