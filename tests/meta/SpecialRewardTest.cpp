// The timed free gift on a small fixture of its own: its button and texts, a wall clock the test sets,
// and stored settings in memory. The clock is moved by hand and the frames stepped, never slept.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/ToggleActive.h"
#include "meta/SpecialReward.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr std::int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute;
// 2026-12-25T20:35:19Z.
constexpr std::int64_t Christmas = 1798230919LL * Second;

class SpecialRewardTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        now = Christmas;
        SpecialReward::SetClock([this] { return now; });
    }
    void TearDown() override {
        SpecialReward::SetClock(nullptr);
        EngineTest::TearDown();
    }

    // The gift's block as the shop has it, made after the store holds what the test wants.
    SpecialReward* Make() {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Gift");
        auto text = [go](const char* name) {
            auto* child = engine::GameObject::CreateWith<engine::RectTransform>(name, go);
            return child->AddComponent<engine::Text>();
        };
        readyLook = engine::GameObject::CreateWith<engine::RectTransform>("ReadyLook", go);
        auto* button = go->AddComponent<engine::Button>();
        auto* toggle = go->AddComponent<OrvaneKit::ToggleActive>();
        toggle->actives = {readyLook};
        auto* gift = go->AddComponent<SpecialReward>();
        gift->RewardBtn = button;
        gift->RewardPointText = text("Point");
        gift->RewardWaitTimeText = text("Wait");
        gift->CanFreeGain = toggle;
        gift->SetEnabled(false);  // fields first, then the life cycle, as a template is built
        gift->SetEnabled(true);
        Frames(1);
        return gift;
    }
    static std::string Shown(SpecialReward* g) { return g->RewardWaitTimeText->text; }
    static std::string Stored() { return engine::Store::GetString(SpecialReward::SpecialRewardTime_key, ""); }

    std::int64_t now = 0;
    engine::GameObject* readyLook = nullptr;
};

TEST_F(SpecialRewardTest, StartTimeIsWrittenAsIsoUtcAndReadBackToTheSecond) {
    EXPECT_EQ(SpecialReward::FormatStartTime(Christmas), "2026-12-25T20:35:19Z");
    EXPECT_EQ(SpecialReward::FormatStartTime(Christmas + 999), "2026-12-25T20:35:19Z");
    EXPECT_EQ(SpecialReward::ParseStartTime("2026-12-25T20:35:19Z"), Christmas);
    // A leap day and the turn of a year survive the round trip.
    for (const char* text : {"2028-02-29T00:00:00Z", "2026-12-31T23:59:59Z", "1970-01-01T00:00:00Z"})
        EXPECT_EQ(SpecialReward::FormatStartTime(*SpecialReward::ParseStartTime(text)), text) << text;
}

TEST_F(SpecialRewardTest, GiftIsReadyAtSixHoursAndCountsDownBeforeThem) {
    struct Case {
        const char* name;
        std::int64_t sinceStart;
        bool ready;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"just taken", 16, false, "05:59:59"},
        {"5 h 59 min", 5 * Hour + 59 * Minute, false, "00:01:00"},
        {"a moment short of 6 h", 6 * Hour - 1, false, "00:00:00"},
        {"6 h", 6 * Hour, true, "Free"},
        {"a day", 24 * Hour, true, "Free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Store::SetString(SpecialReward::SpecialRewardTime_key,
                                 SpecialReward::FormatStartTime(Christmas));
        now = Christmas + c.sinceStart;
        SpecialReward* gift = Make();
        EXPECT_EQ(gift->CanGain(), c.ready);
        EXPECT_EQ(gift->RewardBtn->interactable, c.ready);
        EXPECT_EQ(readyLook->ActiveSelf(), c.ready);
        EXPECT_EQ(Shown(gift), c.text);
        engine::Object::Destroy(gift->gameObject());
        Frames(1);
    }
}

TEST_F(SpecialRewardTest, CountdownFollowsTheClockFrameByFrameAndTurnsFree) {
    engine::Store::SetString(SpecialReward::SpecialRewardTime_key, SpecialReward::FormatStartTime(Christmas));
    now = Christmas + 6 * Hour - 2 * Second;
    SpecialReward* gift = Make();
    EXPECT_EQ(Shown(gift), "00:00:02");
    now += Second;
    Frames(1);
    EXPECT_EQ(Shown(gift), "00:00:01");
    now += Second;
    Frames(1);
    EXPECT_EQ(Shown(gift), "Free");
    EXPECT_TRUE(gift->RewardBtn->interactable);
}

TEST_F(SpecialRewardTest, FirstFourGiftsPayFiftyThenEightyAndEachRestartsTheWait) {
    SpecialReward* gift = Make();  // a fresh install: ready at once
    ASSERT_TRUE(gift->CanGain());
    EXPECT_EQ(Shown(gift), "Free");
    std::vector<int> paid, shownAfter;
    for (int i = 0; i < 5; ++i) {
        paid.push_back(SpecialReward::SpecialRewardPoint());
        Messenger::Broadcast(MsgType::GainSpecialReward);  // the shop has just paid
        shownAfter.push_back(std::stoi(gift->RewardPointText->text));
        EXPECT_EQ(Stored(), SpecialReward::FormatStartTime(now));
        now += 16;
        Frames(1);
        EXPECT_EQ(Shown(gift), "05:59:59");
        EXPECT_FALSE(gift->RewardBtn->interactable);
        now += 6 * Hour;
        Frames(1);
    }
    EXPECT_EQ(paid, (std::vector<int>{50, 50, 50, 50, 80}));
    // The amount on the button changes right after the fourth gift.
    EXPECT_EQ(shownAfter, (std::vector<int>{50, 50, 50, 80, 80}));
    EXPECT_EQ(SpecialReward::GainSpecialRewardCount(), 5);
}

TEST_F(SpecialRewardTest, UnreadableStartTimeCountsAsAbsentWithOneLogLine) {
    for (const char* text : {"garbage", "12/25/2026 20:35:19", "Fri Dec 25 20:35:19 2026",
                             "2026-02-30T10:00:00Z", "2026-12-25 20:35:19", ""}) {
        SCOPED_TRACE(text);
        engine::Store::SetString(SpecialReward::SpecialRewardTime_key, text);
        engine::LogCapture log;
        SpecialReward* gift = Make();
        EXPECT_TRUE(gift->CanGain());
        EXPECT_EQ(Shown(gift), "Free");
        EXPECT_EQ(log.Count("special reward: unreadable start time"), 1);
        engine::Object::Destroy(gift->gameObject());
        Frames(1);
    }
}

TEST_F(SpecialRewardTest, StartTimeInTheFutureIsTakenAsNowAndStoredSo) {
    // A clock set back a year, or a hand-edited value: the gift waits one period, not until then.
    engine::Store::SetString(SpecialReward::SpecialRewardTime_key, "2027-12-25T20:35:19Z");
    SpecialReward* gift = Make();
    EXPECT_FALSE(gift->CanGain());
    EXPECT_EQ(Shown(gift), "06:00:00");
    EXPECT_EQ(Stored(), "2026-12-25T20:35:19Z");
    now += 6 * Hour;
    Frames(1);
    EXPECT_TRUE(gift->CanGain());
}

}  // namespace
