// Editor curves (evaluation, helpers, JSON round trip) and the easing table.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/anim/Curve.h"
#include "engine/anim/Easing.h"

using engine::Curve;
using engine::Ease;
using engine::Keyframe;

// Keys list time, value, in tangent, out tangent. The 2 that shapes the first segment is therefore
// the out tangent of the key at 0, paired with the in tangent of 0 at the key after it.
TEST(AnimCurve, EvaluatesKeysHermiteBetweenAndClampsOutside) {
    // A rise with a steep start and a flat top: between the keys the Hermite shape, not a straight line.
    Curve c({{0, 0, 0, 2}, {1, 1, 0, 0}, {2, 3, 2, 2}});
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 3);
    // s = 0.5: h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 -> 0.125 * 2 + 0.5 * 1 = 0.75
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.75f);
    // Outside the keys the end values hold and the end tangents are ignored: carrying on along the
    // last slope of 2 would give 3 + 2 * 5 = 13 at time 7, not 3.
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(7), 3);
}

TEST(AnimCurve, HelpersHaveTheirShapes) {
    Curve lin = Curve::Linear(1, 10, 3, 20);
    // A quarter of the way from 1 to 3, so 10 + 0.25 * 10 = 12.5.
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 12.5f);
    EXPECT_FLOAT_EQ(lin.Evaluate(2.5f), 17.5f);
    EXPECT_FLOAT_EQ(lin.Evaluate(0), 10);
    Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f);  // slow end
    Curve flat = Curve::Constant(0, 1, 4);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.3f), 4);
    EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0);  // no keys
    // A single key, or a line of zero length, is flat.
    EXPECT_FLOAT_EQ(Curve::Linear(1, 2, 1, 5).Evaluate(0), 5);
}

TEST(AnimCurve, KeysGivenOutOfOrderAreSortedAndSameTimeReplaces) {
    // Two keys share time 1. The one given later wins, so the value there is 2 and two keys are
    // left.
    Curve c({{1, 1, 1, 1}, {0, 0, 1, 1}, {1, 2, 2, 2}});
    ASSERT_EQ(c.KeyCount(), 2);
    EXPECT_FLOAT_EQ(c.Keys()[0].time, 0);
    EXPECT_FLOAT_EQ(c.Keys()[1].value, 2);
}

TEST(AnimCurve, InfiniteTangentSteps) {
    // An infinite out tangent on the left key is enough to hold its value up to the next key,
    // although that key's in tangent is 0. Put through the Hermite formula, the infinity would
    // spoil the result.
    Curve c({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 5);
}

TEST(AnimCurve, JsonRoundTripAndBadInput) {
    Curve c({{0, 0, 0, 1.5f}, {0.4f, 0.9f, -1, 2}, {1, 1, 0, 0}});
    auto back = Curve::FromJson(c.ToJson());
    ASSERT_TRUE(back);
    // An exact comparison: numbers such as 0.4f have no short binary form, so the JSON has to
    // carry enough digits to restore the same float.
    EXPECT_EQ(*back, c);

    auto shortForm = Curve::FromJson(nlohmann::json::parse(R"([{"time":0,"value":1},{"time":2,"value":3}])"));
    ASSERT_TRUE(shortForm);
    // Tangents may be left out and then read as 0, while time and value are required, as the
    // second bad text shows.
    EXPECT_FLOAT_EQ(shortForm->Keys()[1].inTangent, 0);

    // Each text is well-formed JSON, so parse succeeds and the refusal has to come from the curve
    // reader.
    const char* bad[] = {R"({"time":0})", R"([{"time":0}])", R"([{"time":"0","value":1}])", R"([3])",
                         R"([{"time":0,"value":1,"inTangent":"x"}])"};
    for (const char* text : bad) {
        // A new capture for each text, so that a message logged for an earlier one cannot satisfy
        // this check.
        engine::LogCapture log;
        EXPECT_FALSE(Curve::FromJson(nlohmann::json::parse(text))) << text;
        EXPECT_TRUE(log.Contains("curve:")) << text;
        Curve fallback = Curve::Linear(0, 0, 1, 1);
        EXPECT_EQ(Curve::FromJsonOr(nlohmann::json::parse(text), fallback), fallback) << text;
    }
}

TEST(AnimEasing, TableAtZeroHalfAndOne) {
    struct Case {
        Ease ease;
        float half;
    };
    // At one half an Out curve is 1 minus its In curve, and InOut passes through 0.5. For example
    // InQuint is 0.5^5 = 0.03125 and OutQuint 0.96875. The Back and Elastic rows leave the range 0
    // to 1 on purpose.
    const Case cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InSine, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},
        {Ease::InQuart, 0.0625f},
        {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},
        {Ease::InQuint, 0.03125f},
        {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},
        {Ease::InExpo, 0.03125f},
        {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},
        {Ease::InCirc, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.5f},
        {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
        {Ease::InElastic, -0.015625f},
        {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f},
        {Ease::InBounce, 0.234375f},
        {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)));
        // The tolerance is tight enough to demand true end points: the bare formula 2^(10t - 10)
        // for InExpo would give about 0.001 at 0.
        EXPECT_NEAR(engine::EaseValue(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(engine::EaseValue(c.ease, 1), 1, 1e-6);
        EXPECT_NEAR(engine::EaseValue(c.ease, 0.5f), c.half, 1e-5);
        EXPECT_NEAR(engine::EaseValue(c.ease, -1), 0, 1e-6);  // clamped
        EXPECT_NEAR(engine::EaseValue(c.ease, 2), 1, 1e-6);
        // An unknown name comes back as Linear, so a mismatch between the two name functions fails
        // here for the other easings.
        EXPECT_EQ(engine::EaseFromName(engine::EaseName(c.ease)), c.ease);
    }
}

TEST(AnimEasing, OutBounceExactValuesOnEachArc) {
    // One point on each of the four arcs.
    const std::pair<float, float> cases[] = {
        {0.2f, 0.3025f}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {0.95f, 0.98453125f}};
    // The second arc, for example, is 7.5625 * (t - 1.5 / 2.75)^2 + 0.75, which at 0.5 gives
    // 0.015625 + 0.75.
    for (auto [t, v] : cases) EXPECT_NEAR(engine::EaseValue(Ease::OutBounce, t), v, 1e-5) << t;
}

TEST(AnimEasing, UnknownNameFallsBackToLinear) {
    engine::LogCapture log;
    EXPECT_EQ(engine::EaseFromName("OutWobble"), Ease::Linear);
    EXPECT_TRUE(log.Contains("ease:"));
}
