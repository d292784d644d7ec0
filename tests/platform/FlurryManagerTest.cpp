// Analytics: level title groups, the triple each named event sends, and decor reported once per change
// even across restarts.
#include <functional>

#include <gtest/gtest.h>

#include "engine/Store.h"
#include "kit/DataManager.h"
#include "platform/FlurryManager.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::PlatformTest;
using Triple = std::vector<std::string>;

// The rows sit on both sides of each boundary, 30 against 31 and 99 against 100. The outer groups
// are open-ended: -5 still counts as the first group and 9999 as the last.
TEST_F(PlatformTest, LevelTitlesFallInTheirGroups) {
    const struct {
        int level;
        const char* title;
    } cases[] = {
        {-5, "Level(1-30)"},  {1, "Level(1-30)"},     {30, "Level(1-30)"},    {31, "Level(31-99)"},
        {99, "Level(31-99)"}, {100, "Level(100-300"}, {300, "Level(100-300"}, {9999, "Level(100-300"},
    };
    UseRecordingHost();
    for (const auto& c : cases) {
        calls.clear();
        FlurryManager::LevelWin(c.level);
        // The whole list is compared, so a second event for one win fails as surely as a missing
        // one. The level travels as text, -5 as "-5".
        EXPECT_EQ(Analytics(), (std::vector<Triple>{{c.title, "Win", std::to_string(c.level)}})) << c.level;
    }
}

// The table holds callables rather than results, because nothing may be sent until the recording
// host is installed. Each one runs in the loop against an emptied call list.
TEST_F(PlatformTest, EveryNamedEventSendsItsTriple) {
    const struct {
        std::function<void()> call;
        Triple sent;
    } cases[] = {
        {[] { FlurryManager::LevelStart(31); }, {"Level(31-99)", "Start", "31"}},
        {[] { FlurryManager::LevelRestart(7); }, {"Level(1-30)", "Restart", "7"}},
        {[] { FlurryManager::ShowInterstitial(); }, {"Ads", "Ads_Interstitial", "Show"}},
        {[] { FlurryManager::VideoAppear(Event_Ads::Ads_Coins); }, {"Ads", "Ads_Coins", "Appear"}},
        {[] { FlurryManager::VideoPlay(Event_Ads::Ads_Shop); }, {"Ads", "Ads_Shop", "Play"}},
        {[] { FlurryManager::VideoSuccess(Event_Ads::Ads_Withdraw); }, {"Ads", "Ads_Withdraw", "Success"}},
        {[] { FlurryManager::BottleUnlock(); }, {"Shop", "Bottle", "Unlock"}},
        {[] { FlurryManager::BuyPropRetract_Shop(); }, {"Shop", "Props", "Withdraw"}},
        {[] { FlurryManager::BuyPropShuffle_Shop(); }, {"Shop", "Props", "Swap"}},
        {[] { FlurryManager::FreeGainMoney(); }, {"Shop", "Coins", "FreeGain"}},
        {[] { FlurryManager::BuyRetract_PropPop(); }, {"Props", "PropsBuy", "Withdraw"}},
        {[] { FlurryManager::BuyShuffle_PropPop(); }, {"Props", "PropsBuy", "Swap"}},
        {[] { FlurryManager::UseRetract(); }, {"Props", "PropsUse", "Withdraw"}},
        {[] { FlurryManager::UseShuffle(); }, {"Props", "PropsUse", "Swap"}},
        {[] { FlurryManager::PhoneQuality(Quality::Medium); }, {"Phone", "Quality", "Medium"}},
    };
    UseRecordingHost();
    for (const auto& c : cases) {
        calls.clear();
        c.call();
        // Titles repeat between rows, so the failure text adds the value to tell them apart.
        EXPECT_EQ(Analytics(), (std::vector<Triple>{c.sent})) << c.sent[0] << " " << c.sent[2];
    }
}

// A report is compared with the last one sent, not with every one ever sent: going back to an
// earlier bottle is a change again.
TEST_F(PlatformTest, DecorIsReportedOncePerChangeAcrossRestarts) {
    testsupport::TempDir dir;
    const auto file = dir / "settings.db";
    DataManager::ResetForTests();
    const std::string skin2 = DataManager::BottleData().GetBottleName(2);
    const std::string skin3 = DataManager::BottleData().GetBottleName(3);
    const std::string theme0 = DataManager::ThemeData().GetThemeName(0);
    // With an empty name, or the same name for both bottles, the triples expected at the end could
    // not tell a change from a repeat.
    ASSERT_FALSE(skin2.empty());
    ASSERT_NE(skin2, skin3);
    UseRecordingHost();

    // Each "run" opens the stored settings afresh, as a restarted game does.
    const int games[][2] = {{2, 0}, {2, 0}, {3, 0}, {2, 0}};
    for (const auto& g : games) {
        // Opening and closing the same file around each run means that what was last reported has
        // to come back from the stored settings.
        engine::Store::Open(file);
        FlurryManager::UseBottle(g[0]);
        FlurryManager::UseTheme(g[1]);
        engine::Store::Close();
    }
    // The calls are never cleared, so this covers all four runs. The first sends bottle 2 and
    // theme 0, the second nothing, the third only bottle 3, the fourth only bottle 2 again: four
    // triples out of eight calls.
    EXPECT_EQ(Analytics(), (std::vector<Triple>{{"Decor", "Bottle", skin2},
                                                {"Decor", "Theme", theme0},
                                                {"Decor", "Bottle", skin3},
                                                {"Decor", "Bottle", skin2}}));
}

}  // namespace
