// Animator state machines stepped frame by frame: transitions on each kind of parameter, triggers
// consumed, exit times, enter callbacks in order, and bad names that must not stop the machine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "tests/support/EngineFixture.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::Curve;

namespace {

// An exact binary fraction: four frames make up the half-second Open clip without rounding, so
// each frame is a quarter of it.
constexpr float Step = 0.125f;

// Records the names of the messages that reach its object. Clip events arrive as such messages, so
// a test can check which were sent and how often.
class Messages : public engine::Component {
public:
    std::vector<std::string> got;

protected:
    // The name is copied into a string, because a view is good only as long as the text behind it.
    void OnMessage(std::string_view method, std::string_view) override { got.emplace_back(method); }
};

class AnimatorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("view");
        animator = root->AddComponent<Animator>();
        // On the same object as the animator, since that is where the clip's events are delivered.
        messages = root->AddComponent<Messages>();
    }
    void Frame(int n = 1) { engine::FixedStep(Step).Frames(n); }

    // Half a second from x = 0 to x = 4, once, ending with an event.
    static std::shared_ptr<AnimationClip> OpenClip() {
        auto clip = std::make_shared<AnimationClip>("Open");
        // The slope is 8 per second, so x grows by 1 per frame and tells directly how far the clip
        // has played.
        clip->SetCurve("", "localPosition.x", Curve::Linear(0, 0, 0.5f, 4));
        clip->AddEvent(0.5f, "OnOpenAnimEnd");
        return clip;
    }
    // Idle (the default), Open and Closed; every kind of parameter, none of them wired yet.
    std::shared_ptr<AnimatorController> Controller() {
        // The tests rely on these defaults: On starts false, Shown true, Blend 0.5 and Dir 1. A
        // new controller each time keeps the transitions one test adds away from the others.
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("Enter");
        c->AddBool("On");
        c->AddBool("Shown", true);
        c->AddFloat("Blend", 0.5f);
        c->AddInt("Dir", 1);
        c->AddState("Idle");
        c->AddState("Open", OpenClip());
        c->AddState("Closed");
        return c;
    }
    float X() const { return root->transform()->LocalPosition().x; }

    engine::GameObject* root = nullptr;
    Animator* animator = nullptr;
    Messages* messages = nullptr;
};

TEST_F(AnimatorTest, EachParameterKindOpensItsTransitionOnlyWhenItsConditionHolds) {
    using T = engine::AnimatorTransition;
    struct Case {
        const char* name;
        // Adds the conditions under test to the bare transition from Idle to Open.
        std::function<void(T&)> wire;
        std::function<void(Animator&)> miss;  // must leave the machine in Idle
        std::function<void(Animator&)> hit;   // must take it to Open
    };
    // Where a comparison is strict, the miss sets the parameter to exactly the limit, so an "or
    // equal" slipping in would open the transition. In the last row Dir already meets its
    // condition and On alone is lacking.
    const Case cases[] = {
        {"trigger", [](T& t) { t.If("Enter"); }, [](Animator& a) { a.SetBool("On", true); },
         [](Animator& a) { a.SetTrigger("Enter"); }},
        {"bool true", [](T& t) { t.If("On"); }, [](Animator& a) { a.SetBool("On", false); },
         [](Animator& a) { a.SetBool("On", true); }},
        {"bool false", [](T& t) { t.IfNot("Shown"); }, [](Animator& a) { a.SetBool("Shown", true); },
         [](Animator& a) { a.SetBool("Shown", false); }},
        {"float greater (strictly)", [](T& t) { t.Greater("Blend", 0.75f); },
         [](Animator& a) { a.SetFloat("Blend", 0.75f); }, [](Animator& a) { a.SetFloat("Blend", 0.76f); }},
        {"float less (strictly)", [](T& t) { t.Less("Blend", 0.25f); },
         [](Animator& a) { a.SetFloat("Blend", 0.25f); }, [](Animator& a) { a.SetFloat("Blend", 0.2f); }},
        {"int equals", [](T& t) { t.Equals("Dir", 3); }, [](Animator& a) { a.SetInteger("Dir", 2); },
         [](Animator& a) { a.SetInteger("Dir", 3); }},
        {"int greater", [](T& t) { t.Greater("Dir", 1); }, [](Animator& a) { a.SetInteger("Dir", 1); },
         [](Animator& a) { a.SetInteger("Dir", 2); }},
        {"int less", [](T& t) { t.Less("Dir", 1); }, [](Animator& a) { a.SetInteger("Dir", 1); },
         [](Animator& a) { a.SetInteger("Dir", 0); }},
        {"int not equal", [](T& t) { t.NotEqual("Dir", 1); }, [](Animator& a) { a.SetInteger("Dir", 1); },
         [](Animator& a) { a.SetInteger("Dir", -1); }},
        {"two conditions, both needed", [](T& t) { t.If("On").Greater("Dir", 0); },
         [](Animator& a) { a.SetInteger("Dir", 5); }, [](Animator& a) { a.SetBool("On", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so that no condition or parameter value from the previous row
        // can open the transition.
        auto controller = Controller();
        c.wire(controller->AddTransition("Idle", "Open"));
        animator->SetController(controller);
        Frame();
        c.miss(*animator);
        // More than one frame, to catch a transition that opens late. The hit below gets a single
        // frame, since a met condition has to act on the next step.
        Frame(3);
        EXPECT_EQ(animator->CurrentStateName(), "Idle");
        c.hit(*animator);
        Frame();
        EXPECT_EQ(animator->CurrentStateName(), "Open");
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    auto controller = Controller();
    controller->AddTransition("Idle", "Open").If("Enter");
    // Both transitions wait for the same trigger. Were it left set after the first one, three
    // frames would be enough to reach Closed.
    controller->AddTransition("Open", "Closed").If("Enter");
    animator->SetController(controller);
    animator->SetTrigger("Enter");
    Frame(3);
    EXPECT_EQ(animator->CurrentStateName(), "Open") << "one trigger must not carry on through Open";
    EXPECT_FALSE(animator->GetTrigger("Enter"));
    animator->SetTrigger("Enter");
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
}

TEST_F(AnimatorTest, AnUnusedTriggerWaitsUntilResetOrTaken) {
    auto controller = Controller();
    // Only Open listens for the trigger here, so Idle leaves it set.
    controller->AddTransition("Open", "Closed").If("Enter");
    animator->SetController(controller);
    animator->SetTrigger("Enter");
    Frame(2);
    EXPECT_TRUE(animator->GetTrigger("Enter")) << "Idle has no use for it; it stays set";
    // Without the reset, the waiting trigger would carry the machine out of Open on the first
    // frame after Play.
    animator->ResetTrigger("Enter");
    animator->Play("Open");
    Frame(2);
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    animator->SetTrigger("Enter");
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
}

TEST_F(AnimatorTest, ExitTimeHoldsATransitionUntilTheClipHasPlayedThatFar) {
    auto controller = Controller();
    // Exit time is a fraction of the clip: 1 means its full 0.5 seconds, or four frames. With no
    // condition added, time alone opens this transition.
    controller->AddTransition("Open", "Closed").ExitTime(1);
    // The exit time of 0 is met at once, which leaves the condition on On as the one thing holding
    // the machine in Closed.
    controller->AddTransition("Closed", "Idle").If("On").ExitTime(0);
    animator->SetController(controller);
    animator->Play("Open");
    Frame(3);
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(X(), 3);
    // The fourth frame does three things: it applies the pose at the clip's end, sends the end
    // event and then takes the transition. Leaving first would lose both the final x and the
    // event.
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    EXPECT_FLOAT_EQ(X(), 4) << "the clip's last pose is applied before leaving";
    EXPECT_EQ(messages->got, (std::vector<std::string>{"OnOpenAnimEnd"}));
    Frame(2);
    EXPECT_EQ(animator->CurrentStateName(), "Closed") << "exit time alone does not open a conditioned one";
    animator->SetBool("On", true);
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndNeverReenterTheSameState) {
    auto controller = Controller();
    // Added before the any-state transition and open on the same bool, yet it must lose:
    // precedence goes by kind, not by the order of adding.
    controller->AddTransition("Idle", "Closed").If("On");
    controller->AddAnyStateTransition("Open").If("On");
    animator->SetController(controller);
    std::vector<std::string> entered;
    animator->OnStateEnter("", [&](std::string_view s) { entered.emplace_back(s); });
    animator->SetBool("On", true);
    // A bool is not used up as a trigger is, so On stays true through these frames. Without the
    // rule against re-entry, Open would be entered again and again and the list would grow.
    Frame(4);
    EXPECT_EQ(entered, (std::vector<std::string>{"Idle", "Open"}));
}

TEST_F(AnimatorTest, EnterCallbacksRunInTheOrderAddedForEachEntry) {
    auto controller = Controller();
    controller->AddTransition("Idle", "Open").If("Enter");
    controller->AddTransition("Open", "Closed").ExitTime(1);
    std::vector<std::string> calls;
    animator->OnStateEnter("Open", [&](std::string_view) { calls.push_back("open 1"); });
    animator->OnStateEnter("", [&](std::string_view s) { calls.push_back("any " + std::string(s)); });
    animator->OnStateEnter("Open", [&](std::string_view) {
        calls.push_back("open 2 sees " + std::string(animator->CurrentStateName()));
    });
    // The callbacks were added before there was a controller. They belong to the animator, which
    // keeps them when the controller is set.
    animator->SetController(controller);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the default state is reported before it is entered";
    EXPECT_TRUE(calls.empty());
    // The default state is entered by the first frame, not by SetController, so its callback runs
    // here.
    Frame();
    animator->SetTrigger("Enter");
    // The first of these frames enters Open, and the four that follow play its clip to the exit
    // time of 1.
    Frame(5);
    // The general callback stands between the two for Open, just as it was added. The second one
    // already sees Open as the current state, so the state changes before the calls begin.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"any Idle", "open 1", "any Open", "open 2 sees Open", "any Closed"}));
}

TEST_F(AnimatorTest, ACallbackThatMovesOnEndsTheCallsOfTheStateItLeft) {
    animator->SetController(Controller());
    std::vector<std::string> calls;
    animator->OnStateEnter("Open", [&](std::string_view) {
        calls.push_back("open");
        // Play enters the new state inside this call, so "any Closed" is recorded before this
        // callback returns. The rest of Open's callbacks are then skipped, or "any Open" would
        // follow for a state already left.
        animator->Play("Closed");
    });
    animator->OnStateEnter("", [&](std::string_view s) { calls.push_back("any " + std::string(s)); });
    animator->Play("Open");
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "any Closed"}));
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
}

TEST_F(AnimatorTest, PlayEntersAtOnceAtTheGivenFraction) {
    animator->SetController(Controller());
    ASSERT_TRUE(animator->Play("Open", 0.5f));
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    // Half of the clip is x = 2, applied by Play itself with no frame in between.
    EXPECT_FLOAT_EQ(X(), 2);
    // The two frames cover the remaining 0.25 seconds, so the clip reaches its end and its event.
    Frame(2);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_EQ(messages->got, (std::vector<std::string>{"OnOpenAnimEnd"}));
    Frame(4);
    EXPECT_EQ(messages->got.size(), 1u) << "a state that plays once sends its end event once";
}

TEST_F(AnimatorTest, ANewControllerStartsFromItsOwnDefaults) {
    animator->SetController(Controller());
    // Differs from the default of 1, so a value carried over to the next controller would show.
    animator->SetInteger("Dir", 7);
    animator->Play("Open");
    auto other = Controller();
    // Replaces Idle as the state to begin in. The old machine stood in Open, so reaching Closed
    // shows that neither its state nor the usual default was kept.
    other->SetDefaultState("Closed");
    animator->SetController(other);
    EXPECT_EQ(animator->GetInteger("Dir"), 1);
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
}

TEST_F(AnimatorTest, HashedIdsReachTheSameParameterAsNames) {
    // Computed once and kept, as callers would do. The id depends on the name alone, so it can be
    // made before the controller exists.
    static const std::int32_t EnterId = Animator::StringToHash("Enter");
    auto controller = Controller();
    controller->AddTransition("Idle", "Open").If("Enter");
    animator->SetController(controller);
    animator->SetTrigger(EnterId);
    Frame();
    EXPECT_EQ(animator->CurrentStateName(), "Open");
}

TEST_F(AnimatorTest, BadNamesAreLoggedOnceAndTheMachineCarriesOn) {
    // The capture begins before the controller is built, so messages from building, setting and
    // stepping are all in it.
    engine::LogCapture log;
    auto controller = Controller();
    controller->AddTransition("Nowhere", "Open").If("Enter");
    // A condition on an unknown parameter is not met, so this transition stays shut. It is looked
    // at over many frames, yet the message must appear once.
    controller->AddTransition("Idle", "Open").If("Missing");
    // Stands before the valid transition on the same bool. It has to be passed over, or the
    // machine would be stuck short of Closed.
    controller->AddTransition("Idle", "Ghost").If("On");
    controller->AddTransition("Idle", "Closed").If("On");
    controller->AddState("Idle");
    animator->SetController(controller);
    animator->SetTrigger("Nope");
    // Refused because of the kind, so On is still false until SetBool sets it below.
    animator->SetFloat("On", 1);  // a bool, not a float
    // Play reports failure through its result and logs a message of its own, apart from the
    // "ignored" one for the transition to the same name.
    EXPECT_FALSE(animator->Play("Ghost"));
    Frame(5);
    animator->SetBool("On", true);
    Frame(5);
    EXPECT_EQ(animator->CurrentStateName(), "Closed");
    EXPECT_TRUE(log.Contains("unknown state \"Nowhere\""));
    EXPECT_TRUE(log.Contains("state \"Idle\" already exists"));
    EXPECT_TRUE(log.Contains("no trigger parameter"));
    EXPECT_TRUE(log.Contains("\"On\" is a bool, not a float"));
    EXPECT_TRUE(log.Contains("no state \"Ghost\""));
    EXPECT_EQ(log.Count("unknown parameter \"Missing\""), 1);
    EXPECT_EQ(log.Count("unknown state \"Ghost\" ignored"), 1);
}

}  // namespace

// A state's binding is kept between entries; it must not outlive the objects or curves it was made for.
TEST_F(AnimatorTest, AKeptBindingFollowsAReplacedChildAndACurveAddedLater) {
    auto clip = std::make_shared<AnimationClip>("Wave");
    // A flat curve, so the value is 3 at whatever time the pose is applied.
    clip->SetCurve("Arm", "localPosition.x", Curve::Linear(0, 3, 1, 3));
    auto controller = Controller();
    controller->AddState("Wave", clip);
    animator->SetController(controller);
    engine::GameObject* arm = engine::GameObject::Create("Arm");
    arm->transform()->SetParent(root->transform());
    ASSERT_TRUE(animator->Play("Wave"));
    EXPECT_FLOAT_EQ(arm->transform()->LocalPosition().x, 3);

    // Leaves Wave, so that the next Play is a new entry and goes through the kept binding again.
    animator->Play("Idle");
    engine::Object::Destroy(arm);
    // Destroy takes effect at the end of a frame. After it the old arm is gone, and a new object
    // of the same name takes its place.
    Frame();
    engine::GameObject* newArm = engine::GameObject::Create("Arm");
    newArm->transform()->SetParent(root->transform());
    animator->Play("Wave");
    EXPECT_FLOAT_EQ(newArm->transform()->LocalPosition().x, 3) << "the binding still aimed at the old arm";

    animator->Play("Idle");
    // The controller's state shares this clip, so the change reaches it without building a new
    // controller. The next entry has to notice that the clip has a curve its binding lacks.
    clip->SetCurve("", "localPosition.y", Curve::Linear(0, 5, 1, 5));
    animator->Play("Wave");
    EXPECT_FLOAT_EQ(root->transform()->LocalPosition().y, 5) << "a curve added since the binding was skipped";
}

// Every state is bound with the first entry, ahead of need: a state whose object comes later must still
// drive it when entered, and only an entry, not the binding ahead, logs what is missing.
TEST_F(AnimatorTest, AStateBoundAheadOfItsObjectDrivesItOnceMadeAndLogsOnlyWhenEntered) {
    engine::LogCapture log;
    auto clip = std::make_shared<AnimationClip>("Wave");
    clip->SetCurve("Arm", "localPosition.x", Curve::Linear(0, 3, 1, 3));
    auto controller = Controller();
    controller->AddState("Wave", clip);
    controller->AddTransition("Idle", "Wave").If("Enter");
    animator->SetController(controller);
    Frame();  // the default state is entered, and the others bound with it
    EXPECT_EQ(log.Count("no object at \"Arm\""), 0) << "a binding ahead of need is quiet";

    animator->SetTrigger("Enter");
    // Entering Wave finds no arm, so its curve drives nothing. The machine still arrives in the
    // state, and the missing object is logged once.
    Frame();
    ASSERT_EQ(animator->CurrentStateName(), "Wave");
    EXPECT_EQ(log.Count("no object at \"Arm\""), 1) << "entering without the object says so";

    animator->Play("Idle");
    // Made after both the early binding and a failed entry. The next entry must look the path up
    // again rather than keep the result that found nothing.
    engine::GameObject* arm = engine::GameObject::Create("Arm");
    arm->transform()->SetParent(root->transform());
    // The first entry consumed the trigger, so it is set again. This time Wave is entered through
    // the transition rather than by Play.
    animator->SetTrigger("Enter");
    Frame();
    EXPECT_FLOAT_EQ(arm->transform()->LocalPosition().x, 3) << "the binding made ahead missed the arm";
}
