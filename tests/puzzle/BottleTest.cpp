// The bottle's pours, clock, flights, corks and prop animations, on real bottle templates and a tuning
// record with fixed travel times; time moves only by stepping frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/Content.h"
#include "engine/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/ScalableTween.h"
#include "tests/support/EngineFixture.h"

namespace {

// Fixture that builds bottles through Make and watches them through the three static hooks of
// Bottle: taps passed on land in clicked, the operation ban in banned, and selected is the answer
// a bottle gets when it asks whether some bottle is lifted. A test sets these fields, starts an
// action, steps time with Seconds or Frames and then reads model, view and hooks.
class BottleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::RegisterAll();
        // Vibration requests are static and outlive a test, so they are cleared before anything
        // counts them.
        VibrateController::ClearRequests();
        Bottle::OnClickBottle = [this](Bottle* b) { clicked.push_back(b); };
        Bottle::HasSelectedBottle = [this] { return selected; };
        Bottle::SetBanOperation = [this](bool ban) { banned = ban; };
        GlobalRef* ref = GlobalRef::Instance();
        // Both values of each travel time pair are equal, so the tests can expect exactly 0.5 s
        // out and 0.4 s back wherever the bottles stand.
        ref->TweenMaxMoveDist = 10;
        ref->TweenMoveTime = {0.5f, 0.5f};
        ref->TweenMoveBackTime = {0.4f, 0.4f};
    }
    void TearDown() override {
        // The hooks are static and hold this fixture's pointer; left in place they would call into
        // a destroyed object once the test is over.
        Bottle::OnClickBottle = nullptr;
        Bottle::HasSelectedBottle = nullptr;
        Bottle::SetBanOperation = nullptr;
        EngineTest::TearDown();
    }

    // Instantiates a flask and sets it up in a fixed order, with the position set before
    // InitPositionInfo. The state holds two decimal digits for a layer, the bottom one in the
    // lowest pair: 102 is colour 2 below colour 1.
    Bottle* Make(int state, glm::vec3 at = glm::vec3(0.f)) {
        Bottle* b = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
        b->Init();
        b->SetPosition(at);
        b->InitPositionInfo();
        b->InitBottle(state);
        return b;
    }
    // Finds the newest pour sound by walking the requests backwards, or null if there is none. It
    // relies on the enum order: any type up to PourWater_Long counts as a pour.
    static const AudioManager::Request* LastPour() {
        const auto& r = AudioManager::Instance()->Requests();
        for (auto it = r.rbegin(); it != r.rend(); ++it)
            if (it->type <= SoundType::PourWater_Long) return &*it;
        return nullptr;
    }

    // Bottles whose tap was handed to OnClickBottle, in tap order; a tap used to speed up a pour
    // leaves no entry.
    std::vector<Bottle*> clicked;
    // Returned by the HasSelectedBottle hook, so it must be set before the tap that depends on it.
    bool selected = false;
    // The last value passed to SetBanOperation; true while an animation blocks play.
    bool banned = false;
};

// The time depends on the layers poured and on the tilt reached at the end. State 10101 pours 2 of
// 3 layers, so it ends at the one-layer threshold of 94 degrees after 1.2 s.
TEST_F(BottleTest, PourTimeFollowsLayersAndEndAngle) {
    struct Case {
        int state;
        int outLayer;
        float seconds;
        SoundType sound;
    };
    // Classic flask thresholds: 4 layers 48, 3: 64, 2: 80, 1: 94, empty: 116 degrees.
    const Case cases[] = {
        {1, 1, 0.45f, SoundType::PourWater_Short},   // ends at 116 degrees
        {102, 1, 0.6f, SoundType::PourWater_Short},  // ends at 94
        {10101, 2, 1.2f, SoundType::PourWater_Medium},
        {1010101, 3, 1.5f, SoundType::PourWater_Long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Bottle* b = Make(c.state);
        const int before = b->BottleWater.Layer();
        EXPECT_FLOAT_EQ(b->PourOutTop(c.outLayer), c.seconds);
        ASSERT_NE(LastPour(), nullptr);
        // Requests of earlier cases are still in the list, so only the newest pour sound belongs
        // to this case.
        EXPECT_EQ(LastPour()->type, c.sound);
        ASSERT_NE(b->pourOutWaterAudioSource, nullptr);
        // The model keeps its layers for the whole pour and loses them as it ends.
        Seconds(c.seconds - 0.05f);
        EXPECT_EQ(b->BottleWater.Layer(), before);
        // Crosses the end of the pour: for 0.45 s the checks fall at 0.40 s and 0.50 s.
        Seconds(0.1f);
        EXPECT_EQ(b->BottleWater.Layer(), before - c.outLayer);
        EXPECT_EQ(b->BottleShow->WaterLayer, before - c.outLayer);
        EXPECT_NEAR(b->BottleShow->TurnAngle, b->BottleShow->GetLayerThresholdAngle(before - c.outLayer),
                    1e-3f);
        // The bottle drops its voice pointer when the pour ends, so code that changes the pitch
        // must expect null between pours.
        EXPECT_EQ(b->pourOutWaterAudioSource, nullptr);
    }
}

TEST_F(BottleTest, SpeedUpReachesThePourersAndRaisesTheirPourSound) {
    Bottle* receiver = Make(1);
    Bottle* pourer = Make(102, {-2, 0, 0});
    // The link is made by hand here; the speed-up reaches a pourer through the receiver's
    // MountBottles.
    receiver->MountBottles.push_back(pourer);
    receiver->State = BottleState::TransferWaterTo;

    pourer->PourOutTop(1);  // 0.6 s at normal speed
    AudioVoice* voice = pourer->pourOutWaterAudioSource;
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->Pitch(), 1);
    Frames(3);

    // A tap on the receiving bottle with nothing lifted speeds it and its pourer up.
    receiver->OnPointerClick({});
    EXPECT_FLOAT_EQ(receiver->TimeScale(), 4);
    EXPECT_FLOAT_EQ(pourer->TimeScale(), 4);
    // A voice that is already playing takes the full factor of 4, unlike one started on a fast
    // bottle, checked further down.
    EXPECT_FLOAT_EQ(voice->Pitch(), 4);
    EXPECT_TRUE(clicked.empty());
    // 0.05 s of the pour are gone; the rest, four times as fast, takes under 0.15 s.
    Seconds(0.15f);
    EXPECT_EQ(pourer->BottleWater.Layer(), 1);

    // A pour that starts while its bottle already runs fast gets half that pitch.
    Bottle* fast = Make(102, {2, 0, 0});
    fast->SpeedUp();
    fast->PourOutTop(1);
    ASSERT_NE(fast->pourOutWaterAudioSource, nullptr);
    EXPECT_FLOAT_EQ(fast->pourOutWaterAudioSource->Pitch(), 2);
}

// A tap has three outcomes: it speeds up a running transfer, goes to OnClickBottle, or does
// nothing. A lifted bottle decides between the first two, because the receiver may be the target
// of the next pour.
TEST_F(BottleTest, TapIsRoutedByStateSelectionAndSolvedness) {
    struct Case {
        BottleState state;
        bool lifted;  // some bottle is selected
        bool canOperate;
        int water;
        bool speedsUp;
        bool reachesRules;
    };
    const Case cases[] = {
        {BottleState::TransferWaterTo, false, true, 1, true, false},
        {BottleState::TransferWaterTo, true, true, 1, false, true},
        {BottleState::Idle, false, true, 1, false, true},
        {BottleState::Idle, false, false, 1, false, false},       // pouring its own water
        {BottleState::Idle, false, true, 2020202, false, false},  // solved: never lifted again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state) * 10 + c.lifted);
        // The list is shared by all cases, and a leftover entry would make a swallowed tap look
        // routed.
        clicked.clear();
        selected = c.lifted;
        Bottle* b = Make(c.water);
        b->State = c.state;
        b->CanOperate = c.canOperate;
        b->OnPointerClick({});
        // A new bottle runs at scale 1, so a scale of 4 can only come from this tap.
        EXPECT_EQ(b->TimeScale() == 4, c.speedsUp);
        EXPECT_EQ(!clicked.empty(), c.reachesRules);
    }
}

TEST_F(BottleTest, PourPositionSideFollowsApproachAndFreeSides) {
    struct Case {
        float fromX;
        bool leftFree, rightFree;
        bool turnRight;  // true: took the target's left position
    };
    const Case cases[] = {
        {-2, true, true, true},
        {-2, false, true, false},  // from the left: left, else right
        {2, true, true, false},
        {2, true, false, true},  // from the right: right, else left
    };
    for (const Case& c : cases) {
        // Folds the three inputs into one distinct number for a failure message: -2 with both
        // sides free gives -20 + 2 + 1 = -17.
        SCOPED_TRACE(c.fromX * 10 + c.leftFree * 2 + c.rightFree);
        Bottle* target = Make(1);
        Bottle* a = Make(102, {c.fromX, 0, 0});
        target->LeftMountFree = c.leftFree;
        target->RightMountFree = c.rightFree;
        const float t = a->TweenToPourOutPos(target);
        EXPECT_FLOAT_EQ(t, 0.5f);
        EXPECT_EQ(a->BottleShow->TurnRight, c.turnRight);
        engine::Transform* spot =
            c.turnRight ? target->BottleShow->LeftPourOutPos : target->BottleShow->RightPourOutPos;
        // The pourer stops 0.2 lower in z than the spot, so it does not share the target's depth.
        const glm::vec3 want = spot->Position() - glm::vec3(0, 0, 0.2f);
        Seconds(t + 0.02f);
        EXPECT_NEAR(glm::distance(a->Position(), want), 0, 1e-3f);
        // It arrives tilted with its surface at the lip: two layers, the two-layer threshold.
        EXPECT_NEAR(a->BottleShow->TurnAngle, a->BottleShow->GetLayerThresholdAngle(2), 1e-3f);
        EXPECT_EQ(a->BottleShow->WaterLayer, 2);
        // Home again, straight, idle and at normal speed.
        a->State = BottleState::TransferWaterFrom;
        a->SpeedUp();
        const float back = a->TweenReset();
        EXPECT_FLOAT_EQ(back, 0.4f);
        // TweenReset returns time on the bottle's own clock. At four times the speed 0.4 s pass in
        // 0.1 s, and 0.02 s more let the last frame land.
        Seconds(back / 4 + 0.02f);
        EXPECT_EQ(a->State, BottleState::Idle);
        EXPECT_FLOAT_EQ(a->TimeScale(), 1);
        EXPECT_NEAR(glm::distance(a->Position(), a->OriginPos), 0, 1e-3f);
        EXPECT_NEAR(a->BottleShow->TurnAngle, 0, 1e-3f);
    }
}

TEST_F(BottleTest, LoweringEndsIdleAndAnImmediateDropStopsTheFlight) {
    Bottle* b = Make(1);
    b->TweenUp();
    EXPECT_EQ(b->State, BottleState::Activity);
    Seconds(0.25f);
    EXPECT_NEAR(b->Position().y, 1.5f, 1e-3f);
    b->TweenDown();
    Seconds(0.1f);
    EXPECT_EQ(b->State, BottleState::Activity);  // idle only once it is home
    Seconds(0.15f);
    EXPECT_EQ(b->State, BottleState::Idle);

    b->TweenUp();
    Frames(3);
    b->TweenDownImmediately();
    // Longer than the whole rise, so a lift tween that was still running would have moved the
    // bottle off its place by now.
    Seconds(0.3f);
    // Compared exactly, without a tolerance, because the drop puts the bottle at OriginPos instead
    // of easing towards it.
    EXPECT_EQ(b->Position(), b->OriginPos);
    EXPECT_EQ(b->State, BottleState::Idle);
}

TEST_F(BottleTest, CorkAppearsAfterItsDelayUnlessWithdrawn) {
    Bottle* b = Make(2020202);
    b->Plugging();
    Seconds(1.4f);
    EXPECT_EQ(b->ShownPlug(), nullptr);
    Seconds(0.2f);
    EXPECT_NE(b->ShownPlug(), nullptr);

    Bottle* undone = Make(2020202);
    undone->Plugging();
    Seconds(1.0f);
    undone->RetractPlugging();
    // Takes the total to 3 s, well past the moment the cork would have appeared.
    Seconds(2.0f);
    EXPECT_EQ(undone->ShownPlug(), nullptr);

    // The delay runs on the bottle's clock.
    Bottle* fast = Make(2020202);
    fast->SpeedUp();
    fast->Plugging();
    // At four times the speed 0.4 s count as 1.6 s, the point at which the first bottle had its
    // cork.
    Seconds(0.4f);
    EXPECT_NE(fast->ShownPlug(), nullptr);
}

TEST_F(BottleTest, UndoOutOfASolvedBottleWithdrawsTheCorkAndSinksTheSurface) {
    Bottle* b = Make(2020202);
    b->ShowRandomPlug();
    ASSERT_NE(b->ShownPlug(), nullptr);
    // The model loses its layers at once while the drawn surface takes 0.2 s to sink, so the rules
    // can go on without waiting for the picture.
    b->FakePourOutWater(2, 0.2f);
    EXPECT_EQ(b->BottleWater.Layer(), 2);
    EXPECT_FALSE(b->Finish());
    EXPECT_EQ(b->ShownPlug(), nullptr);
    EXPECT_EQ(b->BottleShow->WaterLayer, 4);  // shown until the surface has fallen
    Seconds(0.1f);
    const float mid = b->BottleShow->fakeSurfaceHeight;
    // A layer is 0.6 high, so halfway through the surface must lie between 2.4 and 1.2.
    EXPECT_LT(mid, 4 * 0.6f);
    EXPECT_GT(mid, 2 * 0.6f);
    Seconds(0.15f);
    EXPECT_EQ(b->BottleShow->WaterLayer, 2);

    // Putting layers back raises the surface from where it showed.
    b->FakePoutInWater(1, 5, 0.3f);
    EXPECT_EQ(b->TopColor(), 5);
    // Rising differs from sinking: the drawn layer count goes up at the start, so the new layer is
    // there while the surface climbs through it.
    EXPECT_EQ(b->BottleShow->WaterLayer, 3);
    Seconds(0.35f);
    EXPECT_NEAR(b->BottleShow->fakeSurfaceHeight, 3 * 0.6f, 1e-3f);
}

TEST_F(BottleTest, SecondPourInDuringARiseContinuesItAndLastsItsRemainder) {
    Bottle* b = Make(1);
    // The colour comes first here and the layer count second, the reverse of BottleWater::PourIn
    // and FakePoutInWater.
    b->PourIn(2, 1, 0.4f);
    EXPECT_EQ(b->BottleWater.Layer(), 2);
    Seconds(0.1f);
    const float part = b->BottleShow->fakeSurfaceHeight;
    // 0.3 s of the first rise remain, and the combined rise keeps that time rather than the 0.05 s
    // asked for.
    b->PourIn(2, 1, 0.05f);  // shorter than what is left of the first rise
    Frames(1);
    EXPECT_GE(b->BottleShow->fakeSurfaceHeight, part);  // no jump back to the old level
    Seconds(0.2f);
    // About 0.22 s after the second pour: a rise of 0.05 s would be over, one of 0.3 s is still
    // running.
    EXPECT_TRUE(b->BottleShow->fakeHeightTween->IsRunning());
    Seconds(0.15f);
    EXPECT_NEAR(b->BottleShow->fakeSurfaceHeight, 3 * 0.6f, 1e-3f);
}

// The bottle starts at scale zero, waits, then grows to BottleScale, and the ban lifts only when
// it is done. The second round shows that Init makes the whole sequence repeatable.
TEST_F(BottleTest, GrowInHoldsTheBanAndRunsAgainOnAReusedBottle) {
    Bottle* b = Make(0);
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        VibrateController::ClearRequests();
        b->Init();
        b->NewBottleAppear();
        EXPECT_TRUE(banned);
        EXPECT_EQ(b->transform()->LocalScale().x, 0);
        Seconds(1.2f);
        EXPECT_EQ(b->transform()->LocalScale().x, 0);  // still waiting for the smoke
        // The single vibration comes during the wait, before any growth; the count is per round
        // because the requests are cleared at its start.
        EXPECT_EQ(VibrateController::Requests().size(), 1u);
        Seconds(0.5f);
        EXPECT_NEAR(b->transform()->LocalScale().x, b->BottleScale, 1e-4f);
        EXPECT_FALSE(banned);
    }
}

// State 3020201 has the runs 1, then 2 2, then 3. The glass shrinks and grows back while the
// centre of the liquid must stay put in world space.
TEST_F(BottleTest, ShuffleKeepsTheLiquidInPlaceAndReordersTheRuns) {
    Bottle* b = Make(3020201, {1, 0, 0});
    const glm::vec3 center = b->BottleShow->FillRender->WorldBounds().center;
    // A copy, since the shuffle rewrites the bottle's own list.
    std::vector<int> before = b->BottleWater.Waters;
    b->BottleShuffle();
    EXPECT_TRUE(banned);
    Seconds(0.8f);
    EXPECT_LT(b->transform()->LocalScale().x, b->BottleScale);
    EXPECT_NEAR(glm::distance(b->BottleShow->FillRender->WorldBounds().center, center), 0, 1e-3f);
    Seconds(1.7f);
    EXPECT_FALSE(banned);
    EXPECT_NEAR(b->transform()->LocalScale().x, b->BottleScale, 1e-4f);
    EXPECT_NEAR(glm::distance(b->BottleShow->FillRender->WorldBounds().center, center), 0, 1e-3f);
    std::vector<int> after = b->BottleWater.Waters;
    EXPECT_NE(after, before);
    // Sorting removes the order, so equality now means that no layer was lost, added or
    // recoloured.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(BottleTest, ReusedBottleForgetsTheLastLevelsSpeedAndBan) {
    Bottle* b = Make(1);
    b->SpeedUp();
    b->NewBottleAppear();
    ASSERT_TRUE(banned);
    // Init during the grow-in must release the ban as well as the speed; otherwise the next level
    // would start with input blocked.
    b->Init();
    EXPECT_FLOAT_EQ(b->TimeScale(), 1);
    EXPECT_FALSE(banned);
}

}  // namespace
