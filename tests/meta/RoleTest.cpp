// The character: factory look-ups, reactions on its animator, the eye tween, the thinking side, its
// two looks, the idle timer, and the reactions a real table run drives.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/RoleScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Store.h"
#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "meta/RoleState.h"
#include "meta/ThinkBehavior.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayHarness.h"

namespace {

using testsupport::Pack;

// Runs the character through the engine's own frames and checks what can be observed from outside:
// the animator's state and parameters, renderer materials, log lines and message counts.
// Characters come from the factory and return to it through Destroy, so several tests depend on a
// parked model coming back as the same pointer. Two more fixtures follow: one counts the messages
// sent by the idle timer with no character present, the other builds a character into a playable
// table and drives it by taps. Time moves only through Frames, Seconds and the harness's stepping
// calls, so each wait is placed just before or just after a deadline.
class RoleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RoleScene::Register();
    }
    void TearDown() override {
        // Tests point these statics at configs on their own stack, so they must be cleared before
        // another test asks the factory for a character, or it would read a dead object.
        RoleFactory::MaleSource = nullptr;
        RoleFactory::FemaleSource = nullptr;
        EngineTest::TearDown();
    }
    // Gives a character in its in-game look and action mode. Init comes last and leaves it
    // standing with the eyes at the middle, 0.5, which is the start the animator tests count on.
    Role* NewRole(RoleStage stage = RoleStage::Primary_1, GenderType gender = GenderType::Male) {
        Role* role = RoleFactory::Instance()->NewRole(stage, gender);
        role->ChangeToGameShow();
        role->ChangeToGameAction();
        role->Init();
        return role;
    }
    static std::string State(Role* role) { return std::string(role->animator()->CurrentStateName()); }
};

// ---- the factory ----

TEST_F(RoleTest, FemaleTemplatesFollowTheMaleOnesInOneList) {
    // Three male entries take indices 0 to 2, so the female entries begin at 3.
    MaleConfig male{{{RoleStage::Primary_1, "b1", "Role/Boy_Primary_1"},
                     {RoleStage::Primary_2, "b2", "Role/Boy_Primary_2"},
                     {RoleStage::Primary_3, "b3", "Role/Boy_Primary_3"}}};
    // Stage Primary_2 appears twice here, at indices 4 and 5, and Primary_3 has no female entry of
    // its own. The repeated stage is what lets the look-up below show which duplicate is used.
    FemaleConfig female{{{RoleStage::Primary_1, "g1", "Role/Girl_Primary_1"},
                         {RoleStage::Primary_2, "g2", "Role/Girl_Primary_2"},
                         {RoleStage::Primary_2, "g2 again", "Role/Girl_Primary_3"}}};
    RoleFactory::MaleSource = &male;
    RoleFactory::FemaleSource = &female;
    RoleFactory* f = RoleFactory::Instance();
    EXPECT_EQ(f->IndexOf(RoleStage::Primary_1, GenderType::Female), 3);
    EXPECT_EQ(f->IndexOf(RoleStage::Primary_3, GenderType::Male), 2);
    // A later entry for the same stage wins.
    EXPECT_EQ(f->IndexOf(RoleStage::Primary_2, GenderType::Female), 5);
    Role* girl = f->NewRole(RoleStage::Primary_1, GenderType::Female);
    ASSERT_NE(girl, nullptr);
    // Type holds the index in the joined list, not one counted within the gender: the first girl
    // is 3, not 0.
    EXPECT_EQ(girl->Type, 3);
    // The object is named after the last part of the resource path, without the folder.
    EXPECT_EQ(girl->gameObject()->Name(), "Girl_Primary_1");
}

TEST_F(RoleTest, NewRoleFollowsTheLevelAndTheGenderAndReusesWhatWasGivenBack) {
    struct Case {
        int level;
        GenderType gender;
        const char* name;
    };
    // Level and gender together choose the model: level 11 already falls in the second primary
    // stage, 41 in the first middle one and 300 in the third college one.
    const Case cases[] = {{1, GenderType::Male, "Boy_Primary_1"},
                          {11, GenderType::Female, "Girl_Primary_2"},
                          {41, GenderType::Male, "Boy_Middle_1"},
                          {300, GenderType::Female, "Girl_College_3"}};
    for (const Case& c : cases) {
        LevelController::LevelNum(c.level);
        GenderController::SetSelectedGender(c.gender);
        Role* role = RoleFactory::Instance()->NewRole();
        ASSERT_NE(role, nullptr) << c.name;
        EXPECT_EQ(role->gameObject()->Name(), c.name);
        // Destroy parks the model instead of freeing it, so the pointer stays valid for the
        // comparison on the next line. The second Destroy parks it again, so no case leaves a
        // character in use.
        role->Destroy();
        EXPECT_EQ(RoleFactory::Instance()->NewRole(), role) << "a parked model is handed out again";
        role->Destroy();
    }
}

TEST_F(RoleTest, AStageMissingFromTheRecordsStillGivesACharacter) {
    MaleConfig male{{{RoleStage::Primary_1, "b1", "Role/Boy_Primary_1"}}};
    FemaleConfig female{{{RoleStage::Primary_1, "g1", "Role/Girl_Primary_1"}}};
    RoleFactory::MaleSource = &male;
    RoleFactory::FemaleSource = &female;
    engine::LogCapture log;
    // Neither list has High_2. The fallback keeps the requested gender and takes the entry that
    // exists, so the caller gets a girl of another stage rather than null, and the log names the
    // stage that was not found.
    Role* role = RoleFactory::Instance()->NewRole(RoleStage::High_2, GenderType::Female);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->gameObject()->Name(), "Girl_Primary_1");
    EXPECT_TRUE(log.Contains("no character for stage High_2"));
}

TEST_F(RoleTest, ADamagedStoredGenderReadsAsMale) {
    // 7 is not a known gender. Reading it has to fall back to male and log the value without
    // writing the fallback to the store, which the last check confirms.
    engine::Store::SetInt(GenderController::SelectedGenderKey, 7);
    engine::LogCapture log;
    EXPECT_TRUE(GenderController::IsMale());
    EXPECT_FALSE(GenderController::IsFemale());
    EXPECT_TRUE(log.Contains("unknown gender 7"));
    EXPECT_EQ(engine::Store::GetInt(GenderController::SelectedGenderKey, 0), 7) << "the save is left alone";
}

// ---- reactions ----

TEST_F(RoleTest, EachReactionPlaysItsPoseAndReturnsToStanding) {
    struct Case {
        // A pointer to member lets one loop call every reaction in the table on the same
        // character, so each one also starts from the standing pose the previous one returned to.
        void (Role::*react)();
        const char* state;
    };
    const Case cases[] = {{&Role::Happy, "Happy"},         {&Role::Sad, "Sad"},
                          {&Role::Celebrate, "Celebrate"}, {&Role::Pull, "Pull"},
                          {&Role::Select, "Selected"},     {&Role::CancelSelect, "CancelSelect"}};
    Role* role = NewRole();
    Frames(1);
    for (const Case& c : cases) {
        (role->*c.react)();
        // One frame is enough for the animator to enter the pose, and three seconds outlast every
        // pose in the table, so the second check sees the state it returns to.
        Frames(1);
        EXPECT_EQ(State(role), c.state);
        Seconds(3);
        EXPECT_EQ(State(role), "Stand") << c.state;
    }
}

TEST_F(RoleTest, DelayedCelebrationWaitsItsTimeAndDiesWithTheParkedModel) {
    Role* role = NewRole();
    role->DelayCelebrate(0.65f);
    // The two waits bracket the 0.65 second delay: at 0.6 the pose has not begun, at 0.7 it has.
    Seconds(0.6f);
    EXPECT_EQ(State(role), "Stand");
    Seconds(0.1f);
    EXPECT_EQ(State(role), "Celebrate");

    Seconds(3);
    role->DelayCelebrate(0.65f);
    role->Destroy();
    // A second passes while the model is parked and another after it is taken out again. Each is
    // longer than 0.65, so a delay that kept running in the pool and one that merely resumed
    // afterwards would both show up as a celebration.
    Seconds(1);
    Role* again = RoleFactory::Instance()->NewRole(RoleStage::Primary_1, GenderType::Male);
    ASSERT_EQ(again, role);
    again->Init();
    Seconds(1);
    EXPECT_EQ(State(again), "Stand") << "a celebration booked before parking must not fire";
}

TEST_F(RoleTest, EyesTweenTowardTheTargetAndThePupilsFollow) {
    Role* role = NewRole();
    Frames(1);
    role->LookAt(1.f, 0.2f);
    // Half of the 0.2 second tween. A straight run from 0.5 to 1 would be at 0.75 here; the wide
    // bounds only require the value to have left the start and not yet reached the end.
    Seconds(0.1f);
    const float half = role->animator()->GetFloat("LookAt");
    EXPECT_GT(half, 0.55f);
    EXPECT_LT(half, 0.95f);
    Seconds(0.15f);
    EXPECT_FLOAT_EQ(role->animator()->GetFloat("LookAt"), 1.f);
    auto* eye = role->gameObject()->transform()->Find("Puppet/Body/Head/Eye");
    ASSERT_NE(eye, nullptr);
    auto* r = eye->gameObject()->GetComponent<engine::MeshRenderer>();
    // The z component of the eye material's parameters carries the look value to the shader, so
    // this shows that the tween reaches the drawn pupil and not just the animator.
    EXPECT_GT(r->material()->GetVector(engine::Shader::PropertyToID("_Params")).z, 0.9f);

    // A new look starts from where the eyes are, not from the middle.
    role->LookAt(0.f, 0.2f);
    // One frame into a move from 1 to 0 the value is still near 1. A tween restarted from the
    // middle would already be at or below 0.5.
    Frames(1);
    EXPECT_GT(role->animator()->GetFloat("LookAt"), 0.9f);
}

TEST_F(RoleTest, ThinkingFollowsTheMessagesAndInitEndsIt) {
    Role* role = NewRole();
    Frames(1);
    Messenger::Broadcast(MsgType::RoleThink);
    // No frame runs between the broadcast and this check, so the listener must set the flag during
    // the broadcast itself.
    EXPECT_TRUE(role->animator()->GetBool("IsThinking"));
    Seconds(1);
    // Searching backwards from position 0 makes this a prefix test. The state is Think0 or Think1
    // depending on the side, and either is accepted.
    EXPECT_EQ(State(role).rfind("Think", 0), 0u) << State(role);
    Messenger::Broadcast(MsgType::RoleAction);
    Frames(2);
    EXPECT_EQ(State(role), "Stand");

    Messenger::Broadcast(MsgType::RoleThink);
    // The one second tween is stopped by Init after ten frames. The second that follows would be
    // enough to carry the eyes to 0.9 if it were still running, so finding 0.5 shows that Init
    // both recentred them and stopped the tween.
    role->LookAt(0.9f, 1.f);
    Frames(10);
    role->Init();
    Seconds(1);
    EXPECT_FALSE(role->animator()->GetBool("IsThinking"));
    EXPECT_EQ(State(role), "Stand");
    EXPECT_FLOAT_EQ(role->animator()->GetFloat("LookAt"), 0.5f) << "the paused tween must not move the eyes";

    // A parked model no longer listens.
    role->Destroy();
    Messenger::Broadcast(MsgType::RoleThink);
    EXPECT_FALSE(role->animator()->GetBool("IsThinking"));
}

TEST_F(RoleTest, TwoThinkSideChangesReturnToTheFirstSide) {
    Role* role = NewRole();
    auto* behaviour = role->gameObject()->GetComponentInChildren<ThinkBehavior>();
    ASSERT_NE(behaviour, nullptr);
    // The side is 0 or 1, so 1 - first is always the other one. The starting side is read rather
    // than assumed.
    const int first = role->ThinkDir;
    behaviour->ChangeThinkDir();
    EXPECT_EQ(role->ThinkDir, 1 - first);
    EXPECT_EQ(role->animator()->GetInteger("ThinkDir"), 1 - first);
    behaviour->ChangeThinkDir();
    EXPECT_EQ(role->ThinkDir, first);
    // Coming back to standing turns it too.
    role->Happy();
    // Two seconds let the happy pose finish. The return to standing flips the side exactly once,
    // so it ends opposite to where it began.
    Seconds(2);
    EXPECT_EQ(role->ThinkDir, 1 - first);
}

// ---- looks and framing ----

TEST_F(RoleTest, UIShowWithoutACanvasUsesOrderHundredAndTheInterfaceLook) {
    Role* role = NewRole();
    role->ChangeToUIShow();
    // Without this the loops below would pass on a character with no parts.
    ASSERT_FALSE(role->RoleRenders.empty());
    for (const Role::RenderInfo& part : role->RoleRenders) {
        EXPECT_EQ(part.Target->sortingOrder, 100);
        EXPECT_EQ(part.Target->gameObject()->Layer(), part.UILayer);
        EXPECT_EQ(part.Target->SharedMaterial(), part.UIMat);
    }
    engine::GameObject* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder = 7;
    // The character goes under the canvas before the look changes, so the canvas is among its
    // parents when the sorting order is chosen. It then takes the canvas's 7 in place of the
    // fallback 100.
    role->mTransform()->SetParent(canvasGo->transform(), false);
    role->ChangeToGameShow();
    for (const Role::RenderInfo& part : role->RoleRenders) {
        EXPECT_EQ(part.Target->sortingOrder, 7);
        EXPECT_EQ(part.Target->gameObject()->Layer(), part.GameLayer);
        EXPECT_EQ(part.Target->SharedMaterial(), part.GameMat);
    }
}

TEST_F(RoleTest, CoverColourReachesEveryPartsOwnMaterialOnly) {
    Role* role = NewRole();
    const int cover = engine::Shader::PropertyToID("_CoverColor");
    const engine::Color dark(0, 0, 0, 0.6f);
    role->ChangeCoverColor(dark);
    for (const Role::RenderInfo& part : role->RoleRenders) {
        // The colour is looked for on the renderer's own material, while GameMat, which other
        // characters can share, must keep its fully transparent white.
        EXPECT_EQ(part.Target->material()->GetColor(cover), dark);
        EXPECT_EQ(part.GameMat->GetColor(cover), engine::Color(1, 1, 1, 0))
            << "the shared look stays uncovered";
    }
}

TEST_F(RoleTest, FramingIsCopiedFromAndOntoTheHostRectangle) {
    Role* role = NewRole();
    engine::LogCapture log;
    const Role::RoleAnchorPos before = role->GamePos;
    // With no parent there is no host rectangle to read, so the call logs and leaves the stored
    // framing as it was; the copy taken beforehand proves that.
    role->RecordGamePos();
    EXPECT_TRUE(log.Contains("select transform no parent"));
    EXPECT_EQ(role->GamePos.HostOffsetMin, before.HostOffsetMin);

    auto* host = static_cast<engine::RectTransform*>(
        engine::GameObject::CreateWith<engine::RectTransform>("Host")->transform());
    Role::RoleAnchorPos framing;
    framing.HostOffsetMin = {-50, 10};
    framing.HostOffsetMax = {70, 30};
    framing.HostScale = glm::vec3(3);
    // The framing lands on the host, not on the character: the host takes the scale of 3 while the
    // character stays at 1 beneath it. The size follows from the offsets, 70 - (-50) = 120 wide
    // and 30 - 10 = 20 high.
    role->SetPosition(host, framing);
    EXPECT_EQ(role->mTransform()->Parent(), host);
    EXPECT_EQ(role->mTransform()->LocalScale(), glm::vec3(1));
    EXPECT_EQ(host->LocalScale(), glm::vec3(3));
    EXPECT_EQ(host->sizeDelta, glm::vec2(120, 20));
    // Reads the framing back from the host just set, so the offsets have to survive the round
    // trip.
    role->RecordMainMenuPos();
    EXPECT_EQ(role->MainMenuPos.HostOffsetMin, framing.HostOffsetMin);
    EXPECT_EQ(role->MainMenuPos.HostOffsetMax, framing.HostOffsetMax);
}

// ---- the idle timer ----

class RoleStateTest : public testsupport::EngineTest {
protected:
    // Tallies each message so that a test can tell one broadcast from a repeated one.
    struct Counter {
        int think = 0, confused = 0, action = 0;
        void Think() { ++think; }
        void Confused() { ++confused; }
        void Action() { ++action; }
    };
    void SetUp() override {
        EngineTest::SetUp();
        Messenger::AddListener(MsgType::RoleThink, Callback<>::Bind(&counter, &Counter::Think));
        Messenger::AddListener(MsgType::RoleConfused, Callback<>::Bind(&counter, &Counter::Confused));
        Messenger::AddListener(MsgType::RoleAction, Callback<>::Bind(&counter, &Counter::Action));
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture's counter, so they are removed before the
        // fixture is destroyed.
        Messenger::Cleanup();
        EngineTest::TearDown();
    }
    Counter counter;
};

TEST_F(RoleStateTest, IdleTimeBringsThinkingThenConfusionAndAnActionRestartsTheWait) {
    engine::LogCapture log;
    RoleState* s = RoleState::Instance();
    // Resetting broadcasts an action itself, which is why the count is already 1 before the test
    // sends one.
    s->ResetState();
    EXPECT_TRUE(log.Contains("reset role state"));
    EXPECT_EQ(counter.action, 1);

    Seconds(RoleState::ThinkAfter - 1);
    s->RoleAction();
    EXPECT_EQ(counter.action, 2);
    // This is one second past the first deadline but only two seconds after the action, so a timer
    // that ignored the action would have fired by now. The next wait brings the time since the
    // action to ThinkAfter + 1, and the thought arrives.
    Seconds(2);
    EXPECT_EQ(counter.think, 0) << "the action restarted the wait";
    Seconds(RoleState::ThinkAfter - 1);
    EXPECT_EQ(counter.think, 1);
    EXPECT_TRUE(log.Contains("on enter think state"));
    // Confusion is timed from the start of the thought, not from the last action.
    Seconds(RoleState::ConfusedAfter + 0.1f);
    EXPECT_EQ(counter.confused, 1);
    EXPECT_TRUE(log.Contains("on enter confused state"));
    Seconds(30);
    EXPECT_EQ(counter.think, 1);
    EXPECT_EQ(counter.confused, 1) << "confusion lasts until the player acts";
    s->RoleAction();
    Seconds(RoleState::ThinkAfter + 0.1f);
    EXPECT_EQ(counter.think, 2);
}

// ---- driven by play ----

class RolePlayTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        RoleScene::Register();
        // Build also attaches the character to the play controller, so the reactions below are
        // triggered by the table and not called by the tests.
        role = RoleScene::Build(h->play, h->camera);
        ASSERT_NE(role, nullptr);
        ASSERT_EQ(h->play->role, role);
    }
    std::string State() const { return std::string(role->animator()->CurrentStateName()); }
    Role* role = nullptr;
};

TEST_F(RolePlayTest, ARefusedPourBetweenDifferentColoursMakesItSad) {
    // The two bottles have no colour in common, so the tops differ whichever end is up. Each holds
    // two units where a full bottle has four, so the refusal comes from colour and not from lack
    // of room.
    h->LoadTable({Pack({1, 2}), Pack({3, 4}), 0});
    h->TapBottle(0);
    h->TapBottle(1);
    h->Frames(1);
    EXPECT_EQ(State(), "Sad");
}

TEST_F(RolePlayTest, ASolvedBottleMakesItHappyAndTheSolvedTableCelebrate) {
    h->LoadTable({Pack({1, 1, 1}), Pack({1}), Pack({2, 2, 2, 2}), Pack({3, 3, 3}), Pack({3})});
    // The first tap lifts the single unit and the second pours it onto the three of its colour,
    // completing bottle 0. Bottle 2 is solved from the start and bottles 3 and 4 stay unsolved, so
    // the table is not finished yet.
    h->TapBottle(1);
    h->TapBottle(0);
    ASSERT_TRUE(h->StepUntil([&] { return State() == "Happy"; }));
    EXPECT_TRUE(h->Settle());
    // Lets the happy pose run out, so the last pour starts from a character at rest.
    h->Seconds(3);
    h->TapBottle(4);
    h->TapBottle(3);
    ASSERT_TRUE(h->StepUntil([&] { return h->finishCount == 1; }));
    EXPECT_NE(State(), "Celebrate") << "the celebration waits its delay";
    h->Seconds(0.7f);
    EXPECT_EQ(State(), "Celebrate");
}

TEST_F(RolePlayTest, TheEyesFollowTheLiftedBottle) {
    h->LoadTable({Pack({1, 2}), Pack({3}), Pack({4}), Pack({1, 2, 3})});
    h->TapBottle(3);
    h->Seconds(0.3f);
    const float right = role->animator()->GetFloat("LookAt");
    EXPECT_GT(right, 0.7f);
    // Puts the lifted bottle down. Otherwise the tap on bottle 0 would be taken as a pour target,
    // not as a new lift for the eyes to follow.
    h->TapBlank();
    h->Seconds(0.3f);
    h->TapBottle(0);
    h->Seconds(0.3f);
    EXPECT_LT(role->animator()->GetFloat("LookAt"), 0.3f);
}

// What a pose writes: the parts' places and the eyes' and mouth's parameters.
std::vector<float> Posed(const RolePuppet& p) {
    std::vector<float> out;
    for (const engine::Transform* t : {p.body, p.head, p.armL, p.armR, p.browL, p.thought})
        if (t) {
            const glm::vec3 v[] = {t->LocalPosition(), t->LocalScale(), t->LocalEulerAngles()};
            for (const glm::vec3& x : v) out.insert(out.end(), {x.x, x.y, x.z});
        }
    for (engine::MeshRenderer* r : {p.eyeL, p.mouth})
        if (r && r->material()) {
            const glm::vec4 v = r->material()->GetVector(engine::Shader::PropertyToID("_Params"));
            out.insert(out.end(), {v.x, v.y, v.z, v.w});
        }
    return out;
}

TEST_F(RolePlayTest, AnIdleLoopIsPosedAFewTimesASecondAndAnythingElseEveryFrame) {
    h->LoadTable({Pack({1, 2}), Pack({3}), 0});
    const auto* puppet = role->gameObject()->GetComponentInChildren<RolePuppet>();
    ASSERT_NE(puppet, nullptr);
    // The last two numbers bound how many frames may change the pose. The loops may change it 6 to
    // 12 times in 120 frames; the glance and the reaction must change it on every frame, so their
    // counts are kept short enough to end before the tween or the pose does. The thought has no
    // fixed state name because its side can be either.
    const struct {
        const char* what;
        void (*start)(Role&);
        const char* state;  // the state the frames are counted in
        int frames, fewest, most;
    } cases[] = {
        {"standing", [](Role&) {}, "Stand", 120, 2 * 3, 2 * 6},
        {"a glance at a bottle", [](Role& r) { r.LookAt(1.f, 0.5f); }, "Stand", 28, 28, 28},
        {"a reaction", [](Role& r) { r.Happy(); }, "Happy", 30, 30, 30},
        {"holding a thought", [](Role&) { Messenger::Broadcast(MsgType::RoleThink); }, nullptr, 120, 2 * 3,
         2 * 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends any tween or thought left by the previous case, and the wait lets the character
        // settle back into standing before the next one starts.
        role->Init();
        h->Seconds(1.5f);
        c.start(*role);
        if (!c.state) {
            h->Seconds(1);  // into the thought, past the tip of the head into it
            ASSERT_TRUE(State() == "Think0" || State() == "Think1") << State();
        }
        int posed = 0;
        // Taken before the first counted frame, so that frame can count as a change too and 28 out
        // of 28 is reachable.
        std::vector<float> last = Posed(*puppet);
        for (int i = 0; i < c.frames; ++i) {
            h->Frames(1);
            if (c.state) {
                EXPECT_EQ(State(), c.state) << "frame " << i;
            }
            const std::vector<float> now = Posed(*puppet);
            posed += now != last;
            last = now;
        }
        EXPECT_GE(posed, c.fewest);
        EXPECT_LE(posed, c.most);
    }
}

TEST_F(RolePlayTest, ANewLevelGivesBackTheOldCharacterAndStandsTheNewOneAtTheSameSpot) {
    // Remembered before the rebuild, because the old character is parked during it and its parent
    // can no longer be relied on.
    engine::Transform* spot = role->mTransform()->Parent();
    LevelController::LevelNum(120);
    // Passing the current character hands it back to the factory. Level 120 belongs to a different
    // stage, so the parked model does not fit and a different one must come out.
    Role* older = RoleScene::Build(h->play, h->camera, role);
    ASSERT_NE(older, nullptr);
    EXPECT_NE(older, role);
    // Still readable because a parked model is kept, not deleted.
    EXPECT_TRUE(role->IsDestroyInPool);
    EXPECT_EQ(older->gameObject()->Name(), "Boy_High_1");
    EXPECT_EQ(older->mTransform()->Parent(), spot);
    EXPECT_EQ(h->play->role, older);
}

}  // namespace
