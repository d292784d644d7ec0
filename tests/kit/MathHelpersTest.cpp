// Transform, vector, number, range, curve and collider helpers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "kit/MathHelpers.h"
#include "tests/support/EngineFixture.h"

using namespace OrvaneKit;
using engine::GameObject;
using engine::Transform;

namespace {

// Checks static helpers and a few small value types for transforms, vectors, ranges, curves,
// colliders and timing against results worked out by hand. Computed vectors are compared component
// by component with a tolerance, because parent chains and rotations leave rounding errors. Many
// tests are tables: a loop runs one helper over rows of input and expected output, and a trace
// names the row that fails. The interval and the smoothing read the engine's frame time, so their
// tests must advance a frame before each call.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class MathHelpersTest : public testsupport::EngineTest {
protected:
    // A child at local (1, 2, 3) under a parent moved to (10, 20, 30).
    Transform* MakeChild() {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({10, 20, 30});
        GameObject* child = GameObject::Create("Child", parent);
        // Set in local terms, so the world position is (11, 22, 33). No coordinate is the same in
        // both spaces, which exposes a helper that works in the wrong one.
        child->transform()->SetLocalPosition({1, 2, 3});
        return child->transform();
    }
};

TEST_F(MathHelpersTest, LocalSetXToSetYZKeepTheUntouchedLocalCoordinates) {
    using TE = TransformExtension;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; they bring
        // helpers with different arguments to one signature.
        Transform* (*apply)(Transform*, bool world);
        glm::vec3 local;  // expected with world false
        glm::vec3 world;  // expected with world true
    };
    // For SetX, local (1, 2, 3) becomes (7, 2, 3). In world space (11, 22, 33) becomes (7, 22,
    // 33), which leaves the child at local x = 7 - 10 = -3.
    const Case cases[] = {
        {"SetX", [](Transform* t, bool w) { return TE::SetX(t, 7, w); }, {7, 2, 3}, {7, 22, 33}},
        {"SetY", [](Transform* t, bool w) { return TE::SetY(t, 7, w); }, {1, 7, 3}, {11, 7, 33}},
        {"SetZ", [](Transform* t, bool w) { return TE::SetZ(t, 7, w); }, {1, 2, 7}, {11, 22, 7}},
        {"SetXY", [](Transform* t, bool w) { return TE::SetXY(t, 7, 8, w); }, {7, 8, 3}, {7, 8, 33}},
        {"SetXZ", [](Transform* t, bool w) { return TE::SetXZ(t, 7, 8, w); }, {7, 2, 8}, {7, 22, 8}},
        {"SetYZ", [](Transform* t, bool w) { return TE::SetYZ(t, 7, 8, w); }, {1, 7, 8}, {11, 7, 8}},
        {"SetXYZ",
         [](Transform* t, bool w) {
             return TE::SetXYZ(t, {7, 8, 9}, w);
         },
         {7, 8, 9},
         {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* local = MakeChild();
        EXPECT_EQ(c.apply(local, false), local) << "returns the transform for chaining";
        ExpectVecNear(local->LocalPosition(), c.local);
        // A fresh child, since the local call has already moved the first one.
        Transform* world = MakeChild();
        c.apply(world, true);
        ExpectVecNear(world->Position(), c.world);
    }
}

TEST_F(MathHelpersTest, SetLossyScaleDividesOutTheParentsScale) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalScale({2, 2, 2});
    Transform* child = GameObject::Create("C", parent)->transform();
    child->SetLocalScale({5, 5, 5});
    // The wanted world scale is divided by the parent's: 2 / 2, 3 / 2 and 4 / 2. The child's
    // earlier scale of 5 must play no part.
    TransformExtension::SetLossyScale(child, {2, 3, 4});
    ExpectVecNear(child->LocalScale(), {1, 1.5f, 2});
    ExpectVecNear(child->LossyScale(), {2, 3, 4});

    parent->transform()->SetLocalScale({0, 2, 2});  // flattened on x: no infinity, no NaN
    TransformExtension::SetLossyScale(child, {2, 3, 4});
    // Under a parent scale of zero no local scale can give a world scale of 2, so only finiteness
    // is asked for.
    EXPECT_TRUE(std::isfinite(child->LocalScale().x));
}

TEST_F(MathHelpersTest, PositionInfoPutsAMovedTransformBackInItsSpace) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetPosition({1, 1, 1});
    Transform* t = GameObject::Create("C", parent)->transform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalEulerAngles({0, 0, 30});
    t->SetLocalScale({3, 3, 3});
    for (bool world : {true, false}) {
        SCOPED_TRACE(world);
        PositionInfo info(t, world, true);
        // World position is 1 + 2 * (1, 2, 3) = (3, 5, 7) and world scale 2 * 3 = 6. The parent is
        // in the same place when the record is put back, so world and local records must lead to
        // the same result.
        const glm::vec3 pos = t->Position(), scale = t->LossyScale();
        TransformExtension::Reset(t);
        parent->transform()->SetPosition({1, 1, 1});
        info.Set(t);
        ExpectVecNear(t->Position(), pos);
        ExpectVecNear(t->LossyScale(), scale);
        EXPECT_NEAR(t->LocalEulerAngles().z, 30, 1e-3);
    }
}

TEST_F(MathHelpersTest, TransformCompareOrdersAsTheHierarchyReads) {
    // A { B { D }, C }, then a second root E
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a);
    GameObject* c = GameObject::Create("C", a);
    GameObject* d = GameObject::Create("D", b);
    GameObject* e = GameObject::Create("E");
    auto cmp = [](GameObject* x, GameObject* y) {
        return TransformCompare::Compare(x->transform(), y->transform());
    };
    EXPECT_EQ(cmp(b, b), 0);
    EXPECT_LT(cmp(a, d), 0) << "an ancestor comes first";
    EXPECT_GT(cmp(d, a), 0);
    // The two differ in depth. D's chain is D, B, A and C's is C, A, so they part just below A,
    // and the order of B and C decides.
    EXPECT_LT(cmp(d, c), 0) << "D sits under B, which is before C";
    EXPECT_GT(cmp(c, d), 0);
    EXPECT_EQ(cmp(b, c), -1);
    EXPECT_LT(cmp(d, e), 0) << "roots compare by their own order";
    EXPECT_GT(cmp(e, a), 0);
    // The chain begins with the transform itself and ends with its root.
    const auto chain = TransformCompare::GetAllParent(d->transform());
    EXPECT_EQ(chain, (std::vector<const Transform*>{d->transform(), b->transform(), a->transform()}));
}

// Counts the enable and disable steps, because the active flag alone would not reveal a needless
// repeat.
struct EnableCounter : engine::Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(MathHelpersTest, SmartSetActiveRunsNoStepWhenTheStateAlreadyMatches) {
    GameObject* go = GameObject::Create("G");
    auto* counter = go->AddComponent<EnableCounter>();
    SceneObjectExtension::SmartSetActive(go, true);
    // The one enable comes from adding the component to an active object; the call above must not
    // cause a second.
    EXPECT_EQ(counter->enables, 1);
    // The overload for a component switches off its whole object, so the next call finds the
    // object already inactive and the count stays at one.
    SceneObjectExtension::SmartSetActive(counter, false);
    SceneObjectExtension::SmartSetActive(go, false);
    EXPECT_EQ(counter->disables, 1);
    EXPECT_FALSE(go->ActiveSelf());
    SceneObjectExtension::SmartSetActive(go, true);
    EXPECT_EQ(counter->enables, 2);
    // The cast picks the overload, since a bare nullptr could convert to either pointer type.
    SceneObjectExtension::SmartSetActive(static_cast<GameObject*>(nullptr), true);  // no crash
}

TEST_F(MathHelpersTest, IntegerRangesIncludeOrExcludeTheirTopAsDocumented) {
    std::set<int> range, pair, single;
    RangeInt r;
    r.min = 2;
    r.max = 4;
    // The chance that one of three equally likely values never turns up in 400 draws is (2/3)^400,
    // so the full sets can be expected although the draws are random.
    for (int i = 0; i < 400; ++i) {
        range.insert(r.Random());
        pair.insert(MathExtension::Random(2, 4));
        single.insert(MathExtension::Random(3));
    }
    // The range type includes its max, while the two calls on MathExtension stop one short of
    // theirs: the same 2 and 4 give three values here and two below.
    EXPECT_EQ(range, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(pair, (std::set<int>{2, 3}));
    EXPECT_EQ(single, (std::set<int>{0, 1, 2}));
}

TEST_F(MathHelpersTest, FloatRangeSamplesAndInvertsClamped) {
    RangeFloat r;
    r.min = 2;
    r.max = 6;
    // A rate of 0.25 gives 2 + 0.25 * 4 = 3. Rates of -1 and 3 are held at the ends, so the
    // inverse can only return 0 and 1 for them.
    const struct { float rate, value; } cases[] = {{-1, 2}, {0, 2}, {0.25f, 3}, {1, 6}, {3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_FLOAT_EQ(r.Sample(c.rate), c.value);
        EXPECT_FLOAT_EQ(r.InverseSample(c.value), std::clamp(c.rate, 0.f, 1.f));
    }
    RangeFloat empty;
    empty.min = empty.max = 1;
    // Here the plain formula would be (1 - 1) / (1 - 1), that is 0 / 0.
    EXPECT_EQ(empty.InverseSample(1), 0.f) << "an empty range gives no NaN";
    for (int i = 0; i < 100; ++i) {
        const float v = r.Random();
        EXPECT_GE(v, 2.f);
        EXPECT_LE(v, 6.f);
    }
}

TEST_F(MathHelpersTest, EveryAndRepeatCallTheRightNumberOfTimes) {
    const struct {
        int a, b;
        // Both bounds are included, so 3..3 calls once, and a start above the end calls nothing.
        std::vector<int> expected;
    } cases[] = {{3, 3, {3}}, {4, 3, {}}, {1, 4, {1, 2, 3, 4}}, {-1, 0, {-1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        std::vector<int> seen;
        MathExtension::Every(c.a, c.b, [&](int i) { seen.push_back(i); });
        EXPECT_EQ(seen, c.expected);
    }
    int n = 0;
    MathExtension::Repeat(3, [&] { ++n; });
    // A negative count runs nothing, so n stays at 3.
    MathExtension::Repeat(-2, [&] { ++n; });
    EXPECT_EQ(n, 3);
}

TEST_F(MathHelpersTest, FloatMoveToStepsAndSnaps) {
    const struct {
        float from, to, step, expected;
    } cases[] = {{0, 1, 0.3f, 0.3f}, {0.9f, 1, 0.3f, 1}, {1, 0, 0.3f, 0.7f}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " by " << c.step);
        EXPECT_FLOAT_EQ(MathExtension::FloatMoveTo(c.from, c.to, c.step), c.expected);
    }
}

TEST_F(MathHelpersTest, RoundingSendsHalvesToTheEvenNeighbour) {
    // 1.25 and 1.75 are exact in binary, so they are true ties at one place: 12.5 goes to 12 and
    // 17.5 to 18. Decimals such as 1.15 are not exact and would not test the tie.
    const struct {
        float f;
        int places;
        float expected;
    } rounds[] = {{2.5f, 0, 2},     {3.5f, 0, 4},     {-2.5f, 0, -2},
                  {1.25f, 1, 1.2f}, {1.75f, 1, 1.8f}, {3.14159f, 2, 3.14f}};
    for (const auto& c : rounds) {
        SCOPED_TRACE(c.f);
        EXPECT_FLOAT_EQ(MathExtension::Round(c.f, c.places), c.expected);
    }
    EXPECT_EQ(MathExtension::RoundToInt(2.5f), 2);
    EXPECT_EQ(MathExtension::RoundToInt(0.5f), 0);
    EXPECT_EQ(MathExtension::RoundToInt(1.5f), 2);
    // Floor goes down, not towards zero; a plain cast to int would give 0 here.
    EXPECT_EQ(MathExtension::FloorToInt(-0.5f), -1);
    EXPECT_EQ(MathExtension::CeilToInt(-0.5f), 0);
}

TEST_F(MathHelpersTest, VectorHelpersLeaveTheirInputAlone) {
    // The components all differ and one is negative, so a mixed-up axis or a lost sign changes the
    // results.
    const glm::vec3 v{-1, 5, 3};
    EXPECT_EQ(VectorExtension::Reset(v, VecPos::X), glm::vec3(0, 5, 3));
    EXPECT_EQ(VectorExtension::Reset(v, VecPos::Y), glm::vec3(-1, 0, 3));
    EXPECT_EQ(VectorExtension::Reset(v, VecPos::Z), glm::vec3(-1, 5, 0));
    EXPECT_EQ(VectorExtension::ResetXZ(v), glm::vec3(0, 5, 0));
    EXPECT_EQ(VectorExtension::SetYZ(v, 7, 8), glm::vec3(-1, 7, 8));
    EXPECT_EQ(VectorExtension::AddZ(v, 1), glm::vec3(-1, 5, 4));
    EXPECT_EQ(v, glm::vec3(-1, 5, 3));
    EXPECT_EQ(VectorExtension::Product(v), -15.f);
    EXPECT_EQ(VectorExtension::Max(v), 5.f);
    EXPECT_EQ(VectorExtension::Min(v), -1.f);
    EXPECT_EQ(ColorExtension::SetA(engine::Color(0.1f, 0.2f, 0.3f, 1), 0.5f),
              engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST_F(MathHelpersTest, QuaternionResetDropsOnlyTheNamedAngles) {
    // A transform without an object serves only to turn angles into a quaternion and back by the
    // engine's own convention.
    Transform probe(nullptr);
    probe.SetLocalEulerAngles({30, 45, 60});
    const glm::quat q = probe.LocalRotation();
    probe.SetLocalRotation(QuaternionExtension::ResetY(q));
    ExpectVecNear(probe.LocalEulerAngles(), {30, 0, 60}, 1e-3f);
    // Starts again from q, not from the probe's current rotation, so the Y reset above does not
    // carry over.
    probe.SetLocalRotation(QuaternionExtension::ResetXZ(q));
    ExpectVecNear(probe.LocalEulerAngles(), {0, 45, 0}, 1e-3f);
}

TEST_F(MathHelpersTest, TurretLookRotationKeepsUpExactAndForwardClose) {
    const struct {
        glm::vec3 forward, up;
    } cases[] = {{{1, 0, 0.2f}, {0, 1, 0}}, {{0, 0, 1}, {0, 0.6f, 0.8f}}, {{0, 1, 0}, {0, 1, 0}}};
    for (const auto& c : cases) {
        Transform t(nullptr);
        t.SetLocalRotation(QuaternionUtil::TurretLookRotation(c.forward, c.up));
        const glm::vec3 up = glm::normalize(c.up);
        ExpectVecNear(t.Up(), up);
        // Takes out the part of forward that lies along up. In the second case the dot product is
        // 0.8, which leaves (0, -0.48, 0.36), or (0, -0.8, 0.6) at unit length.
        const glm::vec3 flat = c.forward - glm::dot(c.forward, up) * up;
        // In the last case forward is parallel to up and flat is zero. It has no direction to
        // normalize, so only up is checked there.
        if (glm::length(flat) > 1e-3f) ExpectVecNear(t.Forward(), glm::normalize(flat));
    }
}

TEST_F(MathHelpersTest, BezierPointsFollowTheControlPointsAndClampT) {
    const glm::vec3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 0};
    // At t = 0.5 the three weights are 0.25, 0.5 and 0.25, so x = 0.5 * 1 + 0.25 * 2 = 1 and y =
    // 0.5 * 2 = 1.
    ExpectVecNear(BezierCurve::GetCurvePos(a, b, c, 0.5f), {1, 1, 0});
    ExpectVecNear(BezierCurve::GetCurvePos(a, b, c, -1), a);
    ExpectVecNear(BezierCurve::GetCurvePos(a, b, c, 2), c);
    // The cubic weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 + 1/8 = 0.5 and y = 3/8 + 3/8
    // = 0.75.
    ExpectVecNear(BezierCurve::GetCurvePos({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, 0.5f),
                  {0.5f, 0.75f, 0});
}

TEST_F(MathHelpersTest, ColliderWeightFollowsShapeAndWorldScale) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetLocalScale({2, 1, 1});
    GameObject* go = GameObject::Create("Shape", parent);
    // With the parent's scale this makes a world scale of (2, 3, 1), which the expected weights
    // below use.
    go->transform()->SetLocalScale({1, 3, 1});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = {1, 2, 3};
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->radius = 1;
    auto* stubby = go->AddComponent<engine::CapsuleCollider>();
    stubby->radius = 0.5f;
    stubby->height = 0.5f;  // shorter than its caps: a ball
    stubby->direction = 1;
    EXPECT_FLOAT_EQ(ColliderExtension::GetWeight(nullptr), 1);
    // The world size is (1 * 2, 2 * 3, 3 * 1) = (2, 6, 3), a volume of 36.
    EXPECT_FLOAT_EQ(ColliderExtension::GetWeight(box), 6 * 6);
    // A sphere stays round and takes the largest axis scale: the radius is 1 * 3, and 3 cubed is
    // 27.
    EXPECT_FLOAT_EQ(ColliderExtension::GetWeight(sphere), 27 * MathExtension::FourThirdsPi);
    // Along y (scale 3) its radius grows with the wider cross axis (x, scale 2): a ball of radius 1
    // and a cylinder of height 1.5 - 2 * 1 = below zero, so just the ball.
    EXPECT_FLOAT_EQ(ColliderExtension::GetWeight(stubby), MathExtension::FourThirdsPi);
    stubby->height = 2;  // 6 tall in the world: ball of radius 1 plus a cylinder 4 long
    EXPECT_NEAR(ColliderExtension::GetWeight(stubby), MathExtension::FourThirdsPi + 3.14159265f * 4, 1e-4);
}

TEST_F(MathHelpersTest, IsInScreenHonoursTheEdgeMargins) {
    engine::LogCapture quiet;
    EXPECT_FALSE(MathExtension::IsInScreen({0, 0, 10})) << "no camera at all";
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<engine::Camera>();
    // The calls without a camera argument look for the main camera.
    cam->isMain = true;
    // Turns a viewport point, 0 to 1 across the screen, into a world point 10 units deep, so the
    // cases can be read as screen fractions.
    auto at = [&](float x, float y) { return cam->ViewportToWorldPoint({x, y, 10}); };
    EXPECT_TRUE(MathExtension::IsInScreen(at(0.5f, 0.5f)));
    EXPECT_TRUE(MathExtension::IsInScreen(at(0.001f, 0.999f)));
    EXPECT_FALSE(MathExtension::IsInScreen(at(-0.01f, 0.5f)));
    EXPECT_FALSE(MathExtension::IsInScreen(at(0.5f, 1.01f)));
    // The margins leave x from 0.1 to 0.7 and y from 0.3 to 0.8, with y counted from the bottom.
    // Each edge has a point on either side: at the right 0.65 passes and 0.75 fails.
    const struct {
        float x, y;
        bool inside;
    } margins[] = {{0.15f, 0.5f, true},  {0.05f, 0.5f, false}, {0.5f, 0.85f, false}, {0.5f, 0.75f, true},
                   {0.75f, 0.5f, false}, {0.65f, 0.5f, true},  {0.5f, 0.25f, false}, {0.5f, 0.35f, true}};
    for (const auto& m : margins) {
        SCOPED_TRACE(testing::Message() << m.x << ", " << m.y);
        // left 0.1, up 0.2, right 0.3, bottom 0.3
        EXPECT_EQ(MathExtension::IsInScreen(at(m.x, m.y), cam, 0.1f, 0.2f, 0.3f, 0.3f), m.inside);
    }
}

TEST_F(MathHelpersTest, RandomIntervalFinishesOnlyOnceTheTimerPassesIt) {
    // Quarter-second frames are exact in binary, so four of them bring the timer to exactly 1, the
    // value that must not yet count as finished.
    engine::FixedStep quarter(0.25f);
    RandomInterval interval;
    // An equal minimum and maximum take the chance out of the interval.
    interval.minInterval = interval.maxInterval = 1;
    interval.StartInterval();
    for (int i = 0; i < 4; ++i) {
        quarter.Frames(1);
        interval.Update();
    }
    EXPECT_FALSE(interval.IntervalFinish()) << "strictly less: exactly the interval is not yet done";
    quarter.Frames(1);
    interval.Update();
    EXPECT_TRUE(interval.IntervalFinish());
    // The timer goes back to zero, and the 0.25 s by which it had passed the interval is not
    // carried over.
    interval.NextInterval();
    EXPECT_EQ(interval.timer, 0.f);
}

TEST_F(MathHelpersTest, SmoothDampApproachesWithoutOvershootAndHoldsOnAStoppedClock) {
    // One damp object serves the whole approach, as smoothing of this kind carries its speed from
    // one call to the next.
    FloatSmoothDamp damp;
    float v = 0;
    float last = 0;
    // 120 frames are 2 s, by which time the value has to be within 0.001 of the target without
    // ever passing it or turning back.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        v = damp.SmoothDamp(v, 10);
        EXPECT_LE(v, 10.f);
        EXPECT_GE(v, last);
        last = v;
    }
    EXPECT_NEAR(v, 10, 1e-3);
    engine::FixedStep stopped(0);
    stopped.Frames(1);
    // With no time passed, a speed worked out as distance over time would divide by zero. The
    // input 3 differs from the last value, so the result shows that the argument is returned, not
    // a remembered position.
    EXPECT_EQ(damp.SmoothDamp(3, 10), 3.f);
}

}  // namespace
