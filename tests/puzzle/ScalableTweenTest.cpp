// Tweens that follow their owner's time scale.
#include <gtest/gtest.h>

#include "puzzle/ScalableTween.h"

namespace {

// Drives the float and vector tweens by hand in steps of 0.25 s and checks how the owner's time
// scale stretches or shortens a run. The clock is a plain settable ITimeScalable handed to the
// tween by pointer, so a test can change the scale in the middle of a run.
class FakeClock : public ITimeScalable {
public:
    explicit FakeClock(float s) : scale(s) {}
    float TimeScale() const override { return scale; }
    void SetTimeScale(float s) override { scale = s; }
    float scale;
};

// Steps of 0.25 s until the tween completes (or the limit is reached).
template <class Tween>
int StepsToComplete(Tween& t, int limit = 100) {
    int steps = 0;
    while (t.IsTweening() && steps < limit) {
        t.TweenUpdate(0.25f);
        ++steps;
    }
    return steps;
}

TEST(ScalableTweenTest, ScaleSetsHowManyFramesARunNeeds) {
    struct Case {
        float scale;
        int steps;  // of 0.25 s, for a 1 s run; 100 = never
        float timerAfterFirstStep;
    };
    // A step adds 0.25 times the scale to the timer: at 0.5 that is 0.125, so a 1 s run takes 8
    // steps, and at 4 one step finishes it.
    const Case cases[] = {{0.f, 100, 0.f}, {0.5f, 8, 0.125f}, {1.f, 4, 0.25f}, {4.f, 1, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        FakeClock clock(c.scale);
        ScalableTweenFloat f(&clock);
        ScalableTweenVector3 v(&clock);
        f.Play(0, 1, 1);
        v.Play(glm::vec3(0), glm::vec3(1), 1);
        f.TweenUpdate(0.25f);
        EXPECT_FLOAT_EQ(f.Timer, c.timerAfterFirstStep);
        // The step already taken above is added back, and the limit of 99 keeps a stopped tween at
        // 100.
        EXPECT_EQ(1 + StepsToComplete(f, 99), c.steps);
        EXPECT_EQ(StepsToComplete(v), c.steps);
    }
}

TEST(ScalableTweenTest, WithoutASourceItRunsAsTheUnscaledTween) {
    ScalableTweenFloat f;
    EXPECT_EQ(f.timeScale(), 1.f);
    f.Play(0, 1, 1);
    EXPECT_EQ(StepsToComplete(f), 4);
}

TEST(ScalableTweenTest, ScaleChangedMidRunSpeedsTheRemainder) {
    FakeClock clock(1);
    ScalableTweenVector3 t(&clock);
    glm::vec3 last{0.f};
    t.OnUpdate([&](const glm::vec3& v, float) { last = v; });
    t.Play(glm::vec3(0), glm::vec3(8), 1);
    t.TweenUpdate(0.25f);
    EXPECT_FLOAT_EQ(last.x, 2.f);
    clock.scale = 3;  // the fourfold tap of a receiving bottle, say
    // The timer goes from 0.25 to 0.25 + 0.25 * 3 = 1, exactly the end of the run.
    t.TweenUpdate(0.25f);
    EXPECT_FALSE(t.IsTweening());
    EXPECT_EQ(last, glm::vec3(8));
}

}  // namespace
