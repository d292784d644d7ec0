// Singletons, delayed actions, scalable timers and the small ready-made components.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "kit/AutoAction.h"
#include "kit/AutoDeactivate.h"
#include "kit/SimpleTimer.h"
#include "kit/SingletonComponent.h"
#include "kit/ToggleActive.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

// Checks the kit's component base classes and timers by creating objects in a test world and
// stepping it with Frames, at 60 frames to the second. Small subclasses give the singleton and
// delayed-action bases something concrete to run as. Destruction and delayed work take effect as
// frames pass, so the tests act, step, and then look. The singleton tests depend on the order in
// which components wake, because the first to wake with no instance on record becomes the
// instance.
class Solo : public OrvaneKit::SingletonComponent<Solo> {
public:
    int awakeSteps = 0;

protected:
    void Awake() override {
        // This override hides the base's Awake, so without the call the base step would not run at
        // all.
        SingletonComponent::Awake();
        ++awakeSteps;  // the derived step runs after the base step, also on a duplicate
    }
};

// The counterpart to Solo for the one difference under test: its instance has to outlive an
// unloaded scene.
class Keeper : public OrvaneKit::PersistentSingletonComponent<Keeper> {};

// Adds nothing of its own; it gives the tests a component type through which to reach the delay,
// routine and cached-reference helpers.
class Delayer : public OrvaneKit::AdvanceBehaviour {};

class ComponentBasesTest : public testsupport::EngineTest {};

TEST_F(ComponentBasesTest, InstanceCreatesANamedObjectWhenNoneExists) {
    engine::LogCapture log;
    Solo* s = Solo::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->Name(), "Solo");
    EXPECT_EQ(log.Text(), "[debug] before add component\n[debug] after add component\n");
    EXPECT_EQ(Solo::Instance(), s);
    // Creation logs two lines containing this text. Had the second access created another
    // instance, the count would be 4.
    EXPECT_EQ(log.Count("add component"), 2) << "a second access only reads the record";
}

TEST_F(ComponentBasesTest, SecondInstanceRemovesItselfWithAWarning) {
    Solo* first = GameObject::Create("A")->AddComponent<Solo>();
    engine::LogCapture log;
    Solo* second = GameObject::Create("B")->AddComponent<Solo>();
    EXPECT_EQ(log.Count("Two Instance"), 1);
    EXPECT_TRUE(log.Contains("Two Instance") && log.Contains("Solo"));
    EXPECT_EQ(second->awakeSteps, 1);
    // The duplicate is destroyed as the frame passes, which would leave the raw pointer dangling.
    // The Ref can still be asked afterwards and turns false.
    engine::Ref<Solo> secondRef = second;
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_NE(GameObject::Find("B"), nullptr) << "only the component goes, not its object";
    EXPECT_EQ(Solo::Instance(), first);
}

TEST_F(ComponentBasesTest, InstanceKeepsTheFirstFoundWhenTwoArePresent) {
    // Two instances can exist when the record was cleared (both woke while another held it).
    auto* a = GameObject::Create("A");
    // A component on an inactive object does not wake when added, so neither of these two claims
    // the record or removes itself yet.
    a->SetActive(false);
    auto* b = GameObject::Create("B");
    b->SetActive(false);
    Solo* sa = a->AddComponent<Solo>();
    Solo* sb = b->AddComponent<Solo>();
    // This object is active, so its component wakes at once and becomes the recorded instance.
    Solo* holder = GameObject::Create("Holder")->AddComponent<Solo>();
    a->SetActive(true);  // each wakes while Holder is recorded, so each removes itself...
    EXPECT_TRUE(sa->IsDestroyRequested());
    engine::Object::Destroy(holder);
    Frames(1);
    // RecordedInstance only reads the record. Instance would create a new object here and spoil
    // the next step.
    EXPECT_EQ(Solo::RecordedInstance(), nullptr);
    b->SetActive(true);  // ...but this one wakes with no record and takes it
    EXPECT_EQ(Solo::Instance(), sb);
}

TEST_F(ComponentBasesTest, DestroyedInstanceIsReplacedOnNextAccess) {
    Solo* s = Solo::Instance();
    engine::Object::Destroy(s->gameObject());
    Frames(1);
    Solo* fresh = Solo::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(engine::Ref<Solo>(fresh).Get(), nullptr);
    // Counting by type shows that the old instance is really gone and that only one replacement
    // was made.
    EXPECT_EQ(GameObject::FindObjectsOfType<Solo>().size(), 1u);
}

TEST_F(ComponentBasesTest, PersistentSingletonSurvivesSceneUnload) {
    Keeper* k = Keeper::Instance();
    engine::World::Get().UnloadScene();
    EXPECT_EQ(Keeper::Instance(), k);
}

TEST_F(ComponentBasesTest, DelayRunTimings) {
    auto* d = GameObject::Create("D")->AddComponent<Delayer>();
    int now = 0, zero = 0, negative = 0, half = 0, nextFrame = 0;
    d->DelayRun([&] { ++zero; }, 0);
    d->DelayRun([&] { ++negative; }, -1);
    EXPECT_EQ(zero + negative, 2) << "no delay: called before DelayRun returns";
    // 0.5 s at 60 frames a second falls due on frame 30. The callback notes the frame number, so
    // firing early or late shows up.
    d->DelayRun([&] { half = static_cast<int>(engine::Time::FrameCount()); }, 0.5f);
    d->RunNextFrame([&] { nextFrame = static_cast<int>(engine::Time::FrameCount()); });
    d->DelayRun(nullptr, 0.1f);  // no action: harmless
    Frames(40);
    EXPECT_EQ(nextFrame, 1);
    EXPECT_EQ(half, 30);
    (void)now;
}

TEST_F(ComponentBasesTest, DelayedActionsDieWithTheirObject) {
    auto* d = GameObject::Create("D")->AddComponent<Delayer>();
    int fired = 0;
    d->DelayRun([&] { ++fired; }, 0.5f);
    Frames(10);
    // Only 10 of the 30 frames have passed, so the action is still pending. Switching the object
    // off drops it, and switching it on again does not bring it back: the 60 frames that follow
    // would be ample for it to fire.
    d->gameObject()->SetActive(false);
    d->gameObject()->SetActive(true);
    Frames(60);
    EXPECT_EQ(fired, 0);
}

TEST_F(ComponentBasesTest, CachedReferencesAndTheMissingBody) {
    auto* d = GameObject::Create("D")->AddComponent<Delayer>();
    EXPECT_EQ(d->mTransform(), d->gameObject()->transform());
    // This first lookup matters: it is what stores the empty result, so the body added next is not
    // seen.
    EXPECT_EQ(d->mRigidbody(), nullptr);
    d->gameObject()->AddComponent<engine::Rigidbody>();
    EXPECT_EQ(d->mRigidbody(), nullptr) << "a missing body is cached too: looked up once";
    d->SetPosition({1, 2, 3});
    EXPECT_EQ(d->LocalPosition(), glm::vec3(1, 2, 3));
}

// A clock whose speed the test can change after a timer has been given a pointer to it.
struct Scale : ITimeScalable {
    float s = 1;
    float TimeScale() const override { return s; }
    void SetTimeScale(float v) override { s = v; }
};

TEST_F(ComponentBasesTest, SimpleTimerCountsScaledTimeAndOvershoots) {
    SimpleTimer plain(1, nullptr);
    plain.Update(0.4f);
    plain.Update(0.4f);
    // Two updates make 0.8, still short of 1. The third makes 1.2 and expires the timer, and the
    // fourth is ignored where it would have made 1.6.
    EXPECT_FALSE(plain.TimeUp());
    plain.Update(0.4f);
    EXPECT_TRUE(plain.TimeUp());
    EXPECT_FLOAT_EQ(plain.timer, 1.2f) << "never clamped";
    plain.Update(0.4f);
    EXPECT_FLOAT_EQ(plain.timer, 1.2f) << "an expired timer stops counting";

    Scale scale;
    SimpleTimer fast(1, &scale);
    scale.s = 4;
    // The scale was 1 when the timer was built and is 4 now: 0.25 * 4 = 1, and reaching the
    // duration exactly is enough to expire.
    fast.Update(0.25f);
    EXPECT_TRUE(fast.TimeUp()) << "the scale is read at every update";
    EXPECT_TRUE(SimpleTimer(0, nullptr).TimeUp());
}

TEST_F(ComponentBasesTest, WaitForTimerOnAFrozenClockWaitsForever) {
    Scale frozen;
    frozen.s = 0;
    SimpleTimer timer(0.1f, &frozen);
    WaitForTimer wait(&timer);
    auto* d = GameObject::Create("D")->AddComponent<Delayer>();
    bool done = false;
    // The coroutine uses these captures through the lambda object, so the lambda is kept in a
    // named local that outlives every resume. A temporary would be gone after the first
    // suspension.
    auto r = [&]() -> engine::Routine {
        co_await wait;
        done = true;
    };
    d->StartRoutine(r());
    for (int i = 0; i < 120; ++i) {
        // The timer has no update of its own and must be driven by hand. Two seconds of real time
        // go in, but multiplied by a scale of 0 they add nothing to the 0.1 s needed.
        timer.Update(engine::Time::DeltaTime());
        Frames(1);
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(wait.KeepWaiting());
    frozen.s = 1;
    // At scale 1 the timer needs about six updates of 1/60 s; the seventh is slack.
    for (int i = 0; i < 7 && !done; ++i) {
        timer.Update(1.f / 60);
        Frames(1);
    }
    EXPECT_TRUE(done);
}

TEST_F(ComponentBasesTest, AutoDeactivateCountsFromEachEnable) {
    auto* go = GameObject::Create("Toast");
    go->AddComponent<OrvaneKit::AutoDeactivate>()->KeepTime = 1;
    // 59 frames are just under the one second of KeepTime, so the next frame is the one that
    // switches it off.
    Frames(59);
    EXPECT_TRUE(go->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(go->ActiveSelf()) << "off on the first late update at one second";
    go->SetActive(true);
    Frames(30);
    EXPECT_TRUE(go->ActiveSelf()) << "re-enabling restarts the count";
    Frames(30);
    EXPECT_FALSE(go->ActiveSelf());
}

TEST_F(ComponentBasesTest, AutoActionFiresOncePerEnable) {
    auto* go = GameObject::Create("A");
    auto* a = go->AddComponent<OrvaneKit::AutoAction>();
    int fired = 0;
    a->Action = [&] { ++fired; };
    a->WaitTime = 0.5f;
    // Four times the wait, to show that the action does not repeat while the component stays
    // enabled.
    Frames(120);
    EXPECT_EQ(fired, 1);
    go->SetActive(false);
    go->SetActive(true);
    Frames(31);
    EXPECT_EQ(fired, 2);
}

TEST_F(ComponentBasesTest, ToggleActiveSwitchesBothGroups) {
    auto* on = GameObject::Create("On");
    auto* off = GameObject::Create("Off");
    auto* t = GameObject::Create("T")->AddComponent<OrvaneKit::ToggleActive>();
    t->actives = {on};
    t->deactives = {off};
    t->SetIsOn(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    t->OnToggleValueChange(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    // The list still holds this object after it is destroyed, so the next switch has to pass over
    // it and still reach the other group.
    engine::Object::Destroy(on);
    Frames(1);
    t->SetIsOn(false);  // a destroyed member is skipped
    EXPECT_TRUE(off->ActiveSelf());
}

}  // namespace
