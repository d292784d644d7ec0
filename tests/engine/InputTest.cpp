// Input as frames see it, and pointer events reaching the object under the pointer.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::Input;
using engine::PointerEvents;

namespace {

class InputTest : public testsupport::EngineTest {};

// A tap is queued as a press and a release in one call, yet they show up on two successive frames.
// Otherwise code that asks once per frame could miss the press.
TEST_F(InputTest, ATapIsAPressOnOneFrameAndAReleaseOnTheNext) {
    Input::QueueTap({100, 200});
    Input::QueueKeyTap("U");
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
    // Down marks the frame of the press alone, while held is true on that frame too.
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_TRUE(Input::KeyDown("U"));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));
    Frames(1);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::KeyHeld("U"));
    Frames(1);
    EXPECT_FALSE(Input::PointerUp()) << "edges last one frame";
    // The queue is empty once both halves of the taps have been delivered.
    EXPECT_FALSE(Input::HasPending());
}

// Counts what it receives and keeps the last click's world position, so tests can tell both
// whether an event arrived and which hit it came from.
class Clicks : public engine::Component,
               public engine::IPointerClickHandler,
               public engine::IPointerDownHandler {
public:
    int clicks = 0, downs = 0;
    glm::vec3 lastWorld{0.f};
    void OnPointerClick(const engine::PointerEventData& d) override {
        ++clicks;
        lastWorld = d.worldPosition;
    }
    void OnPointerDown(const engine::PointerEventData&) override { ++downs; }
};

class PointerEventsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        left = GameObject::Create("Left");
        leftChild = GameObject::Create("LeftChild", left);
        right = GameObject::Create("Right");
        leftClicks = left->AddComponent<Clicks>();
        rightClicks = right->AddComponent<Clicks>();
        // The left half of the screen shows the left object's child, the right half the right object.
        PointerEvents::AddRaycaster("world", 0, [this](glm::vec2 p) {
            // The split at 360 is the middle of a screen 720 wide. The hit's world position
            // repeats the pointer's coordinates, so a handler can be checked for having received
            // this very hit.
            return PointerEvents::Hit{p.x < 360 ? leftChild : right, {p.x, p.y, 0}};
        });
    }
    // Two frames are needed, one for the press and one for the release; the click comes with the
    // second.
    void Tap(glm::vec2 p) {
        Input::QueueTap(p);
        Frames(2);
    }
    GameObject *left, *leftChild, *right;
    Clicks *leftClicks, *rightClicks;
};

TEST_F(PointerEventsTest, ClickBubblesUpToTheNearestHandler) {
    Tap({100, 640});
    EXPECT_EQ(leftClicks->clicks, 1) << "the child has no handler; its parent takes the click";
    EXPECT_EQ(leftClicks->downs, 1);
    EXPECT_EQ(leftClicks->lastWorld, glm::vec3(100, 640, 0));
    Tap({600, 640});
    EXPECT_EQ(rightClicks->clicks, 1);
}

TEST_F(PointerEventsTest, ReleasingElsewhereIsNoClick) {
    // The press lands on the left object and the release on the right one. Neither may count it as
    // a click, which is why the sum of both is checked.
    Input::QueuePointerPress({100, 640});
    Input::QueuePointerRelease({600, 640});
    Frames(2);
    EXPECT_EQ(leftClicks->downs, 1);
    EXPECT_EQ(leftClicks->clicks + rightClicks->clicks, 0);
}

TEST_F(PointerEventsTest, HigherPriorityRaycasterWinsAndBlockingStopsEverything) {
    auto* overlay = GameObject::Create("Overlay");
    auto* overlayClicks = overlay->AddComponent<Clicks>();
    PointerEvents::AddRaycaster("ui", 10, [&](glm::vec2 p) {
        // A hit without an object passes the question on to the raycaster of next lower priority.
        // Here that is so at heights up to 1000.
        return PointerEvents::Hit{p.y > 1000 ? overlay : nullptr, {}};
    });
    // The world's raycaster would answer at both points, so the left object's single click shows
    // that the overlay kept the first tap from it.
    Tap({100, 1100});
    Tap({100, 500});
    EXPECT_EQ(overlayClicks->clicks, 1);
    EXPECT_EQ(leftClicks->clicks, 1) << "where the interface has nothing, the world is asked";
    // Blocking holds back the tap without removing raycasters or handlers; the count stays at the
    // 1 reached before.
    PointerEvents::SetBlocked(true);
    Tap({100, 500});
    EXPECT_EQ(leftClicks->clicks, 1);
}

TEST_F(PointerEventsTest, DisabledOrDestroyedHandlersGetNothing) {
    leftClicks->SetEnabled(false);
    Tap({100, 640});
    EXPECT_EQ(leftClicks->clicks, 0);
    Input::QueuePointerPress({600, 640});
    Frames(1);
    // Destroyed between press and release, when the object pressed is already remembered for the
    // click.
    engine::Object::Destroy(right);
    Input::QueuePointerRelease({600, 640});
    Frames(1);  // the pressed object is gone: no click, no crash
}

// Records the drag it takes: how many begins, moves and ends, and the sum of the moves' deltas.
class Drags : public engine::Component,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler {
public:
    int begins = 0, moves = 0, ends = 0;
    glm::vec2 travelled{0.f};
    void OnBeginDrag(const engine::PointerEventData&) override { ++begins; }
    void OnDrag(const engine::PointerEventData& d) override {
        ++moves;
        // Summing the deltas shows whether travel is lost or counted twice, which the number of
        // moves alone would not.
        travelled += d.delta;
    }
    void OnEndDrag(const engine::PointerEventData&) override { ++ends; }
};

TEST_F(PointerEventsTest, TravelBeyondTheThresholdIsADragAndNoClick) {
    auto* drags = left->AddComponent<Drags>();
    struct Case {
        glm::vec2 to;
        bool drag;
    };
    // From {100, 640}: just short of the threshold, on it, diagonal beyond it.
    const Case cases[] = {{{109, 640}, false}, {{100, 650}, true}, {{108, 648}, true}, {{100, 635}, false}};
    for (const Case& c : cases) {
        // The counters run on through all cases, so each case compares with its own starting
        // values.
        const int clicks = leftClicks->clicks, begins = drags->begins;
        Input::QueuePointerPress({100, 640});
        Frames(1);
        Input::QueuePointerMove(c.to);
        Frames(1);
        Input::QueuePointerRelease(c.to);
        Frames(1);
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        EXPECT_EQ(drags->begins - begins, c.drag ? 1 : 0);
        EXPECT_EQ(leftClicks->clicks - clicks, c.drag ? 0 : 1) << "a drag is never also a click";
        EXPECT_EQ(drags->ends, drags->begins) << "every drag that began ends on release";
        EXPECT_FALSE(PointerEvents::Dragging());
    }
}

TEST_F(PointerEventsTest, DragDeltasAddUpToTheWholeTravelFromThePress) {
    auto* drags = left->AddComponent<Drags>();
    Input::QueuePointerPress({100, 640});
    Frames(1);
    // From 640, the step to 645 is only 5 and starts nothing. At 660 the drag begins and its first
    // move carries all 20 since the press; the repeated 660 sends nothing, and 700 adds 40. That
    // makes two moves and 60 in total.
    for (float y : {645.f, 660.f, 660.f, 700.f}) {  // one frame with no move sends no drag event
        Input::QueuePointerMove({100, y});
        Frames(1);
    }
    EXPECT_TRUE(PointerEvents::Dragging());
    EXPECT_EQ(drags->moves, 2) << "the first move stayed inside the threshold";
    EXPECT_EQ(drags->travelled, glm::vec2(0, 60)) << "the threshold's travel is not lost";
    // Moving over the other object keeps the drag with the object it began on.
    Input::QueuePointerMove({600, 700});
    // The move and the release are handled in the same frame, and the move's 500 across still
    // arrives before the drag ends.
    Input::QueuePointerRelease({600, 700});
    Frames(1);
    EXPECT_EQ(drags->travelled, glm::vec2(500, 60));
    EXPECT_EQ(drags->ends, 1);
    EXPECT_EQ(rightClicks->clicks, 0);
}

TEST_F(PointerEventsTest, BlockingOrDestroyingEndsADragSafely) {
    auto* drags = left->AddComponent<Drags>();
    Input::QueuePointerPress({100, 640});
    Input::QueuePointerMove({100, 700});
    // After these frames the drag is under way with 60 travelled, the figure the blocked move
    // below must leave unchanged.
    Frames(2);
    ASSERT_EQ(drags->begins, 1);
    PointerEvents::SetBlocked(true);  // a transition begins mid-drag
    Input::QueuePointerMove({100, 760});
    Frames(1);
    EXPECT_EQ(drags->ends, 1);
    EXPECT_EQ(drags->travelled, glm::vec2(0, 60)) << "no move reaches anyone while blocked";
    // The drag was already ended by the block, so the release that follows must not end it a
    // second time.
    Input::QueuePointerRelease({100, 760});
    Frames(1);
    EXPECT_EQ(drags->ends, 1) << "ended once";
    PointerEvents::SetBlocked(false);

    Input::QueuePointerPress({100, 640});
    Input::QueuePointerMove({100, 700});
    Frames(2);
    // This takes the Drags component along with its object, so its counters can't be read from
    // here on; only the dispatcher's own state is checked.
    engine::Object::Destroy(left);
    Input::QueuePointerMove({100, 760});
    Input::QueuePointerRelease({100, 760});
    Frames(2);  // the dragged object is gone: nothing sent, no crash
    EXPECT_FALSE(PointerEvents::Dragging());
}

}  // namespace
