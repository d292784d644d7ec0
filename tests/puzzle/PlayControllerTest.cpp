// The play rules driven through real taps on a headless table: selection, legality, the pour's timing
// and bookkeeping, overlapping pours, the solved table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/support/PlayHarness.h"

using testsupport::CountSounds;
using testsupport::LightVibrations;
using testsupport::Pack;

namespace {

constexpr float Frame = 1.f / 60.f;
// Chained waits each end on a frame boundary; three of them can each add up to a frame.
constexpr float Slack = 3.5f * Frame;

}  // namespace

class PlayControllerTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // Flat travel times, so that every pour's timeline is known whatever the distance.
        GlobalRef* ref = GlobalRef::Instance();
        ref->TweenMoveTime = {Flight, Flight};
        ref->TweenMoveBackTime = {FlightHome, FlightHome};
        ref->RetractMoveTime = {0.4f, 0.4f};
    }

    void Pour(int from, int to) {
        h->TapBottle(from);
        h->TapBottle(to);
    }
    Bottle* B(int i) const { return h->bottle(i); }
    PlayController* Play() const { return h->play; }

    // Game seconds from now until done() first holds, stepping frame by frame; -1 if never.
    float TimeUntil(const std::function<bool()>& done, int maxFrames = 600) {
        const float start = engine::Time::GameTime();
        return h->StepUntil(done, maxFrames) ? engine::Time::GameTime() - start : -1.f;
    }

    static constexpr float Flight = 0.5f;
    static constexpr float FlightHome = 0.3f;
};

// ---- selection ----

TEST_F(PlayControllerTest, TapOnAnEmptyBottleWithNothingLiftedDoesNothingAtAll) {
    h->LoadTable({0, Pack({1, 1})});
    h->TapBottle(0);
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_EQ(B(0)->State, BottleState::Idle);
    EXPECT_TRUE(AudioManager::Instance()->Requests().empty());
    EXPECT_TRUE(VibrateController::Requests().empty());
}

TEST_F(PlayControllerTest, FirstTapLiftsAndTappingTheLiftedBottleAgainPutsItDownSilently) {
    h->LoadTable({Pack({1, 2}), 0});
    h->TapBottle(0);
    EXPECT_TRUE(Play()->HasBottleSelect);
    EXPECT_EQ(Play()->AlreadySelectBottle.Get(), B(0));
    EXPECT_EQ(B(0)->State, BottleState::Activity);
    // Bottle 0 stands on the left of two: the character looks left.
    EXPECT_LT(h->role.lastLookTarget, 0.5f);

    h->TapBottle(0);
    EXPECT_FALSE(Play()->HasBottleSelect);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(B(0)->Position(), B(0)->OriginPos);
    EXPECT_EQ(CountSounds(SoundType::OpError), 0);
    EXPECT_EQ(h->role.Count("Sad"), 0);
    EXPECT_EQ(h->history->OpCount(), 0);
}

TEST_F(PlayControllerTest, RefusedPourBetweenClashingColoursComplainsAndLiftsNothing) {
    engine::LogCapture log;
    h->LoadTable({Pack({1, 2}), Pack({3})});
    Pour(0, 1);
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_NE(B(1)->State, BottleState::Activity);
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    EXPECT_TRUE(log.Contains("play op error sound"));
    EXPECT_EQ(h->role.Count("Sad"), 1);
    EXPECT_EQ(LightVibrations(), 1);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({1, 2}), Pack({3})}));
}

TEST_F(PlayControllerTest, TapOnTheTablePutsTheLiftedBottleBack) {
    h->LoadTable({Pack({1, 2}), 0});
    h->TapBottle(0);
    h->TapBlank();
    EXPECT_FALSE(Play()->HasBottleSelect);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(B(0)->Position(), B(0)->OriginPos);
    // The next tap lifts afresh rather than pouring from the bottle put back.
    h->TapBottle(1);
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_EQ(h->history->OpCount(), 0);
}

TEST_F(PlayControllerTest, TapsAreIgnoredWhileOperationIsBannedAndOnSolvedBottles) {
    h->LoadTable({Pack({1, 1, 1, 1}), Pack({2}), 0});
    h->TapBottle(0);
    EXPECT_FALSE(Play()->HasBottleSelect);
    Play()->BanOperation = true;
    h->TapBottle(1);
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_EQ(B(1)->State, BottleState::Idle);
}

// ---- what a pour moves ----

struct PourCase {
    const char* name;
    std::vector<int> table;
    std::vector<int> after;
    int layersRecorded;  // 0: the pour is refused and nothing is recorded
    friend void PrintTo(const PourCase& c, std::ostream* os) { *os << c.name; }
};

class PourOutcomeTest : public PlayControllerTest, public ::testing::WithParamInterface<PourCase> {};

TEST_P(PourOutcomeTest, PourFromFirstIntoSecondBottle) {
    const PourCase& c = GetParam();
    h->LoadTable(c.table);
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), c.after);
    ASSERT_EQ(h->history->OpCount(), c.layersRecorded ? 1 : 0);
    if (c.layersRecorded) {
        EXPECT_EQ(h->history->Top(),
                  (PlayerOperator{PlayerOperator::OperatorType::TransferWater, 0, 1, c.layersRecorded}));
        EXPECT_EQ(CountSounds(SoundType::OpError), 0);
    } else {
        EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    }
    // Whatever happened, the bookkeeping of the flight is gone.
    for (int i = 0; i < h->Count(); ++i) {
        EXPECT_TRUE(B(i)->LeftMountFree && B(i)->RightMountFree) << i;
        EXPECT_EQ(B(i)->PlaceHolderLayer, 0) << i;
        EXPECT_FALSE(B(i)->PourOutColor.has_value()) << i;
        EXPECT_TRUE(B(i)->CanOperate) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PourOutcomeTest,
    ::testing::Values(
        PourCase{
            "IntoEmptyWhateverTheColour", {Pack({3, 5}), 0, Pack({7})}, {Pack({3}), Pack({5}), Pack({7})}, 1},
        PourCase{"OntoTheSameColour",
                 {Pack({1, 2}), Pack({2}), Pack({7})},
                 {Pack({1}), Pack({2, 2}), Pack({7})},
                 1},
        PourCase{"TheWholeTopRun", {Pack({1, 2, 2}), Pack({2}), 0}, {Pack({1}), Pack({2, 2, 2}), 0}, 2},
        PourCase{"ClashingColoursRefused", {Pack({1, 2}), Pack({3}), 0}, {Pack({1, 2}), Pack({3}), 0}, 0},
        PourCase{
            "FullTargetRefused", {Pack({2}), Pack({1, 2, 2, 2}), 0}, {Pack({2}), Pack({1, 2, 2, 2}), 0}, 0},
        PourCase{"RunOfThreeOntoTwoIsPartial",
                 {Pack({1, 1, 1}), Pack({1, 1}), Pack({2})},
                 {Pack({1}), Pack({1, 1, 1, 1}), Pack({2})},
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayControllerTest, PartialPourMakesTheCharacterSadWhenTheStreamEnds) {
    h->LoadTable({Pack({1, 1, 1}), Pack({1, 1}), Pack({2})});
    Pour(0, 1);
    EXPECT_EQ(h->role.Count("Sad"), 0);  // not at the tap: the pour was legal
    ASSERT_TRUE(h->StepUntil([&] { return B(1)->State == BottleState::Idle; }));
    EXPECT_EQ(h->role.Count("Sad"), 1);
    EXPECT_EQ(LightVibrations(), 1);
    EXPECT_EQ(B(0)->GetWaterState(), Pack({1}));
}

// ---- timing ----

struct TimelineCase {
    const char* name;
    int pourer;
    int layers;
    float streamDelay;  // seconds from the start of the tilt to the water reaching the receiver
    friend void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.name; }
};

class PourTimelineTest : public PlayControllerTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(PourTimelineTest, ArrivalAndEndOfTiltFollowTheLayersPoured) {
    const TimelineCase& c = GetParam();
    h->LoadTable({c.pourer, 0});
    const int before = B(0)->BottleWater.Layer();
    // A single layer pours faster when the bottle must tip past 95 degrees to empty it.
    float pourTime = c.layers == 2 ? 1.2f : 1.5f;
    if (c.layers == 1) pourTime = B(0)->BottleShow->GetLayerThresholdAngle(before - 1) > 95 ? 0.45f : 0.6f;

    h->TapBottle(0);
    engine::Input::QueueTap(h->BottleScreenPoint(1));
    h->Frames(1);  // the press; the pour starts with the release in the next frame
    // Times run from the end of the press frame: the release frame is the pour's first.
    const float start = engine::Time::GameTime();
    ASSERT_TRUE(h->StepUntil([&] { return B(1)->BottleWater.Layer() > 0; }));
    EXPECT_NEAR(engine::Time::GameTime() - start, Flight + c.streamDelay, Slack);
    EXPECT_EQ(B(1)->BottleWater.Layer(), c.layers);
    EXPECT_EQ(B(1)->PlaceHolderLayer, 0);

    ASSERT_TRUE(h->StepUntil([&] { return B(0)->BottleWater.Layer() < before; }));
    EXPECT_NEAR(engine::Time::GameTime() - start, Flight + pourTime, Slack);
    // The stream ends with the tilt, not before it.
    ASSERT_TRUE(h->StepUntil([&] { return B(1)->State == BottleState::Idle; }));
    EXPECT_NEAR(engine::Time::GameTime() - start, Flight + pourTime, Slack);
    ASSERT_TRUE(h->StepUntil([&] { return B(0)->CanOperate; }));
    EXPECT_NEAR(engine::Time::GameTime() - start, Flight + pourTime + FlightHome, Slack);
}

INSTANTIATE_TEST_SUITE_P(Cases, PourTimelineTest,
                         ::testing::Values(TimelineCase{"OneLayerTippedFar", Pack({1}), 1, 0.13f},
                                           TimelineCase{"OneLayerOfFour", Pack({2, 3, 4, 1}), 1, 0.13f},
                                           TimelineCase{"TwoLayers", Pack({3, 1, 1}), 2, 0.24f},
                                           TimelineCase{"ThreeLayers", Pack({2, 1, 1, 1}), 3, 0.32f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayControllerTest, TappingTheReceiverSpeedsItAndItsPourerFourfoldAndAPourStartedFastPlaysAtPitchTwo) {
    h->LoadTable({Pack({3, 1, 1}), 0, Pack({2})});
    Pour(0, 1);
    const float start = engine::Time::GameTime();
    h->TapBottle(1);  // nothing lifted: the tap only hurries the receiver
    EXPECT_FALSE(Play()->HasBottleSelect);
    EXPECT_EQ(B(1)->TimeScale(), 4.f);
    EXPECT_EQ(B(0)->TimeScale(), 4.f);

    ASSERT_TRUE(h->StepUntil([&] { return B(1)->State == BottleState::Idle; }));
    // Flight and tilt at four times the speed, after the two frames of the tap.
    EXPECT_NEAR(engine::Time::GameTime() - start, 2 * Frame + (Flight + 1.2f - 2 * Frame) / 4, 2 * Slack);
    EXPECT_EQ(B(1)->TimeScale(), 1.f);
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({3}), Pack({1, 1}), Pack({2})}));

    // The tilt began at scale 4: its sound plays at half of that.
    const auto& r = AudioManager::Instance()->Requests();
    auto play = std::find_if(r.begin(), r.end(), [](const auto& q) {
        return q.type == SoundType::PourWater_Medium && q.kind == AudioManager::Request::Kind::Play;
    });
    ASSERT_NE(play, r.end());
    auto pitch = std::find_if(play, r.end(), [&](const auto& q) {
        return q.voiceId == play->voiceId && q.kind == AudioManager::Request::Kind::Pitch;
    });
    ASSERT_NE(pitch, r.end());
    EXPECT_FLOAT_EQ(pitch->pitch, 2.f);
}

TEST_F(PlayControllerTest, SpeedingUpDuringTheStreamRaisesThePourSoundToPitchFour) {
    h->LoadTable({Pack({3, 1, 1}), 0, Pack({2})});
    Pour(0, 1);
    ASSERT_TRUE(h->StepUntil([] { return CountSounds(SoundType::PourWater_Medium) > 0; }));
    h->TapBottle(1);
    const auto& r = AudioManager::Instance()->Requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().kind, AudioManager::Request::Kind::Pitch);
    EXPECT_EQ(r.back().type, SoundType::PourWater_Medium);
    EXPECT_FLOAT_EQ(r.back().pitch, 4.f);
}

// ---- overlapping pours ----

TEST_F(PlayControllerTest, ASecondPourOfTheFlyingColourJoinsFromTheOtherSideAndAClashingOneIsRefused) {
    engine::LogCapture log;
    h->LoadTable({Pack({2, 5}), 0, Pack({3, 5}), Pack({2, 3})});
    Pour(0, 1);
    Pour(3, 1);  // colour 3 onto a bottle that colour 5 is flying into, though its model is still empty
    EXPECT_TRUE(log.Contains("mount bottle 5"));
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    Pour(2, 1);
    EXPECT_FALSE(B(1)->LeftMountFree);
    EXPECT_FALSE(B(1)->RightMountFree);
    EXPECT_EQ(B(1)->PlaceHolderLayer, 2);
    EXPECT_EQ(B(1)->MountBottles.size(), 2u);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({2}), Pack({5, 5}), Pack({3}), Pack({2, 3})}));
}

TEST_F(PlayControllerTest, AThirdPourIntoABottleWithBothSidesTakenIsRefused) {
    h->LoadTable({Pack({2, 5}), Pack({3, 5}), Pack({4, 5}), 0});
    Pour(0, 3);
    Pour(1, 3);
    Pour(2, 3);  // room is left, but no side
    EXPECT_EQ(h->history->OpCount(), 2);
    EXPECT_EQ(CountSounds(SoundType::OpError), 1);
    EXPECT_FALSE(Play()->HasBottleSelect);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({2}), Pack({3}), Pack({4, 5}), Pack({5, 5})}));
}

TEST_F(PlayControllerTest, RoomPromisedToAFlyingPourIsNotGivenTwice) {
    h->LoadTable({Pack({5}), Pack({5}), Pack({5, 5, 5}), Pack({1})});
    Pour(0, 2);
    Pour(1, 2);  // a side is free and the model has room, but the first pour owns it
    EXPECT_EQ(h->history->OpCount(), 1);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{0, Pack({5}), Pack({5, 5, 5, 5}), Pack({1})}));
}

// ---- the solved table ----

TEST_F(PlayControllerTest, ThePourThatSolvesTheTableSeesItsPourerEmptyAndEndsTheLevelOnce) {
    h->LoadTable({Pack({1}), Pack({1, 1, 1}), 0});
    Pour(0, 1);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->finishCount, 1);
    EXPECT_EQ(h->role.Count("DelayCelebrate 0.65"), 1);
    EXPECT_EQ(h->role.Count("Happy"), 0);
}

TEST_F(PlayControllerTest, APourIntoAHurriedBottleStillEndsTheLevel) {
    // The second pourer joins a receiver already at scale 4 while it still runs at 1: its stream on
    // the receiver's clock ends long before its own tilt, and the table must not be judged before.
    h->LoadTable({Pack({1, 1}), Pack({1, 1}), 0});
    Pour(0, 2);
    h->TapBottle(2);
    ASSERT_EQ(B(2)->TimeScale(), 4.f);
    Pour(1, 2);
    ASSERT_EQ(B(2)->MountBottles.size(), 2u);
    ASSERT_TRUE(h->Settle());
    EXPECT_EQ(h->States(), (std::vector<int>{0, 0, Pack({1, 1, 1, 1})}));
    EXPECT_EQ(h->finishCount, 1);
    EXPECT_EQ(h->role.Count("DelayCelebrate 0.65"), 1);
}

TEST_F(PlayControllerTest, SolvingOneBottleOfManyCorksItAndCheers) {
    h->LoadTable({Pack({3, 2}), Pack({2, 2, 2}), Pack({3, 3, 3})});
    Pour(0, 1);
    ASSERT_TRUE(h->StepUntil([&] { return B(1)->State == BottleState::Idle; }));
    EXPECT_EQ(h->role.Count("Happy"), 1);
    EXPECT_EQ(h->finishCount, 0);
    EXPECT_EQ(B(1)->ShownPlug(), nullptr);  // the cork waits its delay
    h->Seconds(B(1)->PlugDelayTime + 0.1f);
    EXPECT_NE(B(1)->ShownPlug(), nullptr);
}

// ---- a new level ----

TEST_F(PlayControllerTest, SettingUpANewLevelStopsThePoursOfTheLastOne) {
    h->LoadTable({Pack({1, 2}), 0});
    Pour(0, 1);
    h->LoadTable({Pack({3}), Pack({4}), 0});
    h->Seconds(3);
    EXPECT_EQ(h->States(), (std::vector<int>{Pack({3}), Pack({4}), 0}));
    EXPECT_FALSE(Play()->BanOperation);
    EXPECT_EQ(h->history->OpCount(), 0);
    for (int i = 0; i < h->Count(); ++i) EXPECT_EQ(B(i)->Index, i);
}
