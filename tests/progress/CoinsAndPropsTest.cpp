// Coins and props: the buy-a-skin alert crossing, refused spending that sends nothing, prop stocks that
// only their own prop touches, and the extra bottle granted once per level set-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Store.h"
#include "progress/GamePoint.h"
#include "progress/PropsData.h"
#include "tests/progress/ProgressFixture.h"

namespace {

using testsupport::ProgressTest;
using Messages = std::vector<std::string>;

// The alert needs a balance below 500 before the gain and at least 500 after it. Being at 500
// already is not a crossing, so neither 500 + 100 nor 500 + 0 raises it.
TEST_F(ProgressTest, GainRaisesTheAlertOnlyWhenTheBalanceCrosses500FromBelow) {
    const struct {
        const char* name;
        int start;
        std::vector<int> gains;
        std::vector<bool> alertAfterEach;
    } cases[] = {
        {"450 + 100 crosses", 450, {100}, {true}},
        {"500 was not below", 500, {100}, {false}},
        {"one short, then exactly 500", 0, {499, 1}, {false, true}},
        // 450 + 50 lands on 500 from below: the rule raises the alert on that second gain.
        {"400 + 50 + 50", 400, {50, 50}, {false, true}},
        {"zero gain at 500", 500, {0}, {false}},
    };
    for (const auto& c : cases) {
        // Drops the balance and the alert left by the previous row. Without this the second row
        // would find the alert the first one raised and fail.
        engine::Store::Close();
        messages.clear();
        // Setting the balance directly is not a gain: it sends no message and raises no alert,
        // even at 500.
        GamePoint::Point(c.start);
        Messages expected;
        int balance = c.start;
        for (std::size_t i = 0; i < c.gains.size(); ++i) {
            GamePoint::Gain(c.gains[i]);
            balance += c.gains[i];
            // Checked after every gain to pin down which one crosses: 0 + 499 = 499 stays quiet,
            // and 499 + 1 = 500 raises it.
            EXPECT_EQ(GamePoint::NeedAlertBuyBottle(), c.alertAfterEach[i]) << c.name << " gain " << i;
            // Every accepted gain is announced with its own amount, not the new balance, and a
            // gain of zero is announced too.
            expected.push_back("PointGain " + std::to_string(c.gains[i]));
        }
        EXPECT_EQ(GamePoint::Point(), balance) << c.name;
        EXPECT_EQ(messages, expected) << c.name;
    }
}

TEST_F(ProgressTest, AClearedAlertStaysClearedWhileTheBalanceStaysAbove500) {
    GamePoint::Point(450);
    GamePoint::Gain(100);
    GamePoint::NeedAlertBuyBottle(false);  // the home screen has shown it
    // From 550 to 650 there is no crossing, so the cleared alert must not come back.
    GamePoint::Gain(100);
    EXPECT_FALSE(GamePoint::NeedAlertBuyBottle());
    ASSERT_TRUE(GamePoint::Consume(300));  // 350: below again
    // 350 + 200 = 550 crosses from below once more, so the alert can be raised again after the
    // balance has dropped.
    GamePoint::Gain(200);
    EXPECT_TRUE(GamePoint::NeedAlertBuyBottle());
}

// A spend succeeds when it is not negative and the balance covers it. Spending the exact balance
// is allowed, and a spend of zero succeeds and is announced.
TEST_F(ProgressTest, ConsumeRefusesWhatTheBalanceCannotPayAndSendsNothing) {
    const struct {
        int balance;
        int spend;
        bool paid;
        int after;
    } cases[] = {
        {299, 300, false, 299}, {300, 300, true, 0}, {1000, 100, true, 900},
        {50, -10, false, 50},   {0, 0, true, 0},
    };
    for (const auto& c : cases) {
        messages.clear();
        GamePoint::Point(c.balance);
        // This check alone does not promise that Consume will succeed: with 50 coins and a spend
        // of -10 it says yes, yet Consume refuses. Callers must look at the result of Consume.
        EXPECT_EQ(GamePoint::PointEnough(c.spend), c.balance >= c.spend) << c.balance << " " << c.spend;
        EXPECT_EQ(GamePoint::Consume(c.spend), c.paid) << c.balance << " " << c.spend;
        EXPECT_EQ(GamePoint::Point(), c.after) << c.balance << " " << c.spend;
        EXPECT_EQ(messages, c.paid ? Messages{"PointConsume " + std::to_string(c.spend)} : Messages{})
            << c.balance << " " << c.spend;
    }
}

TEST_F(ProgressTest, NegativeGainIsRefusedWithALogLine) {
    GamePoint::Point(100);
    engine::LogCapture log;
    // Were it accepted, the balance would fall to 60 through a call meant only to raise it. The
    // refusal leaves the balance alone and sends no message, so the log line is its only trace.
    GamePoint::Gain(-40);
    EXPECT_EQ(GamePoint::Point(), 100);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(log.Contains("negative")) << log.Text();
}

// The extra bottle has no stock, only the allowance for the current level. Gaining it changes
// nothing, and using it takes one even when the count says 5. The other two use the count: 4 + 5 =
// 9 undo, 4 - 3 = 1 shuffle.
TEST_F(ProgressTest, EachPropChangeTouchesOnlyItsOwnStockAndConsumeAnnouncesIt) {
    const struct {
        const char* name;
        bool consume;  // else gain
        PropType prop;
        int count;
        int retract, shuffle, allowance;  // after, starting from 4, 4 and 1
    } cases[] = {
        {"gain undo", false, PropType::Retract, 5, 9, 4, 1},
        {"gain shuffle", false, PropType::Shuffle, 2, 4, 6, 1},
        {"gain extra bottle: no stock", false, PropType::AddBottle, 3, 4, 4, 1},
        {"use undo", true, PropType::Retract, 1, 3, 4, 1},
        {"use shuffle", true, PropType::Shuffle, 3, 4, 1, 1},
        {"use extra bottle: one, whatever the count", true, PropType::AddBottle, 5, 4, 4, 0},
    };
    for (const auto& c : cases) {
        messages.clear();
        PropsData::RetractCount(4);
        PropsData::ShuffleCount(4);
        // Puts the allowance back to one for every row, whatever the previous row used up.
        PropsData::InitAndBottleLimit();
        if (c.consume)
            PropsData::Consume(c.prop, c.count);
        else
            PropsData::Gain(c.prop, c.count);
        EXPECT_EQ(PropsData::RetractCount(), c.retract) << c.name;
        EXPECT_EQ(PropsData::ShuffleCount(), c.shuffle) << c.name;
        EXPECT_EQ(PropsData::CanUseAddBottleCount, c.allowance) << c.name;
        // The message carries the number of the prop type, not the count used. Gains send nothing.
        const Messages sent = {"ConsumeProp " + std::to_string(static_cast<int>(c.prop))};
        EXPECT_EQ(messages, c.consume ? sent : Messages{}) << c.name;
    }
}

TEST_F(ProgressTest, UsingMoreThanIsHeldLeavesNoneNotANegativeStock) {
    PropsData::RetractCount(1);
    engine::LogCapture log;
    PropsData::Consume(PropType::Retract, 3);
    // 1 - 3 would be -2; the stock stops at 0 and the shortage goes to the log.
    EXPECT_EQ(PropsData::RetractCount(), 0);
    EXPECT_FALSE(PropsData::CanRetract());
    // The fallback of -1 shows that a zero was really stored; a missing key would give -1.
    EXPECT_EQ(engine::Store::GetInt("Prop_RetractCount", -1), 0);
    EXPECT_TRUE(log.Contains("Prop_RetractCount")) << log.Text();
    EXPECT_EQ(messages, Messages{"ConsumeProp 0"});  // the action did happen
}

TEST_F(ProgressTest, TheExtraBottleIsAllowedOncePerLevelAndAgainAfterARestart) {
    EXPECT_FALSE(PropsData::CanAddBottle());  // nothing before the first level set-up
    PropsData::InitAndBottleLimit();
    EXPECT_TRUE(PropsData::CanAddBottle());
    PropsData::Consume(PropType::AddBottle, 1);
    EXPECT_FALSE(PropsData::CanAddBottle());
    PropsData::Consume(PropType::AddBottle, 1);  // a caller that skipped the check
    // The allowance stops at 0. If it went to -1, the count would no longer be a plain "used up".
    EXPECT_EQ(PropsData::CanUseAddBottleCount, 0);

    PropsData::InitAndBottleLimit();  // restart of the same level
    EXPECT_TRUE(PropsData::CanAddBottle());
    PropsData::Consume(PropType::AddBottle, 1);
    PropsData::InitAndBottleLimit();  // the next level
    // Level set-up assigns the allowance instead of adding to it. If it added, one bottle would
    // remain after the single use below and the last check would fail.
    PropsData::InitAndBottleLimit();  // set up twice: still one bottle, not two
    PropsData::Consume(PropType::AddBottle, 1);
    EXPECT_FALSE(PropsData::CanAddBottle());
}

// The first half reads a store without entries, where every balance is 0 and every flag is off.
// The second half changes values through the game's own calls and checks the raw keys, which
// existing installs rely on.
TEST_F(ProgressTest, StockAndFlagsLiveUnderTheirKeysWithFreshInstallDefaults) {
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_FALSE(GamePoint::NeedAlertBuyBottle());
    EXPECT_FALSE(PropsData::CanRetract());
    EXPECT_FALSE(PropsData::CanShuffle());
    EXPECT_FALSE(PropsData::RetractUnlock());
    EXPECT_FALSE(PropsData::ShuffleUnlock());

    // Going from 0 to 600 crosses 500, so this one call writes the balance and also the alert flag
    // expected below.
    GamePoint::Gain(600);
    PropsData::Gain(PropType::Retract, 5);
    PropsData::Gain(PropType::Shuffle, 2);
    PropsData::RetractUnlock(true);
    PropsData::ShuffleUnlock(true);
    // The whole store is compared, so a renamed or additional key fails. The extra bottle
    // allowance has no entry because it is not saved.
    EXPECT_EQ(engine::Store::Entries(), (std::vector<std::pair<std::string, std::string>>{
                                            {"GamePoint", "600"},
                                            {"NeedAlertBuyBottle", "1"},
                                            {"Prop_RetractCount", "5"},
                                            {"Prop_ShuffleCount", "2"},
                                            {"RetractUnlock", "1"},
                                            {"ShuffleUnlock", "1"},
                                        }));
}

TEST_F(ProgressTest, DamagedStoredBalancesReadAsNothingAndAreLeftAsTheyAre) {
    // The damaged values are written straight to the store, past the classes that would normally
    // guard them.
    engine::Store::SetInt("GamePoint", -50);
    engine::Store::SetInt("Prop_ShuffleCount", -2);
    engine::LogCapture log;
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_FALSE(GamePoint::Consume(1));
    EXPECT_FALSE(PropsData::CanShuffle());
    EXPECT_TRUE(log.Contains("negative")) << log.Text();
    // Neither reading nor the refused spend writes anything back, so the damaged value is still
    // there.
    EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), -50);
    GamePoint::Gain(30);  // the first real change replaces it
    // The gain starts from the 0 that was read, not from the stored -50, so the result is 30 and
    // not -20.
    EXPECT_EQ(GamePoint::Point(), 30);
}

}  // namespace
