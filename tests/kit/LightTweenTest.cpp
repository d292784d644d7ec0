// The light tween: stepping, completion, overshoot, pausing, curves and chained runs.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Curve.h"
#include "kit/LightTween.h"

using OrvaneKit::TweenFloat;
using OrvaneKit::TweenVector3;

namespace {

// Steps a tween by hand and checks what it reports. Play sets the two ends and the duration; each
// TweenUpdate then adds a time step, hands a value and a rate to the update handlers and, once the
// end is reached, calls the completion handlers. No engine clock takes part, so a test picks its
// own steps and can state the result in advance. Handlers stay attached when a run ends, which is
// why a test can call Play again and still see its log or counter grow.
struct Step {
    float value;
    float rate;
};

// Records every update and completion of a tween.
struct Recorder {
    std::vector<Step> steps;
    int completions = 0;

    // The handlers capture this recorder by pointer, so it must neither move nor go away while the
    // tween can still step.
    void Attach(TweenFloat& t) {
        t.OnUpdate([this](const float& v, float r) { steps.push_back({v, r}); });
        t.OnComplete([this] { ++completions; });
    }
};

TEST(LightTweenTest, QuarterStepsReportEachQuarterAndCompleteOnTheFourth) {
    TweenFloat t;
    Recorder rec;
    rec.Attach(t);
    t.Play(0, 10, 1);
    // After 0.25 s of a 1 s run the rate is 0.25 and the value 0 + 0.25 * 10 = 2.5. Quarters are
    // exact in binary, so four of them add up to exactly 1 and the end falls on the fourth step.
    const Step expected[] = {{2.5f, 0.25f}, {5, 0.5f}, {7.5f, 0.75f}, {10, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.completions, 0) << "completed early, before step " << i + 1;
        t.TweenUpdate(0.25f);
        // Stops the test if nothing was recorded, before steps[i] is read out of bounds.
        ASSERT_EQ(rec.steps.size(), static_cast<std::size_t>(i + 1));
        EXPECT_FLOAT_EQ(rec.steps[i].value, expected[i].value) << "step " << i + 1;
        EXPECT_FLOAT_EQ(rec.steps[i].rate, expected[i].rate) << "step " << i + 1;
    }
    EXPECT_EQ(rec.completions, 1);
    EXPECT_FALSE(t.IsTweening());
    t.TweenUpdate(0.25f);
    EXPECT_EQ(rec.steps.size(), 4u) << "a completed tween does not step";
    EXPECT_EQ(rec.completions, 1);
}

TEST(LightTweenTest, OvershootingOrEmptyRunsLandOnTheTargetAndCompleteInThatStep) {
    struct Case {
        const char* name;
        float duration;
        float firstStep;  // taken after an initial 0.5 s step when the run is long enough
        bool stepHalfFirst;
    };
    // The first case reaches 0.5 + 0.9 = 1.4 s of a 1 s run. For a zero duration, time over
    // duration could be 0 / 0, yet the run must still end at rate 1 in its first step, even when
    // that step is zero.
    const Case cases[] = {
        {"step larger than what remains", 1.f, 0.9f, true},   {"single step past the end", 1.f, 3.f, false},
        {"zero duration, positive step", 0.f, 0.016f, false}, {"zero duration, zero step", 0.f, 0.f, false},
        {"negative duration", -1.f, 0.016f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenFloat t;
        Recorder rec;
        rec.Attach(t);
        t.Play(4, 8, c.duration);
        if (c.stepHalfFirst) t.TweenUpdate(0.5f);
        t.TweenUpdate(c.firstStep);
        ASSERT_FALSE(rec.steps.empty());
        EXPECT_EQ(rec.steps.back().value, 8.f);
        EXPECT_EQ(rec.steps.back().rate, 1.f);
        EXPECT_EQ(rec.completions, 1);
        EXPECT_FALSE(t.IsTweening());
    }
}

TEST(LightTweenTest, TimerOvershootsAndRemainDurationIsItsDistanceFromTheEnd) {
    TweenFloat t;
    t.Play(0, 1, 1);
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(t.RemainDuration(), 0.75f);
    t.TweenUpdate(1.f);
    EXPECT_FLOAT_EQ(t.Timer, 1.25f) << "the timer is not clamped to the duration";
    // The distance is taken without sign: 1 - 1.25 gives 0.25, not -0.25. The result alone
    // therefore does not tell whether the run is before or past its end.
    EXPECT_FLOAT_EQ(t.RemainDuration(), 0.25f);
}

TEST(LightTweenTest, PausedTweenStandsStillAndResumesWhereItWas) {
    TweenFloat t;
    Recorder rec;
    rec.Attach(t);
    t.Play(0, 10, 1);
    t.TweenUpdate(0.25f);
    t.Pause();
    // A paused run still counts as tweening; IsRunning is what tells the pause apart.
    EXPECT_TRUE(t.IsTweening());
    EXPECT_FALSE(t.IsRunning());
    // Ten steps come to 2.5 s, more than twice the duration, so if they reached the timer the run
    // would complete.
    for (int i = 0; i < 10; ++i) t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(t.Timer, 0.25f);
    EXPECT_EQ(rec.steps.size(), 1u);
    EXPECT_EQ(rec.completions, 0);
    t.Continue();
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(rec.steps.back().value, 5.f);
}

TEST(LightTweenTest, PauseOnAnIdleTweenIsClearedByTheNextPlay) {
    TweenFloat t;
    t.Pause();
    t.Play(0, 1, 1);
    EXPECT_TRUE(t.IsRunning());
}

TEST(LightTweenTest, UpdateBeforeAnyPlayDoesNothing) {
    TweenFloat t;
    Recorder rec;
    rec.Attach(t);
    t.TweenUpdate(1.f);
    EXPECT_TRUE(rec.steps.empty());
    EXPECT_EQ(rec.completions, 0);
    EXPECT_EQ(t.Timer, 0.f);
}

TEST(LightTweenTest, PlayCallsNoHandlerAndRestartsARunUnderWay) {
    TweenFloat t;
    Recorder rec;
    rec.Attach(t);
    t.Play(0, 10, 1);
    t.TweenUpdate(0.5f);
    // The new run starts from zero: 0.5 s of 2 s is a rate of 0.25, and 100 + 0.25 * 100 = 125.
    // Had the old 0.5 s been kept, the value would be 150.
    t.Play(100, 200, 2);
    EXPECT_EQ(rec.steps.size(), 1u) << "Play itself reports nothing";
    EXPECT_EQ(t.Timer, 0.f);
    t.TweenUpdate(0.5f);
    EXPECT_FLOAT_EQ(rec.steps.back().value, 125.f);
    EXPECT_FLOAT_EQ(rec.steps.back().rate, 0.25f);
}

TEST(LightTweenTest, CompletionActionsStayAttachedAcrossRuns) {
    struct Case {
        const char* name;
        int attachTimes;
        int runs;
        int expectedCalls;
    };
    const Case cases[] = {
        {"attached once, played twice", 1, 2, 2},
        {"attached twice, played once", 2, 1, 2},
        {"attached twice, played twice", 2, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenFloat t;
        int calls = 0;
        // With false the actions already attached are kept, so the calls come to attachments times
        // runs.
        for (int i = 0; i < c.attachTimes; ++i) t.OnComplete([&calls] { ++calls; }, false);
        for (int r = 0; r < c.runs; ++r) {
            t.Play(0, 1, 0.5f);
            // A 1 s step outlasts the 0.5 s run, so each run ends in this single call.
            t.TweenUpdate(1.f);
        }
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

TEST(LightTweenTest, OnCompleteWithClearReplacesAndAnEmptyActionOnlyClears) {
    TweenFloat t;
    std::vector<char> order;
    t.OnComplete([&] { order.push_back('a'); }).OnComplete([&] { order.push_back('b'); });
    t.Play(0, 1, 0);
    t.TweenUpdate(0.1f);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'})) << "called in the order attached";

    order.clear();
    t.OnComplete([&] { order.push_back('c'); }, true);
    t.Play(0, 1, 0);
    t.TweenUpdate(0.1f);
    EXPECT_EQ(order, std::vector<char>{'c'});

    order.clear();
    // The clear still drops the earlier action, and the empty one must not be called at
    // completion.
    t.OnComplete(nullptr, true);
    t.Play(0, 1, 0);
    t.TweenUpdate(0.1f);
    EXPECT_TRUE(order.empty());
}

TEST(LightTweenTest, CompletionActionCanChainANewRunThatTakesEffectAtOnce) {
    TweenFloat t;
    std::vector<float> values;
    t.OnUpdate([&](const float& v, float) { values.push_back(v); });
    int legs = 0;
    // The chained leg replaces the action that started it, from inside that very action.
    t.OnComplete([&] {
         ++legs;
         // Play restarts the tween while its completion is still being handled, so the step that
         // called this action must not mark the tween finished once the action returns.
         t.Play(1, 0, 0.5f);
         t.OnComplete([&] { ++legs; }, true);
         EXPECT_TRUE(t.IsTweening());
     }).Tween(0, 1, 0.5f);
    // This step ends the first leg at 1. The next is half of the 0.5 s way back and gives 0.5, and
    // the last lands on 0 and runs the second action.
    t.TweenUpdate(0.5f);
    t.TweenUpdate(0.25f);
    t.TweenUpdate(0.25f);
    EXPECT_EQ(values, (std::vector<float>{1, 0.5f, 0}));
    EXPECT_EQ(legs, 2);
    EXPECT_FALSE(t.IsTweening());
}

TEST(LightTweenTest, HandlerAddedDuringAnUpdateJoinsFromTheNextStep) {
    TweenFloat t;
    int late = 0;
    bool added = false;
    t.OnUpdate([&](const float&, float) {
        if (added) return;
        added = true;
        // Fifty additions are enough to make a typical growing list move its storage while the
        // step is still walking it. The flag above keeps the second step from adding fifty more.
        for (int i = 0; i < 50; ++i) t.OnUpdate([&](const float&, float) { ++late; });
    });
    t.Play(0, 1, 1);
    t.TweenUpdate(0.25f);
    EXPECT_EQ(late, 0);
    t.TweenUpdate(0.25f);
    EXPECT_EQ(late, 50);
}

TEST(LightTweenTest, CurveShapesTheRateAndOnlyTheValueIsClamped) {
    TweenFloat t;
    Recorder rec;
    rec.Attach(t);
    // The curve doubles the rate. At 0.25 s it gives 0.5 and the value 5; at 0.75 s it gives 1.5,
    // which would mean 15, but the value stops at the target 10.
    t.SetCurve(engine::Curve::Linear(0, 0, 1, 2)).Tween(0, 10, 1);
    EXPECT_TRUE(t.UsingAnimationCurve);
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(rec.steps.back().rate, 0.5f);
    EXPECT_FLOAT_EQ(rec.steps.back().value, 5.f);
    t.TweenUpdate(0.5f);
    EXPECT_FLOAT_EQ(rec.steps.back().rate, 1.5f) << "the handler sees the curve's own value";
    EXPECT_FLOAT_EQ(rec.steps.back().value, 10.f);

    t.UsingAnimationCurve = false;  // the only way to drop the curve
    t.Play(0, 10, 1);
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(rec.steps.back().rate, 0.25f);
}

TEST(LightTweenTest, Vector3InterpolatesEachComponent) {
    TweenVector3 t;
    glm::vec3 last{0.f};
    t.OnUpdate([&](const glm::vec3& v, float) { last = v; });
    // A quarter of the way on each axis: 0 + 1 = 1, 10 - 2.5 = 7.5 and -4 + 2 = -2.
    t.Play({0, 10, -4}, {4, 0, 4}, 1);
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(last.x, 1.f);
    EXPECT_FLOAT_EQ(last.y, 7.5f);
    EXPECT_FLOAT_EQ(last.z, -2.f);
    // GetLerpValue takes a rate directly and clamps it to 0..1, so rates outside that span give
    // the two ends whatever the run's own progress.
    EXPECT_EQ(t.GetLerpValue(-3.f), glm::vec3(0, 10, -4));
    EXPECT_EQ(t.GetLerpValue(7.f), glm::vec3(4, 0, 4));
}

}  // namespace
