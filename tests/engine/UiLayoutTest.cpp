// Rectangle layout: anchors, pivots, sizes and nesting, the canvas's own rect, and hit tests with
// rotation and scale.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Checks rectangle layout as plain arithmetic, on a parent of fixed size whose local space starts
// at its bottom-left corner. A test sets anchors, pivot, offsets or size on a child, then reads
// the resulting rect, corners or hit test back in the parent's space. Values are read straight
// after fields are set, without a frame in between; the root canvas test is the exception and runs
// one frame first.
class UiLayoutTest : public testsupport::EngineTest {
protected:
    // A parent rect of 400 x 200 with its pivot at the bottom left: its local space runs 0..400, 0..200.
    void SetUp() override {
        EngineTest::SetUp();
        parentGo = GameObject::CreateWith<RectTransform>("parent");
        parent = static_cast<RectTransform*>(parentGo->transform());
        // With a centred pivot the parent's space would run -200..200 by -100..100, and the
        // expected corners below would all be off by half its size.
        parent->pivot = {0, 0};
        parent->sizeDelta = {400, 200};
    }
    // The cast holds because the object is created with a RectTransform as its transform. Anchors
    // and pivot keep their defaults until the test sets them.
    RectTransform* Child(GameObject* under) {
        return static_cast<RectTransform*>(
            GameObject::CreateWith<RectTransform>("child", under)->transform());
    }
    GameObject* parentGo = nullptr;
    RectTransform* parent = nullptr;
};

void ExpectVec(glm::vec2 got, glm::vec2 want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << where;
}

// Inputs for one child and the two opposite corners they must give under the 400 x 200 parent.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 wantMin, wantMax;  // the child's rect in the parent's space
};

// Size is the anchors' span of the parent plus sizeDelta. With insets of 10 that is 400 - 20 = 380
// by 200 - 20 = 180, so the child runs from (10, 10) to (390, 190).
TEST_F(UiLayoutTest, RectFromAnchorsPivotAndOffsets) {
    const LayoutCase cases[] = {
        {"centre, centred pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {150, 75},
         {250, 125}},
        {"centre, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 50}, {160, 55}, {260, 105}},
        {"bottom-left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {30, 40},
         {5, 5},
         {35, 45}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {30, 40},
         {365, 155},
         {395, 195}},
        {"top-right corner, centred pivot",
         {1, 1},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {30, 40},
         {385, 180},
         {415, 220}},
        {"stretch over parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {400, 200}},
        {"stretch with insets of 10", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10}, {390, 190}},
        {"stretch, pivot bottom-left, moved", {0, 0}, {1, 1}, {0, 0}, {7, 3}, {-20, -20}, {7, 3}, {387, 183}},
        {"stretch horizontally along the top",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 60},
         {0, 140},
         {400, 200}},
        {"right half", {.5f, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {200, 0}, {400, 200}},
    };
    for (const auto& c : cases) {
        RectTransform* rt = Child(parentGo);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        // Rect() is measured from the child's own pivot and LayoutPosition() places that pivot in
        // the parent, so their sum is a corner in the parent's space. For "centre, moved": (210,
        // 80) + (-50, -25) = (160, 55).
        const UiRect local = rt->Rect();
        const glm::vec2 pos = rt->LayoutPosition();
        ExpectVec(pos + local.min, c.wantMin, c.name);
        ExpectVec(pos + local.Max(), c.wantMax, c.name);
        // The pivot is where the local origin lands.
        ExpectVec(-local.min / local.size, c.pivot, std::string(c.name) + " pivot");
    }
}

TEST_F(UiLayoutTest, NestedStretchFollowsParentsResize) {
    RectTransform* mid = Child(parentGo);
    mid->StretchOverParent();
    mid->sizeDelta = {-100, -100};  // 300 x 100, centred
    RectTransform* leaf = Child(mid->gameObject());
    // The left half of mid, which spans 50..350 by 50..150: the leaf is 150 wide and runs from x =
    // 50 to 200.
    leaf->anchorMin = {0, 0};
    leaf->anchorMax = {0.5f, 1};
    leaf->sizeDelta = {0, 0};
    leaf->pivot = {0, 0};
    auto corners = leaf->CornersIn(parent);
    ExpectVec(glm::vec2(corners[0]), {50, 50}, "bottom-left");
    ExpectVec(glm::vec2(corners[2]), {200, 150}, "top-right");

    // Mid becomes 700 x 300 from (50, 50), and the leaf's half of it 350 wide, ending at x = 400.
    parent->sizeDelta = {800, 400};  // the whole chain follows without any call
    corners = leaf->CornersIn(parent);
    ExpectVec(glm::vec2(corners[0]), {50, 50}, "bottom-left after resize");
    ExpectVec(glm::vec2(corners[2]), {400, 350}, "top-right after resize");

    leaf->ApplyLayout();
    mid->ApplyLayout();
    // The leaf's pivot is its bottom-left corner, so its position is that same corner, 50 from the
    // parent's origin.
    EXPECT_NEAR(leaf->Position().x - parent->Position().x, 50 + 0.f, 1e-3f)
        << "world positions follow the layout";
}

TEST_F(UiLayoutTest, SetSizeWithCurrentAnchorsKeepsAnchors) {
    RectTransform* rt = Child(parentGo);
    rt->anchorMin = {0.25f, 0};
    rt->anchorMax = {0.75f, 0};  // spans 200 of the parent's width
    // The anchors already give 200, so only the other 50 can come from the offset. That 50 stays
    // when the parent grows to 600: 300 + 50 = 350.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
    EXPECT_NEAR(rt->Rect().size.x, 250, 1e-3f);
    EXPECT_NEAR(rt->Rect().size.y, 30, 1e-3f);
    EXPECT_EQ(rt->anchorMin, glm::vec2(0.25f, 0));
    parent->sizeDelta = {600, 200};
    EXPECT_NEAR(rt->Rect().size.x, 350, 1e-3f) << "still stretches with its anchors";
}

TEST_F(UiLayoutTest, HitTestAppliesRotationAndScale) {
    RectTransform* rt = Child(parentGo);
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // Unrotated it covers x 150..250 and y 90..110.
    rt->sizeDelta = {100, 20};  // a bar at (200, 100)
    EXPECT_TRUE(rt->ContainsPointIn(parent, {245, 100}));
    EXPECT_FALSE(rt->ContainsPointIn(parent, {200, 130}));

    // The same bar now covers x 190..210 and y 50..150, so the two answers swap.
    rt->SetLocalEulerAngles({0, 0, 90});  // upright now
    EXPECT_FALSE(rt->ContainsPointIn(parent, {245, 100}));
    EXPECT_TRUE(rt->ContainsPointIn(parent, {200, 140}));

    rt->SetLocalEulerAngles({0, 0, 0});
    // Doubled about its centre, the bar reaches from x = 100 to 300.
    rt->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(rt->ContainsPointIn(parent, {290, 100}));
    EXPECT_FALSE(rt->ContainsPointIn(parent, {310, 100}));

    rt->SetLocalScale({1, 1, 1});
    rt->SetLocalEulerAngles({0, 90, 0});  // edge-on: never hit, never a division by zero
    EXPECT_FALSE(rt->ContainsPointIn(parent, {200, 100}));
}

TEST_F(UiLayoutTest, RootCanvasTakesTheScreenWhateverItsAnchors) {
    GameObject* go = GameObject::CreateWith<RectTransform>("canvas");
    auto* canvas = go->AddComponent<Canvas>();
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->StretchOverParent();  // as a view manager would set it
    Frames(1);
    // The null renderer's screen is the reference size: scale 1, canvas 720 x 1280.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);
    // At scale 1 screen and canvas points have the same numbers.
    ExpectVec(rt->Rect().size, {720, 1280}, "canvas size");
    ExpectVec(canvas->ScreenToCanvasPoint({360, 640}), {360, 640}, "screen centre");
    EXPECT_EQ(go->Layer(), kUiLayer);

    RectTransform* topRight = Child(go);
    topRight->anchorMin = topRight->anchorMax = topRight->pivot = {1, 1};
    topRight->sizeDelta = {50, 50};
    auto corners = topRight->CornersIn(rt);
    // This also pins the canvas's local origin to its bottom-left corner: measured from its
    // centre, the corner would be (360, 640).
    ExpectVec(glm::vec2(corners[2]), {720, 1280}, "pinned to the screen's corner");
}

}  // namespace
