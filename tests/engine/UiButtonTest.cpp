// Buttons through the real input path (queued pointer events, the pointer event dispatch) over the
// table's raycaster: colour states with their fade, clicks, and taps that must not reach the table.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Stands for the table: counts the clicks that reach it.
class TableClicks : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

// Puts one button on a canvas over a table that is hit at any point. A tap therefore ends in one
// of two counters: the fixture's clicks for the button's listener, or table->clicks for what got
// past the interface.
class UiButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        table = GameObject::Create("table")->AddComponent<TableClicks>();
        // Like the table camera's raycaster: it finds the table anywhere on screen.
        PointerEvents::AddRaycaster("Table", 0, [this](glm::vec2) {
            // Ignores the point and reads the table member when called, so whatever the canvas
            // does not take lands on the table.
            return PointerEvents::Hit{table->gameObject(), {}};
        });
        GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas_110");
        canvasGo->AddComponent<Canvas>()->sortingOrder = 110;
        canvasGo->AddComponent<GraphicRaycaster>();
        GameObject* go = GameObject::CreateWith<RectTransform>("button", canvasGo);
        auto* rt = static_cast<RectTransform*>(go->transform());
        // With both anchors on the same corner, anchoredPosition is measured from that corner and
        // sizeDelta is the full size, which makes the button's edges plain sums: 360 - 100 = 260
        // and 360 + 100 = 460.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {360, 200};
        rt->sizeDelta = {200, 80};  // 260..460, 160..240
        image = go->AddComponent<Image>();
        image->color = Color(0.2f, 0.6f, 1.f);
        button = go->AddComponent<Button>();
        button->AddListener([this] { ++clicks; });
        // The tests read the tint and state straight after SetUp, so the button gets one frame to
        // settle first.
        Frames(1);
    }
    // Queued input acts only as frames run, so the counters may be read after Tap returns but not
    // between queueing and the frames.
    void Tap(glm::vec2 p) {
        Input::QueueTap(p);
        Frames(3);
    }
    // Compares only red and alpha, within 0.01; green and blue are not looked at. The label tells
    // which of several calls in one test failed.
    void ExpectTint(const Color& want, const char* where) {
        EXPECT_NEAR(image->tint.r, want.r, 0.01f) << where;
        EXPECT_NEAR(image->tint.a, want.a, 0.01f) << where;
    }

    static constexpr glm::vec2 On{360, 200};
    // Shares its x with On but lies far outside the button's 160..240 in y, so only the table is
    // there to be hit.
    static constexpr glm::vec2 Off{360, 900};
    TableClicks* table = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiButtonTest, TapOnTheButtonClicksItAndNeverTheTable) {
    Tap(On);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(table->clicks, 0);
    Tap(Off);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(table->clicks, 1) << "beside the interface the table still gets its taps";

    // The button has no hit area of its own: it is reached through its image, so the tap now falls
    // through to the table.
    image->raycastTarget = false;  // a see-through button cannot be hit at all
    Tap(On);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(table->clicks, 2);
}

TEST_F(UiButtonTest, PressThenReleaseElsewhereIsNoClick) {
    Input::QueuePointerPress(On);
    Frames(1);
    // The move and the release are queued together, so the pointer has left the button by the time
    // it is let go. A click needs press and release on the same object, hence neither counter
    // moves.
    Input::QueuePointerMove(Off);
    Input::QueuePointerRelease(Off);
    Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(table->clicks, 0) << "the press began on the button, not on the table";
}

TEST_F(UiButtonTest, ColoursFollowThePressWithAFadeOnTheUnscaledClock) {
    ExpectTint(button->colors.normalColor, "at rest");
    // Scaled time stands still from here on, so a fade driven by it would stay at the normal
    // colour and fail the checks below.
    Time::SetTimeScale(0);  // a paused game: the fade still runs

    Input::QueuePointerPress(On);
    Frames(1);
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    Frames(2);  // 2 of the fade's 6 frames
    // The two margins of 0.02 rule out both a tint that has not moved and one that jumped straight
    // to its end. They need normal and pressed red to lie more than 0.04 apart.
    EXPECT_LT(image->tint.r, button->colors.normalColor.r - 0.02f) << "fading";
    EXPECT_GT(image->tint.r, button->colors.pressedColor.r + 0.02f) << "not there yet";
    // Together with the frames already run this is longer than the 6-frame fade, so the tint must
    // have arrived. The waits of 8 frames below have the same purpose.
    Frames(6);
    ExpectTint(button->colors.pressedColor, "pressed after the fade");
    EXPECT_EQ(image->color, Color(0.2f, 0.6f, 1.f)) << "the authored colour is never overwritten";

    // Dragged off while held: no longer pressed.
    Input::QueuePointerMove(Off);
    Frames(8);
    EXPECT_NE(button->CurrentState(), Button::State::Pressed);

    // The press is still held, so the pointer comes back over the button before letting go. That
    // leaves it hovering, and the state is Highlighted instead of Normal.
    Input::QueuePointerMove(On);
    Input::QueuePointerRelease(On);
    Frames(8);
    EXPECT_EQ(button->CurrentState(), Button::State::Highlighted) << "released with the pointer over it";
    ExpectTint(button->colors.highlightedColor, "highlighted");
    Input::QueuePointerMove(Off);
    Frames(8);
    ExpectTint(button->colors.normalColor, "back to normal");
}

TEST_F(UiButtonTest, ARestingPointerIsNotRaycastYetHoverAndClicksStillFollowIt) {
    Input::QueuePointerMove(On);
    Frames(1);
    EXPECT_EQ(button->CurrentState(), Button::State::Highlighted) << "hover follows a move with no press";
    // Taken once the hover has settled, so any raycast during the next 30 idle frames would show
    // up as a difference.
    const unsigned long resting = PointerEvents::RaycastCount();
    Frames(30);
    EXPECT_EQ(PointerEvents::RaycastCount(), resting) << "a resting pointer costs no raycast";

    // Pressed and released where the pointer already rests: no move in between, still a click.
    Input::QueuePointerPress(On);
    Frames(1);
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    Input::QueuePointerRelease(On);
    // One frame per event is enough for state and click. Only the colour needs the longer waits,
    // and this test does not read it.
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentState(), Button::State::Highlighted);

    Input::QueuePointerMove(Off);
    Frames(1);
    EXPECT_EQ(button->CurrentState(), Button::State::Normal) << "moved off with no press";
}

TEST_F(UiButtonTest, DisabledButtonShowsItAndIgnoresTaps) {
    button->interactable = false;
    Frames(8);
    ExpectTint(button->colors.disabledColor, "disabled");
    Tap(On);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(table->clicks, 0) << "a disabled button still covers the table";
    // The image kept its place as a target while the button was off, so only the button's own
    // reaction has to come back for this tap to count.
    button->interactable = true;
    Tap(On);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtonTest, ListenerMayClearTheListWhileItRuns) {
    // Drops the fixture's counting listener, so that the two added below are the whole list and
    // run in a known order.
    button->RemoveAllListeners();
    int second = 0;
    // Empties the list from inside the call, removing itself as well. The button must cope with
    // the list changing under its loop and must not go on to the second listener, which is why
    // second stays 0 even for the first tap.
    button->AddListener([this] { button->RemoveAllListeners(); });
    button->AddListener([&] { ++second; });
    Tap(On);
    EXPECT_EQ(second, 0);
    Tap(On);  // nothing left, nothing breaks
    EXPECT_EQ(second, 0);
}

}  // namespace
