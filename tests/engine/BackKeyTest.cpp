// The back key reaching the handler shown last, once per press, and passing over the gone.
#include <gtest/gtest.h>

#include <string>

#include "engine/BackKey.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class BackKeyTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        BackKey::Reset();
    }
    void TearDown() override {
        BackKey::Reset();
        EngineTest::TearDown();
    }
    // One frame, with the back key dispatched as many times as the frame's callers might.
    void Frame(int dispatches = 1) {
        Frames(1);
        for (int i = 0; i < dispatches; ++i) BackKey::Dispatch();
    }
    void PressEscape() {
        Input::QueueKeyTap("Escape");
        Frame(2);  // asked twice on the press's frame: still one press
        Frame();
    }
    std::string got;
};

TEST_F(BackKeyTest, EachPressReachesOnlyTheHandlerShownLast) {
    const int home = BackKey::Register([this] { got += "home "; });
    int shop = 0;
    shop = BackKey::Register([this, &shop] {
        got += "shop ";
        BackKey::Unregister(shop);  // a view closes itself on back
    });
    PressEscape();
    EXPECT_EQ(got, "shop ");
    PressEscape();
    EXPECT_EQ(got, "shop home ") << "with the shop closed, the next press reaches what lies below";

    const int settings = BackKey::Register([this] { got += "settings "; });
    EXPECT_TRUE(BackKey::BringToTop(home));  // home shown again over settings
    PressEscape();
    EXPECT_EQ(got, "shop home home ");
    EXPECT_EQ(BackKey::Top(), home);
    BackKey::Unregister(home);
    EXPECT_EQ(BackKey::Top(), settings);
    EXPECT_FALSE(BackKey::BringToTop(home));

    Frame(3);
    EXPECT_EQ(got, "shop home home ") << "no press, nothing sent";
}

TEST_F(BackKeyTest, OwnersThatAreGoneOrHiddenArePassedOverAndBlockingStopsIt) {
    BackKey::Register([this] { got += "below "; });
    GameObject* view = GameObject::Create("view");
    BackKey::Register([this] { got += "view "; }, view);

    view->SetActive(false);  // cached but hidden
    PressEscape();
    EXPECT_EQ(got, "below ");
    view->SetActive(true);
    PressEscape();
    EXPECT_EQ(got, "below view ");
    Object::Destroy(view);
    Frame();
    PressEscape();
    EXPECT_EQ(got, "below view below ") << "a destroyed owner's handler is dropped, not called";

    PointerEvents::SetBlocked(true);  // a transition runs: nobody gets back
    PressEscape();
    EXPECT_EQ(got, "below view below ");
}

}  // namespace
