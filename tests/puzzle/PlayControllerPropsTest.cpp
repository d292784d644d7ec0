// The props on a headless table: undo with its flight, shuffle, the extra bottle, and their keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/RetractFX.h"
#include "tests/support/PlayHarness.h"

using testsupport::CountSounds;
using testsupport::LightVibrations;
using testsupport::Pack;

// Plays undo, shuffle and the extra bottle on a table held by the harness h, calling the play
// controller directly and making ordinary moves by tapping. A successful call only starts its
// animation in most cases, so tests check the state right after it, then step frames with Settle,
// Frames or StepUntil and compare States with the expected packed layers. Undo is watched from a
// second side too: its RetractOP message lands in retracted, which starts empty because gtest
// builds a new fixture object for each test. In Pack lists the last number is the top layer, the
// one that pours first.
class PlayControllerPropsTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        Messenger::AddListener(MsgType::RetractOP,
                               Callback<PlayerOperator>::Bind(this, &PlayControllerPropsTest::OnRetract));
    }
    void TearDown() override {
        // The binding holds a pointer to this fixture, so it has to go before gtest destroys the
        // object; otherwise a later RetractOP would call into freed memory. A fresh Bind of the
        // same object and method identifies the listener.
        Messenger::RemoveListener(MsgType::RetractOP,
                                  Callback<PlayerOperator>::Bind(this, &PlayControllerPropsTest::OnRetract));
        PlayFixture::TearDown();
    }
    void OnRetract(const PlayerOperator& op) { retracted.push_back(op); }

    // The first tap lifts and the second starts the pour. The water is still under way on return,
    // so tests that need the result call Settle.
    void Pour(int from, int to) {
        h->TapBottle(from);
        h->TapBottle(to);
    }
    Bottle* B(int i) const { return h->bottle(i); }
    PlayController* Play() const { return h->play; }

    std::vector<PlayerOperator> retracted;
};

// ---- undo ----

TEST_F(PlayControllerPropsTest, UndoOfAPourThatCorkedABottleWithdrawsTheCork) {
    // Colour 2 leaves bottle 0 and makes bottle 1 four of a kind. Bottles 0 and 2 then hold colour
    // 1 apart from each other, so the table itself is not solved.
    const std::vector<int> start{Pack({1, 2}), Pack({2, 2, 2}), Pack({1, 1, 1})};
    h->LoadTable(start);
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    // The cork comes a delay after the bottle is full; the extra 0.1 s steps past that moment.
    h->Seconds(B(1)->PlugDelayTime + 0.1f);
    ASSERT_TRUE(B(1)->Finish());
    ASSERT_NE(B(1)->ShownPlug(), nullptr);

    ASSERT_TRUE(Play()->Retract());
    EXPECT_TRUE(Play()->BanOperation);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), start);
    EXPECT_FALSE(B(1)->Finish());
    EXPECT_EQ(B(1)->ShownPlug(), nullptr);
    // Undo removes the record it takes back and adds none of its own, so it cannot be undone in
    // turn.
    EXPECT_EQ(h->history->OpCount(), 0);
    ASSERT_EQ(retracted.size(), 1u);
    EXPECT_EQ(retracted[0], (PlayerOperator{PlayerOperator::OperatorType::TransferWater, 0, 1, 1}));
    // The loop sound of the flight is stopped, and the effect is gone.
    EXPECT_EQ(CountSounds(SoundType::Retract_ButterFly, AudioManager::Request::Kind::Loop), 1);
    EXPECT_EQ(CountSounds(SoundType::Retract_ButterFly, AudioManager::Request::Kind::Stop), 1);
    EXPECT_EQ(Play()->backInSoundAudio, nullptr);
    EXPECT_FALSE(Play()->backInFx);
}

TEST_F(PlayControllerPropsTest, DuringTheFlightTheWaterIsInNeitherBottleAndTapsAreBanned) {
    h->LoadTable({Pack({1, 2}), Pack({2}), Pack({3})});
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    ASSERT_TRUE(Play()->Retract());
    // Twenty frames stop in mid-flight: the pour had made bottle 1 {2, 2}, it has already given
    // one layer back, and bottle 0 still shows {1}.
    h->Frames(20);
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1}), Pack({2}), Pack({3})}));
    EXPECT_TRUE(Play()->BanOperation);
    // Bottle 2 holds water and would lift on a normal tap, so only the ban explains the missing
    // selection.
    h->TapBottle(2);
    EXPECT_FALSE(Play()->HasBottleSelect);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1, 2}), Pack({2}), Pack({3})}));
}

TEST_F(PlayControllerPropsTest, TwoUndosTakeBackTheTwoNewestMovesNewestFirst) {
    // The two pours share no bottle: colour 2 goes from 0 to 2, then colour 1 from 1 to 3. The
    // order of undo therefore shows in OpA, first 1 and then 0.
    h->LoadTable({Pack({1, 2}), Pack({3, 1}), 0, 0});
    Pour(0, 2);
    ASSERT_TRUE(h->Settle());
    const std::vector<int> afterFirst = h->States();
    Pour(1, 3);
    ASSERT_TRUE(h->Settle());

    ASSERT_TRUE(Play()->Retract());
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), afterFirst);
    ASSERT_TRUE(Play()->Retract());
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1, 2}), Pack({3, 1}), 0, 0}));
    ASSERT_EQ(retracted.size(), 2u);
    EXPECT_EQ(retracted[0].OpA, 1);
    EXPECT_EQ(retracted[1].OpA, 0);
}

TEST_F(PlayControllerPropsTest, UndoRefusesAnEmptyHistoryAloudAndAPourInFlightSilently) {
    engine::LogCapture log;
    h->LoadTable({Pack({1, 2}), 0});
    EXPECT_FALSE(Play()->Retract());
    EXPECT_TRUE(log.Contains("There is no more steps to reverse!"));
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    EXPECT_EQ(LightVibrations(), 1);

    Pour(0, 1);
    EXPECT_FALSE(Play()->Retract());
    // The move is recorded when the pour starts, so this refusal comes from the pour in flight and
    // not from an empty history, and the record survives it.
    EXPECT_EQ(h->history->OpCount(), 1);
    // Still the one sound from the first refusal.
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    EXPECT_FALSE(Play()->BanOperation);
}

TEST_F(PlayControllerPropsTest, UndoWhileTheReceiverIsLiftedPutsItDownAndForgetsTheSelection) {
    h->LoadTable({Pack({1, 2}), Pack({3, 2}), 0});
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    h->TapBottle(1);
    ASSERT_EQ(B(1)->State, BottleState::Activity);
    ASSERT_TRUE(Play()->Retract());
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1, 2}), Pack({3, 2}), 0}));
    EXPECT_EQ(B(1)->Position(), B(1)->OriginPos);
    // A bottle back on the table is not still lifted: the next tap lifts, it does not pour.
    EXPECT_FALSE(Play()->HasBottleSelect);
    // Both tops are colour 2 again, so a stale selection of bottle 1 would turn this tap into a
    // legal pour from 1 to 0 and leave OpCount at 1.
    h->TapBottle(0);
    EXPECT_EQ(B(0)->State, BottleState::Activity);
    EXPECT_EQ(h->history->OpCount(), 0);
}

TEST_F(PlayControllerPropsTest, ANewLevelDuringTheUndoFlightStopsItsLoopSound) {
    h->LoadTable({Pack({1, 2}), 0});
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    ASSERT_TRUE(Play()->Retract());
    // The loop's voice is not assumed to exist as soon as Retract returns; loading before it
    // starts would leave nothing to stop.
    ASSERT_TRUE(h->StepUntil([&] { return Play()->backInSoundAudio != nullptr; }));
    h->LoadTable({Pack({3}), 0});
    EXPECT_EQ(Play()->backInSoundAudio, nullptr);
    EXPECT_EQ(CountSounds(SoundType::Retract_ButterFly, AudioManager::Request::Kind::Stop), 1);
    // Time enough for a leftover flight to show itself by dropping water on the new table or by
    // holding the ban.
    h->Seconds(2);
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({3}), 0}));
    EXPECT_FALSE(Play()->BanOperation);
    // An undo cut short by a new level is never announced.
    EXPECT_TRUE(retracted.empty());
}

// ---- shuffle ----

TEST_F(PlayControllerPropsTest, UndoOfAShuffleRestoresTheExactLayersAtOnce) {
    const int before = Pack({1, 2, 3, 4});
    h->LoadTable({before, 0});
    h->TapBottle(0);
    ASSERT_TRUE(Play()->Shuffle());
    // The last field holds the whole packed bottle from before the shuffle, where a pour keeps its
    // layer count. Undo can write that value back without knowing how the layers were mixed.
    EXPECT_EQ(h->history->Top(), (PlayerOperator{PlayerOperator::OperatorType::ShuffleWater, 0, 0, before}));
    ASSERT_TRUE(h->StepUntil([&] { return !Play()->BanOperation; }));
    EXPECT_NE(B(0)->GetWaterState(), before);
    EXPECT_EQ(B(0)->State, BottleState::Activity);  // still lifted and selected
    EXPECT_TRUE(Play()->HasBottleSelect);

    ASSERT_TRUE(Play()->Retract());
    EXPECT_EQ(B(0)->GetWaterState(), before);  // no flight for a shuffle
    // No frame has run since Retract, so the message is sent within the call.
    EXPECT_EQ(retracted.size(), 1u);
    EXPECT_EQ(h->history->OpCount(), 0);
}

struct ShuffleRefusal {
    const char* name;
    std::vector<int> table;
    bool lift;  // lift bottle 0 first
    // gtest finds this by argument lookup and prints the case name on failure instead of the raw
    // bytes of the struct.
    friend void PrintTo(const ShuffleRefusal& c, std::ostream* os) { *os << c.name; }
};

class ShuffleRefusalTest : public PlayControllerPropsTest,
                           public ::testing::WithParamInterface<ShuffleRefusal> {};

TEST_P(ShuffleRefusalTest, ShowsTheToastAndRecordsNothing) {
    engine::LogCapture log;
    h->LoadTable(GetParam().table);
    if (GetParam().lift) h->TapBottle(0);
    EXPECT_FALSE(Play()->Shuffle());
    EXPECT_TRUE(log.Contains("Please select a bottle with different color"));
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    EXPECT_EQ(h->history->OpCount(), 0);
    EXPECT_FALSE(Play()->BanOperation);
}

// Each case fails one condition: {1, 2} could be mixed but is not lifted, while {1, 1, 1} is
// lifted but has the same order however it is mixed.
INSTANTIATE_TEST_SUITE_P(Cases, ShuffleRefusalTest,
                         ::testing::Values(ShuffleRefusal{"NothingLifted", {Pack({1, 2}), 0}, false},
                                           ShuffleRefusal{"OneColourLifted", {Pack({1, 1, 1}), 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the extra bottle ----

TEST_F(PlayControllerPropsTest, TheFifthBottleSwitchesToTwoRowsAndUndoNeverTakesItAway) {
    h->LoadTable({Pack({1, 2}), Pack({2}), Pack({3}), Pack({4})});
    // Four bottles stand in a single row at z 0, the baseline for the split below.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(B(i)->OriginPos.z, 0.f);
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());

    ASSERT_TRUE(Play()->AddEmptyBottle());
    ASSERT_EQ(h->Count(), 5);
    EXPECT_EQ(B(4)->Index, 4);
    EXPECT_TRUE(B(4)->BottleEmpty());
    EXPECT_TRUE(Play()->BanOperation);  // while it grows in
    ASSERT_TRUE(h->Settle());
    for (int i = 0; i < 3; ++i) EXPECT_GT(B(i)->OriginPos.z, 0.f) << i;  // back row of three
    for (int i = 3; i < 5; ++i) EXPECT_LT(B(i)->OriginPos.z, 0.f) << i;  // front row of two
    for (int i = 0; i < 5; ++i) EXPECT_EQ(B(i)->Position(), B(i)->OriginPos) << i;

    // The newest record is still the pour, since adding a bottle is not recorded. Undo takes back
    // the pour and the count stays at five.
    ASSERT_TRUE(Play()->Retract());
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->Count(), 5);
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1, 2}), Pack({2}), Pack({3}), Pack({4}), 0}));
}

TEST_F(PlayControllerPropsTest, TheExtraBottleIsRefusedAtFifteenAndWhileAPourIsInFlight) {
    // One short of the limit, with a single filled bottle so that a pour can be under way.
    std::vector<int> fourteen(14, 0);
    fourteen[0] = Pack({1, 2});
    h->LoadTable(fourteen);
    Pour(0, 1);
    EXPECT_FALSE(Play()->AddEmptyBottle());
    ASSERT_TRUE(h->Settle());
    EXPECT_TRUE(Play()->AddEmptyBottle());
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->Count(), GlobalRef::MaxBottle);
    EXPECT_FALSE(Play()->AddEmptyBottle());
    EXPECT_EQ(h->Count(), GlobalRef::MaxBottle);
    EXPECT_EQ(CountSounds(SoundType::OpError), 0);  // refused silently
}

TEST_F(PlayControllerPropsTest, TheExtraBottleFirstPutsTheLiftedBottleDownAtItsNewHome) {
    h->LoadTable({Pack({1, 2}), Pack({2}), Pack({3}), Pack({3, 4})});
    // Bottle 3 is the one to lift because a fifth bottle moves its place to the front row; it must
    // land there and not where it was picked up.
    h->TapBottle(3);
    ASSERT_TRUE(Play()->AddEmptyBottle());
    EXPECT_TRUE(Play()->BanOperation);
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_EQ(h->Count(), 4);  // the new bottle waits for the lifted one to come down
    ASSERT_TRUE(h->Settle());
    ASSERT_EQ(h->Count(), 5);
    EXPECT_EQ(B(3)->State, BottleState::Idle);
    EXPECT_LT(B(3)->OriginPos.z, 0.f);
    EXPECT_EQ(B(3)->Position(), B(3)->OriginPos);
}

TEST_F(PlayControllerPropsTest, TwoQuickCallsNeverAddMoreThanTheLimit) {
    std::vector<int> fourteen(14, 0);
    fourteen[0] = Pack({1, 2});
    h->LoadTable(fourteen);
    // With a bottle lifted, the first call leaves the count at 14 until that bottle is down. A
    // limit check on the count alone would pass twice and end with 16.
    h->TapBottle(0);
    EXPECT_TRUE(Play()->AddEmptyBottle());
    EXPECT_FALSE(Play()->AddEmptyBottle());  // the first one is still on its way
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->Count(), GlobalRef::MaxBottle);
}

// ---- the keys ----

