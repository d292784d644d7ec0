// The tuning record: where bottles stand for every count, how long a trip of a given distance takes,
// and whether the shipped tuning keeps 2 to 15 bottles apart and on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/TuningValues.h"
#include "engine/GameObject.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/TableLayout.h"
#include "tests/support/EngineFixture.h"

namespace {

using Positions = std::vector<glm::vec3>;

// Spacings far apart from one another, so that a row drawn with the wrong one shows at once; the centre
// is off the origin on every axis.
BottleLayout DistinctLayout() {
    BottleLayout l;
    l.Center = {1, 2, 3};
    l.RowInterval = 4;
    l.ColumnInterval_2 = 10;
    l.ColumnInterval_3 = 20;
    l.ColumnInterval_4 = 30;
    l.ColumnInterval_5 = 40;
    l.ColumnInterval_6 = 50;
    l.ColumnInterval_7 = 60;
    l.ColumnInterval_8 = 70;
    return l;
}

std::string Show(const Positions& ps) {
    std::string s;
    for (const glm::vec3& p : ps)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ") ";
    return s;
}

TEST(BottleLayoutTest, PlacesOneRowOrTwoRowsBackFirst) {
    const BottleLayout l = DistinctLayout();
    const struct {
        int count;
        Positions expected;
    } cases[] = {
        {2, {{-4, 2, 3}, {6, 2, 3}}},
        {3, {{-19, 2, 3}, {1, 2, 3}, {21, 2, 3}}},
        {4, {{-44, 2, 3}, {-14, 2, 3}, {16, 2, 3}, {46, 2, 3}}},
        // The extra bottle that makes five splits the table: back row of 3, front row of 2.
        {5, {{-19, 2, 5}, {1, 2, 5}, {21, 2, 5}, {-4, 2, 1}, {6, 2, 1}}},
        {6, {{-19, 2, 5}, {1, 2, 5}, {21, 2, 5}, {-19, 2, 1}, {1, 2, 1}, {21, 2, 1}}},
        {7, {{-44, 2, 5}, {-14, 2, 5}, {16, 2, 5}, {46, 2, 5}, {-19, 2, 1}, {1, 2, 1}, {21, 2, 1}}},
    };
    for (const auto& c : cases) {
        const Positions got = l.GetBottleLayout(c.count);
        EXPECT_EQ(got, c.expected) << c.count << " bottles: " << Show(got);
    }
}

TEST(BottleLayoutTest, SplitsEveryTwoRowCountWithTheBiggerRowAtTheBack) {
    const BottleLayout l = DistinctLayout();
    const struct {
        int count, back, front;
    } cases[] = {{5, 3, 2},  {6, 3, 3},  {7, 4, 3},  {8, 4, 4},  {9, 5, 4}, {10, 5, 5},
                 {11, 6, 5}, {12, 6, 6}, {13, 7, 6}, {14, 7, 7}, {15, 8, 7}};
    for (const auto& c : cases) {
        const Positions got = l.GetBottleLayout(c.count);
        ASSERT_EQ(static_cast<int>(got.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const bool inBack = i < c.back;
            const int k = inBack ? c.back : c.front;
            const int column = inBack ? i : i - c.back;
            const float d = l.GetInterval(k);
            const glm::vec3 expected{1 - d * (k - 1) / 2.f + d * column, 2, inBack ? 5 : 1};
            EXPECT_EQ(got[i], expected) << c.count << " bottles, bottle " << i << ": " << Show(got);
        }
    }
    const Positions full = l.GetBottleLayout(15);
    EXPECT_EQ(full.front(), glm::vec3(-244, 2, 5));
    EXPECT_EQ(full[7], glm::vec3(246, 2, 5));
    EXPECT_EQ(full[8], glm::vec3(-179, 2, 1));
    EXPECT_EQ(full.back(), glm::vec3(181, 2, 1));
}

TEST(BottleLayoutTest, CountsOutsideTheTableClampAndTheListIsRefilled) {
    const BottleLayout l = DistinctLayout();
    const struct {
        int asked, laidOutAs;
    } cases[] = {{1, 2}, {0, 2}, {-3, 2}, {16, 15}, {20, 15}, {std::numeric_limits<int>::max(), 15}};
    for (const auto& c : cases) {
        Positions filled(40, glm::vec3(99));  // left over from an earlier table
        Positions& returned = l.GetBottleLayout(c.asked, filled);
        EXPECT_EQ(&returned, &filled);
        EXPECT_EQ(filled, l.GetBottleLayout(c.laidOutAs)) << c.asked << " bottles";
    }
}

TEST(BottleLayoutTest, IntervalExistsOnlyForRowsOfTwoToEight) {
    const BottleLayout l = DistinctLayout();
    for (int count = 2; count <= 8; ++count) EXPECT_EQ(l.GetInterval(count), 10.f * (count - 1)) << count;
    for (int count : {-1, 0, 1, 9, 15}) EXPECT_EQ(l.GetInterval(count), 0) << count;
}

// The shipped layout, seen through the table camera it was made for.
class ShippedLayoutTest : public ::testing::Test {
protected:
    static constexpr float MinGap = 0.1f;  // world units between two bottles' outlines on screen
    static constexpr float MinMargin = 0.1f;

    struct ScreenBox {
        float left, right, bottom, top;
    };

    // An orthographic camera tilted down by the pitch and looking towards +z: screen height is
    // y cos(pitch) + z sin(pitch). A standing bottle shows its height foreshortened, and its round base
    // and lip add half its width times sin(pitch) below and above.
    static ScreenBox Box(const glm::vec3& p) {
        const float pitch = TuningValues::TableCameraPitch * std::numbers::pi_v<float> / 180;
        const float w = TuningValues::BottleWidth, h = TuningValues::BottleHeight;
        const float base = p.y * std::cos(pitch) + p.z * std::sin(pitch);
        return {p.x - w / 2, p.x + w / 2, base - w / 2 * std::sin(pitch),
                base + h * std::cos(pitch) + w / 2 * std::sin(pitch)};
    }
    static float Gap(const ScreenBox& a, const ScreenBox& b) {
        const float across = std::max(a.left, b.left) - std::min(a.right, b.right);
        const float upDown = std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
        return std::max(across, upDown);
    }

    const BottleLayout layout = TuningValues::Layout();
};

TEST_F(ShippedLayoutTest, EveryCountKeepsBottlesApartAndInsideTheFreeView) {
    const float viewHeight =
        TuningValues::TableViewWidth * GlobalRef::AdaptScreenHeight / GlobalRef::AdaptScreenWidth;
    const float freeHeight =
        viewHeight * (1 - TuningValues::TopInterfaceShare - TuningValues::BottomInterfaceShare);
    for (int n = 2; n <= GlobalRef::MaxBottle; ++n) {
        const Positions ps = layout.GetBottleLayout(n);
        ASSERT_EQ(static_cast<int>(ps.size()), n);
        float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::lowest();
        for (int i = 0; i < n; ++i) {
            const ScreenBox a = Box(ps[i]);
            EXPECT_GE(TuningValues::TableViewWidth / 2 - std::max(-a.left, a.right), MinMargin)
                << n << " bottles: bottle " << i << " at x " << ps[i].x << " leaves the view";
            lowest = std::min(lowest, a.bottom);
            highest = std::max(highest, a.top);
            for (int j = i + 1; j < n; ++j)
                EXPECT_GE(Gap(a, Box(ps[j])), MinGap) << n << " bottles: " << i << " and " << j << " touch";
        }
        EXPECT_LE(highest - lowest, freeHeight) << n << " bottles are taller than the view between the menus";
    }
}

TEST_F(ShippedLayoutTest, OnlyTheFrontRowStandsBelowZeroDepth) {
    for (int n = 2; n <= GlobalRef::MaxBottle; ++n) {
        const Positions ps = layout.GetBottleLayout(n);
        const int front = n <= 4 ? 0 : n / 2;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ps[i].z < 0, i >= n - front) << n << " bottles, bottle " << i << " z " << ps[i].z;
    }
}

// Three trips, each with its own range and curve, so that one borrowing another's shows.
class TravelTimeTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ref = engine::GameObject::Create("GlobalRef")->AddComponent<GlobalRef>();
        ref->TweenMaxMoveDist = 8;
        ref->TweenMoveTime = {1, 2};
        ref->TweenMoveCurve = engine::Curve::Linear(0, 0, 1, 1);
        ref->TweenMoveBackTime = {3, 5};
        ref->TweenMoveBackCurve = engine::Curve::Linear(0, 1, 1, 0);
        ref->RetractMoveTime = {10, 20};
        ref->RetractMoveCurve = engine::Curve::Linear(0, 0.5f, 1, 1);
    }
    GlobalRef* ref = nullptr;
};

TEST_F(TravelTimeTest, DistanceMapsThroughEachTripsCurveIntoItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float distance, move, back, retract;
    } cases[] = {
        {0, 1, 5, 15},  {2, 1.25f, 4.5f, 16.25f}, {4, 1.5f, 4, 17.5f}, {8, 2, 3, 20},
        {12, 2, 3, 20}, {1000, 2, 3, 20},         {-1, 1, 5, 15},      {nan, 1, 5, 15},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ref->GetTweenMoveDuration(c.distance), c.move) << c.distance;
        EXPECT_FLOAT_EQ(ref->GetTweenMoveBackDuration(c.distance), c.back) << c.distance;
        EXPECT_FLOAT_EQ(ref->GetRetractMoveDuration(c.distance), c.retract) << c.distance;
    }
}

TEST_F(TravelTimeTest, UnsetMaximumAndOvershootingCurveStayInsideTheRange) {
    ref->TweenMaxMoveDist = 0;
    EXPECT_EQ(ref->GetTweenMoveDuration(0), 1);
    EXPECT_EQ(ref->GetTweenMoveDuration(0.5f), 2);
    // Steep ends make a cubic piece swing past both its end values.
    ref->TweenMaxMoveDist = 8;
    ref->TweenMoveCurve = engine::Curve({{0, 0, 0, -6}, {1, 1, -6, 0}});
    for (float d = 0; d <= 9; d += 0.25f) {
        const float t = ref->GetTweenMoveDuration(d);
        EXPECT_GE(t, 1) << d;
        EXPECT_LE(t, 2) << d;
    }
}

TEST_F(TravelTimeTest, TravelDistanceWeighsTheForeshortenedDepthGap) {
    const struct {
        glm::vec3 p, q;
        float pitchSin, zFactor, expected;
    } cases[] = {
        {{0, 0, 0}, {3, 0, 0}, 0.5f, 1.2f, 3},
        {{3, 0, 0}, {0, 0, 0}, 0.5f, 1.2f, 3},   // either way round
        {{0, 0, -5}, {0, 0, 5}, 0.5f, 1.2f, 6},  // depth only: 10 x 0.5 x 1.2
        {{0, 0, -5}, {0, 0, 5}, 0.5f, 1, 5},
        {{0, 0, 0}, {3, 7, 5}, 0.5f, 1.2f, std::sqrt(18.f)},  // height does not count
        {{-1, 0, 2}, {2, 9, -3}, 0.4f, 1.2f, std::sqrt(9 + 5.76f)},
        {{0, 0, 0}, {0, 0, 5}, 0, 1.2f, 0},  // a level camera sees no depth
    };
    for (const auto& c : cases) {
        ref->TweenMoveZAxisFactor = c.zFactor;
        EXPECT_FLOAT_EQ(ref->TravelDistance(c.p, c.q, c.pitchSin), c.expected)
            << c.p.x << "," << c.p.z << " to " << c.q.x << "," << c.q.z;
    }
}

TEST_F(TravelTimeTest, ShippedTripsGrowWithDistanceWithinTheirRanges) {
    TuningValues::Apply(*ref);
    const struct {
        const char* what;
        float (GlobalRef::*duration)(float) const;
        GlobalRef::FloatRange range;
    } trips[] = {
        {"to pour", &GlobalRef::GetTweenMoveDuration, ref->TweenMoveTime},
        {"home", &GlobalRef::GetTweenMoveBackDuration, ref->TweenMoveBackTime},
        {"undo", &GlobalRef::GetRetractMoveDuration, ref->RetractMoveTime},
    };
    for (const auto& trip : trips) {
        ASSERT_GT(trip.range.max, trip.range.min) << trip.what;
        EXPECT_FLOAT_EQ((ref->*trip.duration)(0), trip.range.min) << trip.what;
        EXPECT_FLOAT_EQ((ref->*trip.duration)(ref->TweenMaxMoveDist), trip.range.max) << trip.what;
        float previous = trip.range.min;
        for (float d = 0; d <= 1.5f * ref->TweenMaxMoveDist; d += 0.05f) {
            const float t = (ref->*trip.duration)(d);
            EXPECT_GE(t, previous) << trip.what << " at " << d;
            EXPECT_LE(t, trip.range.max) << trip.what << " at " << d;
            previous = t;
        }
    }
}

// If the longest trip on a full table fell far short of the maximum, the long end of every range would go
// unused; if it went past it, the longest trips would all take the same time.
TEST_F(TravelTimeTest, ShippedMaximumDistanceMatchesTheLongestTripOnAFullTable) {
    TuningValues::Apply(*ref);
    const float pitchSin = std::sin(TuningValues::TableCameraPitch * std::numbers::pi_v<float> / 180);
    const Positions ps = ref->Layout.GetBottleLayout(GlobalRef::MaxBottle);
    float longest = 0;
    for (const glm::vec3& p : ps)
        for (const glm::vec3& q : ps) longest = std::max(longest, ref->TravelDistance(p, q, pitchSin));
    EXPECT_LE(longest, ref->TweenMaxMoveDist);
    EXPECT_GE(longest, 0.8f * ref->TweenMaxMoveDist);
}

}  // namespace
