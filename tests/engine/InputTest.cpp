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

TEST_F(InputTest, ATapIsAPressOnOneFrameAndAReleaseOnTheNext) {
    Input::QueueTap({100, 200});
    Input::QueueKeyTap("U");
    Frames(1);
    EXPECT_TRUE(Input::PointerDown());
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
    EXPECT_FALSE(Input::HasPending());
}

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
            return PointerEvents::Hit{p.x < 360 ? leftChild : right, {p.x, p.y, 0}};
        });
    }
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
        return PointerEvents::Hit{p.y > 1000 ? overlay : nullptr, {}};
    });
    Tap({100, 1100});
    Tap({100, 500});
    EXPECT_EQ(overlayClicks->clicks, 1);
    EXPECT_EQ(leftClicks->clicks, 1) << "where the interface has nothing, the world is asked";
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
    engine::Object::Destroy(right);
    Input::QueuePointerRelease({600, 640});
    Frames(1);  // the pressed object is gone: no click, no crash
}

}  // namespace
