// Tweens and sequences stepped frame by frame: timing, easing, loops, callbacks in order, handles that
// outlive their tween, targets destroyed mid-flight, and tweens on their own clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <deque>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Tween.h"
#include "tests/support/EngineFixture.h"

using engine::Ease;
using engine::Tween;
using engine::Tweens;

namespace {

// An exact binary step, so that frame counts land exactly on tween ends.
constexpr float Step = 0.125f;

// The tweens live in a static pool shared by the tests, so this fixture empties it on both sides
// of each test. Time moves only through Frame, which makes the values after a given number of
// frames exact.
class AnimTweenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::KillAll();
    }
    void TearDown() override {
        // Tweens refer to locals of the test body, which are gone by now. Dropping them here keeps
        // a later frame from writing through those references, and it happens while the engine
        // fixture is still up.
        Tweens::KillAll();
        EngineTest::TearDown();
    }
    // Frames of the world, which steps the tweens after its Update pass.
    void Frame(int n = 1) { engine::FixedStep(Step).Frames(n); }
};

TEST_F(AnimTweenTest, TransformTweensReachTheirTargetsOnTime) {
    auto* parent = engine::GameObject::Create("parent");
    // The offset parent separates world from local space: local x = 8 is world x = 18, so the
    // world move to 26 is at 22 halfway.
    parent->transform()->SetLocalPosition({10, 0, 0});
    auto* go = engine::GameObject::Create("box", parent);
    engine::Transform* t = go->transform();

    struct Case {
        const char* name;
        // A function rather than a finished tween, so that each tween is created after the resets
        // in the loop and not while the table is built.
        std::function<Tween()> start;
        std::function<glm::vec3()> read;
        glm::vec3 half, end;
    };
    const Case cases[] = {
        {"world position",
         [&] {
             return Tweens::Move(t, {26, 0, 0}, 1);
         },
         [&] { return t->Position(); },
         {22, 0, 0},
         {26, 0, 0}},
        {"local position",
         [&] {
             // From the local start (8, 0, 0), so halfway is (4, 2, 0); the parent's offset plays
             // no part.
             return Tweens::MoveLocal(t, {0, 4, 0}, 1);
         },
         [&] { return t->LocalPosition(); },
         {4, 2, 0},
         {0, 4, 0}},
        {"scale",
         [&] {
             return Tweens::Scale(t, {3, 3, 3}, 1);
         },
         [&] { return t->LocalScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        // The short way from 350 to 10 degrees passes 0, not 180.
        {"local rotation",
         [&] {
             // Halfway may read as 0 or as 360 with a little rounding either side. The remainder
             // and the absolute value fold these together, while 180 would still show up as wrong.
             return Tweens::RotateLocal(t, {0, 0, 10}, 1);
         },
         [&] { return glm::vec3(0, 0, std::abs(std::remainder(t->LocalEulerAngles().z, 360.f))); },
         {0, 0, 0},
         {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one object, so each pass restores the pose that the expected values start
        // from.
        t->SetLocalPosition({8, 0, 0});
        t->SetLocalScale({1, 1, 1});
        t->SetLocalEulerAngles({0, 0, 350});
        int completed = 0;
        Tween tw = c.start().SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        Frame(4);
        glm::vec3 v = c.read();
        EXPECT_NEAR(v.x, c.half.x, 1e-4);
        EXPECT_NEAR(v.y, c.half.y, 1e-4);
        EXPECT_NEAR(v.z, c.half.z, 1e-3);
        EXPECT_TRUE(tw.IsPlaying());
        EXPECT_FLOAT_EQ(tw.Elapsed(), 0.5f);
        // Seven frames make 0.875 of the one second: still short of the end, so the callback must
        // not have run. The eighth frame lands exactly on 1.
        Frame(3);
        EXPECT_EQ(completed, 0);
        Frame(1);
        v = c.read();
        EXPECT_NEAR(v.x, c.end.x, 1e-4);
        EXPECT_NEAR(v.y, c.end.y, 1e-4);
        EXPECT_NEAR(v.z, c.end.z, 1e-3);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(tw.IsActive());  // auto-killed
        // Further frames must not complete the finished tween a second time.
        Frame(2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(AnimTweenTest, DelayLoopsAndYoyoFrameByFrame) {
    float v = 0;
    int updates = 0;
    Tweens::To(v, 1, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.25f)
        .SetLoops(3, engine::LoopType::Yoyo)
        .OnUpdate([&] { ++updates; });
    // Two frames of delay, then up over 4 frames, down over 4, up over 4.
    const float expected[] = {0, 0, 0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 1};
    // Frames 1 and 2 are the delay. Frame 6 reaches 1, frame 10 is back at 0 and frame 14 ends the
    // third loop at 1, where frame 15 finds it unchanged.
    for (int i = 0; i < 15; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(v, expected[i]) << "frame " << i + 1;
    }
    // That is frames 2 to 14. The tween is over by frame 15, which adds no update.
    EXPECT_EQ(updates, 13);  // from the frame the delay ends on

    float r = 0;
    Tweens::To(r, 2, 0.25f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Restart);
    Frame();
    EXPECT_FLOAT_EQ(r, 1);
    // A loop takes two frames. This one lands exactly on the loop boundary, which counts as the
    // start of the next loop, so the end value 2 of the first loop is not seen. The last loop has
    // no successor and stays on its end value.
    Frame();
    EXPECT_FLOAT_EQ(r, 0);  // the second loop starts from the start value again
    Frame(2);
    EXPECT_FLOAT_EQ(r, 2);
}

TEST_F(AnimTweenTest, EaseByEnumerationAndByCurve) {
    float bounce = 0, curved = 0, byDefault = 0;
    Tweens::To(bounce, 1, 1).SetEase(Ease::OutBounce);
    // The curve's output is the fraction of the distance covered. It need not end at 1: this one
    // stops at 0.2 and gives 0.1 after half a second.
    Tweens::To(curved, 10, 1).SetEase(engine::Curve::Linear(0, 0, 1, 0.2f));
    Tweens::To(byDefault, 1, 1);
    Frame(4);
    EXPECT_FLOAT_EQ(bounce, 0.765625f);
    EXPECT_FLOAT_EQ(curved, 1);         // 10 * 0.1
    EXPECT_FLOAT_EQ(byDefault, 0.75f);  // OutQuad
}

TEST_F(AnimTweenTest, GetterSetterAndColourTweens) {
    float stored = 2;
    // The start value 2 is read through the getter, so halfway to 4 the setter has stored 3.
    Tweens::To([&] { return stored; }, [&](float x) { stored = x; }, 4, 0.5f).SetEase(Ease::Linear);
    engine::Color c = engine::Color::Black();
    // Alpha is tweened along with the other channels: black starts opaque at 1 and the target has
    // 0, hence 0.5 halfway.
    Tweens::To(c, engine::Color(1, 0.5f, 0, 0), 0.5f).SetEase(Ease::Linear);
    Frame(2);
    EXPECT_FLOAT_EQ(stored, 3);
    EXPECT_EQ(c, engine::Color(0.5f, 0.25f, 0, 0.5f));
}

TEST_F(AnimTweenTest, PausePlayAndKill) {
    float v = 0;
    int completed = 0;
    Tween tw = Tweens::To(v, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frame(2);
    tw.Pause();
    // Paused frames do not count towards the tween's time: v stays at 0.25, and the two frames
    // after Play bring it to 0.5 rather than to the end.
    Frame(4);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Frame(2);
    EXPECT_FLOAT_EQ(v, 0.5f);

    // A plain Kill leaves the value where it stands and skips OnComplete, unlike Kill(true)
    // further down.
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(completed, 0);
    Frame(10);
    EXPECT_FLOAT_EQ(v, 0.5f);

    float w = 0;
    // Completing kill: the end value is written and the callback runs inside this call, with no
    // frame in between.
    Tweens::To(w, 5, 1).OnComplete([&] { ++completed; }).Kill(true);
    EXPECT_FLOAT_EQ(w, 5);
    EXPECT_EQ(completed, 1);
}

TEST_F(AnimTweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    float a = 0, b = 0;
    // One frame long, so the next step ends it and frees its slot while the handle is still held.
    Tween old = Tweens::To(a, 1, 0.125f);
    Frame();
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Tweens::To(b, 1, 1).SetEase(Ease::Linear);  // takes the recycled slot
    // Each of these calls would show on the fresh tween if it got through: a kill or pause would
    // stop it, and a delay of 5 would hold b at 0 instead of 0.5.
    old.Kill();
    old.Pause();
    old.SetDelay(5);
    Frame(4);
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill();  // never set: harmless
}

TEST_F(AnimTweenTest, AutoKillOffKeepsATweenToRestartWithNewValues) {
    float v = 0;
    Tween tw = Tweens::To(v, 1, 0.25f).SetEase(Ease::Linear).SetAutoKill(false);
    // One frame more than the tween needs: it is complete, yet its handle stays valid because
    // auto-kill is off.
    Frame(3);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsComplete());
    // The new distance begins at the current value 1 and lasts half a second. With the old start
    // of 0, the check two frames later would read 1.5 instead of 2.
    tw.ChangeEndValue(3.f, 0.5f);
    tw.Restart();
    Frame(2);
    EXPECT_FLOAT_EQ(v, 2);  // from 1, where it stood, halfway to 3
    Frame(2);
    EXPECT_FLOAT_EQ(v, 3);
    EXPECT_TRUE(tw.IsActive());
}

TEST_F(AnimTweenTest, DestroyedTargetKillsItsTweensWithoutCompleting) {
    auto* go = engine::GameObject::Create("flying");
    auto* owner = engine::GameObject::Create("owner");
    int completed = 0;
    float value = 0;
    Tween move = Tweens::Move(go->transform(), {5, 0, 0}, 1).OnComplete([&] { ++completed; });
    // A tween of a plain float has no object to watch, so SetLink ties its life to the owner. The
    // move above is tied to its target without being told.
    Tween linked = Tweens::To(value, 1, 1).SetLink(owner).OnComplete([&] { ++completed; });
    Frame(2);
    engine::Object::Destroy(go);
    engine::Object::Destroy(owner);
    // Destroy takes effect at the end of a frame, so the tweens are checked after frames have run,
    // not straight after the call.
    Frame(2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    // Well past the one second both tweens would have lasted, so a late completion would be
    // counted.
    Frame(10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(AnimTweenTest, KillTweensOfOneObjectLeavesOthers) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    Tween ta = Tweens::Move(a->transform(), {1, 0, 0}, 1);
    Tween tb = Tweens::Move(b->transform(), {1, 0, 0}, 1);
    // The tween was started on the transform but is killed through its game object, so the match
    // has to go by the owning object.
    Tweens::KillTweensOf(a);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
}

TEST_F(AnimTweenTest, OwnClockAtFourfoldAndUnscaledTime) {
    float scale = 4;
    float fast = 0, slow = 0, real = 0;
    // The source multiplies the frame time: 0.125 * 4 moves this tween by 0.5 per frame. At scale
    // 1 the next frame adds just 0.125, giving 0.625.
    Tween f = Tweens::To(fast, 1, 1).SetEase(Ease::Linear).SetTimeScaleSource([&] { return scale; });
    Tweens::To(slow, 1, 1).SetEase(Ease::Linear);
    Frame();
    EXPECT_FLOAT_EQ(fast, 0.5f);
    EXPECT_FLOAT_EQ(slow, 0.125f);
    scale = 1;  // the clock is asked every frame
    Frame();
    EXPECT_FLOAT_EQ(fast, 0.625f);

    engine::Time::SetTimeScale(0);
    // An unscaled tween ignores the game's time scale of 0 and gets the full 0.125 per frame, so
    // it is at 0.25 after two frames.
    Tweens::To(real, 1, 1).SetEase(Ease::Linear).SetUnscaled(true);
    Frame(2);
    EXPECT_FLOAT_EQ(real, 0.25f);
    EXPECT_FLOAT_EQ(slow, 0.25f);  // the game clock stands still
    EXPECT_TRUE(f.IsPlaying());
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimTweenTest, CallbacksInsideCallbacksAreSafe) {
    float a = 0, b = 0;
    Tween second;
    // The callback captures the handle by reference. That works because it runs during a later
    // frame, when the assignment to first is done.
    Tween first = Tweens::To(a, 1, 0.25f).OnComplete([&] {
        first.Kill();  // killing itself while its callback runs
        second = Tweens::To(b, 1, 0.25f).SetEase(Ease::Linear);
    });
    Frame(2);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FLOAT_EQ(b, 0);  // started during the step: begins on the next one
    Frame();
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(AnimTweenTest, PoolGrowsPastItsCapacityWithOneLogLine) {
    Tweens::SetCapacity(2, 1);
    // The capture starts after SetCapacity, so anything that call may log is not counted.
    engine::LogCapture log;
    // The pool never shrinks, so an earlier test may have left it large: start tweens until it has
    // to grow (a deque keeps the tweened floats where they are).
    std::deque<float> values;
    // The upper limit ends the loop if the pool never reports growth. The count below then fails
    // instead of the test running forever.
    while (log.Count("tween pool grown") == 0 && values.size() < 100000) {
        values.push_back(0);
        Tweens::To(values.back(), 1, 0.125f);
    }
    EXPECT_EQ(log.Count("tween pool grown"), 1);
    Frame();
    // This includes the tweens started before the pool grew, so growth has to keep their state and
    // the references to their floats.
    for (float v : values) EXPECT_FLOAT_EQ(v, 1);
}

// ---- sequences

class AnimSequenceTest : public AnimTweenTest {
protected:
    std::vector<std::string> events;
    // The time is printed with six decimals. Steps of 1/8 second are exact, so the resulting text
    // can be compared as it is.
    void Mark(std::string what) { events.push_back(what + "@" + std::to_string(engine::Time::GameTime())); }
};

TEST_F(AnimSequenceTest, AppendJoinIntervalsAndCallbacksRunInOrder) {
    auto* go = engine::GameObject::Create("bottle");
    float alpha = 0;
    engine::Sequence s = Tweens::NewSequence();
    // On the sequence's own timeline the move takes 0 to 0.5, the joined alpha 0 to 0.25, the
    // interval 0.5 to 0.75, the callback sits at 0.75 and the scale fills 0.75 to 1. The callback
    // inserted at 0.125 is added near the end but fires first, since position on the timeline
    // decides and not the order of the calls.
    s.Append(Tweens::MoveLocal(go->transform(), {2, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
         Mark("moved");
     }))
        .Join(Tweens::To(alpha, 1, 0.25f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback([&] { Mark("after interval"); })
        .Append(Tweens::Scale(go->transform(), {0, 0, 0}, 0.25f).SetEase(Ease::Linear))
        .InsertCallback(0.125f, [&] { Mark("early"); })
        .OnComplete([&] { Mark("done"); });
    s.SetDelay(0.25f);
    // The delay is not part of the duration. It shifts the events instead: the callback at 0.75 is
    // marked at game time 1.
    EXPECT_FLOAT_EQ(s.Duration(), 1);

    Frame(2);  // the delay
    EXPECT_FLOAT_EQ(go->transform()->LocalPosition().x, 0);
    Frame(2);
    EXPECT_FLOAT_EQ(go->transform()->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(alpha, 1);  // joined: ran alongside and is over
    // Nine frames are 1.125 seconds; less the delay this is 0.875 on the timeline, halfway through
    // the scale.
    Frame(5);
    EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 0.5f);
    Frame(1);
    EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 0);
    const std::vector<std::string> want = {"early@0.375000", "moved@0.750000", "after interval@1.000000",
                                           "done@1.250000"};
    EXPECT_EQ(events, want);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);  // the nested tweens went with it
}

TEST_F(AnimSequenceTest, InsertAndPrependPlaceItemsOnTheTimeline) {
    float a = 0, b = 0;
    engine::Sequence s = Tweens::NewSequence();
    // Prepending shifts what is already there. After b, a runs from 0.25 to 0.75. The insert at 0
    // then overlaps b, and the last interval pushes everything back by 0.25: insert at 0.25, b
    // from 0.25 to 0.5, a from 0.5 to 1.
    s.Append(Tweens::To(a, 1, 0.5f).SetEase(Ease::Linear))
        .Prepend(Tweens::To(b, 1, 0.25f).SetEase(Ease::Linear))
        .Insert(0, Tweens::Value(0, 1, 0.125f, [&](float) { Mark("inserted"); }))
        .PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    Frame(2);
    EXPECT_FLOAT_EQ(b, 0);
    Frame(2);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(a, 0);
    Frame(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "inserted@0.250000");  // the prepended interval moved it too
}

TEST_F(AnimSequenceTest, RestartsAfterCompletionWhenKeptAndRefusesChangesOnceStarted) {
    auto* go = engine::GameObject::Create("bottle");
    go->transform()->SetLocalScale({0, 0, 0});
    int done = 0;
    engine::Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.25f)
        .Append(Tweens::Scale(go->transform(), {1, 1, 1}, 0.25f).SetEase(Ease::OutBounce))
        .AppendCallback([&] { ++done; })
        .SetAutoKill(false);
    s.Pause();
    // Four frames are the sequence's full length, so an unpaused one would have finished here.
    Frame(4);
    EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 0);  // built paused
    s.Play();
    Frame(4);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, 1);

    engine::LogCapture log;
    // Once started, the timeline is fixed: the call logs and is dropped, and the duration stays
    // 0.5.
    s.AppendInterval(1);
    EXPECT_TRUE(log.Contains("cannot change"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);

    go->transform()->SetLocalScale({0, 0, 0});
    // Restart can replay a completed sequence because auto-kill was turned off; the callback at
    // the end runs again and done becomes 2.
    s.Restart();
    // 0.375 seconds in: the 0.25 interval is over and the scale is halfway through its own 0.25.
    Frame(3);
    EXPECT_FLOAT_EQ(go->transform()->LocalScale().x,
                    0.765625f);  // bounce-out halfway, from the captured start
    Frame(1);
    EXPECT_EQ(done, 2);
}

TEST_F(AnimSequenceTest, LoopingSequenceRunsCallbacksEveryLoop) {
    float v = 0;
    int calls = 0;
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::To(v, 1, 0.25f).SetEase(Ease::Linear)).AppendCallback([&] { ++calls; }).SetLoops(3);
    // A loop lasts two frames, so frame 3 is the middle of the second loop and frame 6 the end of
    // the third. The callback sits on the very end of the loop and still has to run before the
    // timeline wraps.
    Frame(1);
    EXPECT_FLOAT_EQ(v, 0.5f);
    Frame(2);
    EXPECT_FLOAT_EQ(v, 0.5f);  // second loop restarted the tween
    Frame(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(AnimSequenceTest, TweenAlreadyInASequenceOrRunningCannotJoinAnother) {
    float v = 0;
    Tween t = Tweens::To(v, 1, 1);
    engine::Sequence a = Tweens::NewSequence();
    engine::Sequence b = Tweens::NewSequence();
    a.Append(t);
    engine::LogCapture log;
    // The refused tween takes no room in b, whose duration stays 0, and it remains part of a.
    b.Append(t);
    EXPECT_TRUE(log.Contains("cannot join"));
    EXPECT_FLOAT_EQ(b.Duration(), 0);
    t.Kill();  // a nested tween goes with its sequence only
    EXPECT_TRUE(t.IsActive());
    a.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(AnimSequenceTest, SequenceOnItsOwnClockAndDestroyedTargetInside) {
    auto* go = engine::GameObject::Create("bottle");
    float other = 0;
    int done = 0;
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::MoveLocal(go->transform(), {1, 0, 0}, 1).SetEase(Ease::Linear))
        .Join(Tweens::To(other, 1, 1).SetEase(Ease::Linear))
        .OnComplete([&] { ++done; })
        .SetTimeScaleSource([] { return 4.f; });
    Frame();
    EXPECT_FLOAT_EQ(other, 0.5f);
    engine::Object::Destroy(go);
    Frame();  // the object goes at the end of this frame
    Frame();
    EXPECT_EQ(done, 1);  // the sequence itself plays on
    EXPECT_FLOAT_EQ(other, 1);
}

}  // namespace
