// A vertical scroll view driven through the real input path: dragging its content, the elastic ends,
// the fling stepped frame by frame, the normalized position, and the mask that clips its items.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PointerEvents.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A 400 x 400 viewport (x 100..500, y 300..700) over a list of ten 100-high items: 600 hidden below.
class UiScrollTest : public testsupport::EngineTest {
protected:
    // Queues pointer input against a ScrollRect on a raycasting canvas, steps frames so that the
    // input is handled, then reads where the content ended up. The content hangs from the
    // viewport's top edge, so its anchored y is the scroll distance: 0 at the top, 600 at the
    // bottom, negative when pulled past the top. The items are buttons that add to clicks, which
    // lets a test tell a drag from a tap and see which item was hit. Queued input needs frames to
    // take effect, so a check that follows a queue call without stepping would see the old state.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        canvasGo->AddComponent<GraphicRaycaster>();
        GameObject* view = GameObject::CreateWith<RectTransform>("view", canvasGo);
        auto* vrt = static_cast<RectTransform*>(view->transform());
        vrt->anchorMin = vrt->anchorMax = {0, 0};
        vrt->anchoredPosition = {300, 500};
        vrt->sizeDelta = {400, 400};
        // Dark on purpose: the mask test picks out the item vertices by a red above 0.5, which
        // this background stays under.
        view->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f);
        mask = view->AddComponent<RectMask>();
        scroll = view->AddComponent<ScrollRect>();

        GameObject* contentGo = GameObject::CreateWith<RectTransform>("content", view);
        content = static_cast<RectTransform*>(contentGo->transform());
        // Both anchors lie on the top edge and span its width, so a sizeDelta of {0, 1000} means
        // as wide as the viewport and 1000 high.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->anchoredPosition = {0, 0};
        content->sizeDelta = {0, 1000};
        scroll->content = contentGo;
        for (int i = 0; i < 10; ++i) {
            GameObject* item = GameObject::CreateWith<RectTransform>("item", contentGo);
            auto* rt = static_cast<RectTransform*>(item->transform());
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->pivot = {0.5f, 1};
            rt->anchoredPosition = {0, -100.f * i};
            rt->sizeDelta = {400, 100};  // item i: y 600 - 100 i .. 700 - 100 i at rest
            item->AddComponent<Image>();
            // i is captured by value, so the listener keeps its own item's slot after the loop
            // ends.
            item->AddComponent<Button>()->AddListener([this, i] { ++clicks[i]; });
        }
        Frames(1);
    }
    // Presses at from, moves there by equal steps one frame each, releases at the end.
    void Drag(glm::vec2 from, glm::vec2 to, int steps, bool release = true) {
        Input::QueuePointerPress(from);
        Frames(1);
        for (int s = 1; s <= steps; ++s) {
            // Worked out from the start point each time, not added up, so the last step lands on
            // the target without accumulated rounding.
            Input::QueuePointerMove(from + (to - from) * (float(s) / steps));
            Frames(1);
        }
        // With release false the pointer stays down, and the caller has to queue the release.
        if (release) {
            Input::QueuePointerRelease(to);
            Frames(1);
        }
    }
    float Y() const { return content->anchoredPosition.y; }

    Canvas* canvas = nullptr;
    RectMask* mask = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks[10] = {};
};

TEST_F(UiScrollTest, DraggingMovesTheContentAndIsNoClickOnTheItem) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.f) << "a list starts at its top";
    scroll->inertia = false;
    Drag({300, 550}, {310, 750}, 4);  // on item 1, up by 200 (and a little sideways)
    EXPECT_FLOAT_EQ(Y(), 200.f) << "the content follows the pointer the whole way, threshold included";
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0.f) << "a vertical list never moves sideways";
    // 600 is the hidden part, 1000 - 400, so a scroll of 200 gives 1 - 1/3, about 0.667.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.f - 200.f / 600.f, 1e-4f);
    EXPECT_EQ(clicks[1], 0) << "the press ended as a drag";
    Frames(30);
    EXPECT_FLOAT_EQ(Y(), 200.f) << "without inertia it stays where it was let go";

    // Item 3 rests at 300..400; scrolled by 200 it covers 500..600.
    Input::QueueTap({300, 550});  // item 3 lies there now
    Frames(3);
    EXPECT_EQ(clicks[3], 1) << "a tap on a scrolled list still clicks what is under it";
}

TEST_F(UiScrollTest, PulledPastTheTopEndResistsAsItsMovementTypeSays) {
    struct Case {
        ScrollRect::MovementType type;
        const char* name;
    };
    for (const Case& c : {Case{ScrollRect::MovementType::Elastic, "elastic"},
                          Case{ScrollRect::MovementType::Clamped, "clamped"},
                          Case{ScrollRect::MovementType::Unrestricted, "unrestricted"}}) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so position and velocity are both reset; a leftover glide
        // would otherwise add to the next pull.
        content->anchoredPosition = {0, 0};
        scroll->StopMovement();
        scroll->movementType = c.type;
        Drag({300, 500}, {300, 300}, 4, false);  // down by 200: past the top end
        // Read while the pointer is still down, before any spring back can begin.
        const float held = Y();
        Input::QueuePointerRelease({300, 300});
        Frames(1);
        switch (c.type) {
            case ScrollRect::MovementType::Elastic:
                EXPECT_LT(held, -20.f);
                EXPECT_GT(held, -200.f) << "it gives less than the pointer moved";
                break;
            case ScrollRect::MovementType::Clamped:
                EXPECT_FLOAT_EQ(held, 0.f);
                break;
            case ScrollRect::MovementType::Unrestricted:
                EXPECT_FLOAT_EQ(held, -200.f);
                break;
        }
        // Inertia is left on, so the unrestricted list glides on beyond -200 while the other two
        // settle at 0.
        Frames(120);
        if (c.type == ScrollRect::MovementType::Unrestricted)
            EXPECT_LT(Y(), -200.f) << "nothing holds it back";
        else
            EXPECT_NEAR(Y(), 0.f, 0.01f) << "back at the end";
    }
}

TEST_F(UiScrollTest, ElasticReturnRunsOnTheUnscaledClockAndNeverOvershoots) {
    Time::SetTimeScale(0);  // a paused game: the list still springs back
    Drag({300, 500}, {300, 300}, 4);
    float prev = Y();
    ASSERT_LT(prev, -20.f);
    int frames = 0;
    // Y climbs from below zero towards 0. The limit of 120 frames ends the loop if it never gets
    // there, and the count is then judged below.
    for (; frames < 120 && Y() < -0.5f; ++frames) {
        Frames(1);
        EXPECT_GE(Y(), prev) << "frame " << frames;
        EXPECT_LE(Y(), 1e-3f) << "never past the end";
        prev = Y();
    }
    EXPECT_LT(frames, 60) << "within half a pixel of home in a second";
    Seconds(1);
    EXPECT_NEAR(Y(), 0.f, 1e-3f);
    EXPECT_LE(Y(), 1e-3f) << "never past the end";
    // Compared exactly: the return has to end in a full stop, not in an ever smaller drift.
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.f));
}

TEST_F(UiScrollTest, AFlingGlidesSlowerEachFrameAndStopsAtTheBottomEnd) {
    // 30 units a frame, or 1800 a second; the check for 500 leaves wide room for how the velocity
    // is measured.
    Drag({300, 400}, {300, 580}, 6);  // up 180 in a tenth of a second
    ASSERT_GT(scroll->Velocity().y, 500.f);
    // prevStep starts huge so that the first glide step has nothing to be slower than.
    float prev = Y(), prevStep = 1e9f;
    for (int f = 0; f < 10; ++f) {
        Frames(1);
        const float step = Y() - prev;
        EXPECT_GT(step, 0.f) << "still gliding at frame " << f;
        EXPECT_LT(step, prevStep) << "slowing at frame " << f;
        prev = Y(), prevStep = step;
    }
    Seconds(3);
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.f));
    EXPECT_LE(Y(), 600.f + 0.01f) << "a strong fling comes to rest inside the bottom end";

    // A harder fling runs past the bottom and springs back to it.
    content->anchoredPosition = {0, 400};
    // Twice the speed of the first drag, and 400 + 360 = 760 would already be past the end at 600.
    Drag({300, 320}, {300, 680}, 6);
    Seconds(3);
    EXPECT_NEAR(Y(), 600.f, 0.01f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.f, 1e-4f);
}

TEST_F(UiScrollTest, StopMovementOrAPressHaltsTheFling) {
    Drag({300, 400}, {300, 580}, 6);
    scroll->StopMovement();
    // Read after the stop, since the frame that handled the release may have moved the list on.
    const float y = Y();
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), y);

    // The two drags cover about 360 of the 600, so it is the press that halts the list and not the
    // bottom end.
    Drag({300, 400}, {300, 580}, 6);
    Input::QueuePointerPress({300, 500});  // the finger catches the gliding list
    Frames(1);
    const float caught = Y();
    // The pointer stays down through these frames, so a glide that was only paused for one frame
    // would show.
    Frames(5);
    EXPECT_FLOAT_EQ(Y(), caught);
    Input::QueuePointerRelease({300, 500});
    Frames(1);
}

TEST_F(UiScrollTest, AHorizontalViewMovesOnlySideways) {
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    // The width adds to the anchored 400, giving 1200.
    content->sizeDelta = {800, 1000};  // 1200 wide, centred: 400 hidden on each side
    Frames(1);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-4f);
    Drag({300, 500}, {200, 600}, 4);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -100.f);
    EXPECT_FLOAT_EQ(Y(), 0.f);
    // Moving left by 100 of the 800 hidden adds 0.125 to 0.5; the 100 upwards is ignored.
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.625f, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(1.f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, -400.f) << "the right end shown";
}

TEST_F(UiScrollTest, NormalizedPositionPlacesTheContentAndRefusesNonsense) {
    struct Case {
        float set, y;
    };
    // y is (1 - set) x 600 with set held to 0..1, so -3 acts as 0 and 7 as 1.
    for (const Case& c :
         {Case{0.f, 600.f}, Case{0.5f, 300.f}, Case{1.f, 0.f}, Case{-3.f, 600.f}, Case{7.f, 0.f}}) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(Y(), c.y) << "set " << c.set;
    }
    // 0.25 puts the content at 450, away from both ends, so a NaN turned into either limit would
    // show.
    scroll->SetVerticalNormalizedPosition(0.25f);
    // Has to exist before the call whose message it is to catch.
    LogCapture log;
    scroll->SetVerticalNormalizedPosition(std::nanf(""));
    EXPECT_FLOAT_EQ(Y(), 450.f) << "kept";
    EXPECT_TRUE(log.Contains("normalized position is not a number"));
}

TEST_F(UiScrollTest, TheMaskHidesAndUnhitsWhatLiesOutsideTheViewport) {
    content->anchoredPosition = {0, 150};  // item 0 wholly above (750..850), item 5 half below (250..350)
    // The content was moved directly, so the mesh is rebuilt here before its vertices are read.
    canvas->Rebuild();
    const Mesh& mesh = canvas->BatchMesh();
    ASSERT_GT(mesh.VertexCount(), 0);
    float lowest = 1e9f;
    for (std::size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const glm::vec3& v = mesh.Vertices()[i];
        EXPECT_GE(v.y, 300.f - 1e-3f);
        EXPECT_LE(v.y, 700.f + 1e-3f);
        lowest = std::min(lowest, v.y);
        // Bright vertices on the bottom edge come from item 5 (250..350), cut at 300. That is
        // halfway up the item, so its texture coordinate there must be 0.5.
        if (std::abs(v.y - 300.f) < 1e-3f && mesh.Colors()[i].r > 0.5f) {
            EXPECT_NEAR(mesh.UVs()[i].y, 0.5f, 1e-3f) << "the cut half keeps its half of the texture";
        }
    }
    EXPECT_NEAR(lowest, 300.f, 1e-3f) << "item 5's inside half is drawn to the edge";

    Input::QueueTap({300, 320});
    Frames(3);
    EXPECT_EQ(clicks[5], 1) << "inside the viewport";
    // 280 lies in item 5's hidden half and 760 in item 0 (750..850), so both points are on an item
    // but outside the viewport.
    Input::QueueTap({300, 280});
    Input::QueueTap({300, 760});
    Frames(6);
    EXPECT_EQ(clicks[5], 1) << "below the viewport";
    EXPECT_EQ(clicks[0], 0) << "above the viewport";

    mask->SetEnabled(false);
    Input::QueueTap({300, 760});
    Frames(3);
    EXPECT_EQ(clicks[0], 1) << "without the mask the item is there to hit";
    canvas->Rebuild();
    float highest = 0;
    for (const glm::vec3& v : canvas->BatchMesh().Vertices()) highest = std::max(highest, v.y);
    // Item 0's top is at 850 once nothing cuts it at 700.
    EXPECT_GT(highest, 800.f) << "and to see";
}

}  // namespace
