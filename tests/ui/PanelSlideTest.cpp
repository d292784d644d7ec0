// The sideways slides of the home screen's pages: linear motion, the drag thresholds, and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/ViewFixture.h"

namespace {

using testsupport::RegisterView;

// The page is registered without an animation of its own, so what X reads comes from the slide
// under test. A test places the page, starts a slide and steps the clock at 60 frames a second.
class PanelSlideTest : public testsupport::ViewTest {
protected:
    UIData pageData{"Test/SlidePage", 103, true, 0};
    UI::PanelMenuBase* page = nullptr;
    float w = 0;

    void SetUp() override {
        ViewTest::SetUp();
        // The view must be registered under its name before it is shown, since the page is created
        // from that entry.
        RegisterView("Test/SlidePage", {.animated = false, .panel = true});
        manager->ShowUIWithEnter(pageData);
        page = dynamic_cast<UI::PanelMenuBase*>(pageData.ViewInstance.Get());
        ASSERT_NE(page, nullptr);
        w = manager->UIWidth();
    }
    float X() const { return page->mRectTransform()->anchoredPosition.x; }
    void Place(float rate, bool flip) {
        // A rate of 0 is at rest and 1 is a whole width away; flip sends it to the left.
        UI::PanelMenuBase::AnimPositionUpdate(page->mRectTransform(), rate, flip);
    }
    // A closed page goes to the manager's cache under the last part of its path, so being cached
    // is the sign of having closed.
    bool Closed() const { return manager->IsCached("SlidePage"); }
};

TEST_F(PanelSlideTest, PositionIsAFractionOfTheUiWidthKeepingTheSize) {
    struct Case {
        float rate;
        bool flip;
        float x;
    };
    for (const Case& c :
         std::vector<Case>{{0, false, 0}, {1, false, 720}, {1, true, -720}, {0.25f, true, -180}}) {
        Place(c.rate, c.flip);
        EXPECT_FLOAT_EQ(X(), c.x);
        EXPECT_EQ(page->mRectTransform()->Rect().size, glm::vec2(720, 1280));
    }
}

TEST_F(PanelSlideTest, EnterSlidesLinearlyFromItsSideAndRests) {
    // Both directions run on the same page, which works because the first pass ends at rest and
    // open.
    for (bool fromLeft : {false, true}) {
        SCOPED_TRACE(fromLeft);
        const float sign = fromLeft ? -1.f : 1.f;
        if (fromLeft)
            page->EnterFromLeft(0.5f);
        else
            page->EnterFromRight(0.5f);
        EXPECT_FLOAT_EQ(X(), sign * w);
        Frames(15);  // half of 0.5 s
        EXPECT_NEAR(X(), sign * w * 0.5f, 0.5f);
        Frames(5);
        // 20 of the 30 frames have passed, so a third of the way is left: 240 of 720.
        EXPECT_NEAR(X(), sign * w * (10.f / 30.f), 0.5f);
        // One frame more than the 10 remaining, so that the routine can finish and be gone.
        Frames(11);
        EXPECT_FLOAT_EQ(X(), 0);
        EXPECT_EQ(page->RunningRoutineCount(), 0);
        EXPECT_FALSE(Closed());
    }
}

TEST_F(PanelSlideTest, ExitSlidesOffItsSideThenCloses) {
    page->ExitToLeft(0.5f);
    EXPECT_FLOAT_EQ(X(), 0);
    Frames(15);
    EXPECT_NEAR(X(), -w * 0.5f, 0.5f);
    EXPECT_FALSE(Closed());
    Frames(16);
    EXPECT_FLOAT_EQ(X(), -w);
    EXPECT_TRUE(Closed());
}

TEST_F(PanelSlideTest, ExitContinueClosesAtOnceWhenAlmostOff) {
    Place(0.96f, false);
    page->StartRoutine(page->ExitContinue(0.5f));
    EXPECT_TRUE(Closed()) << "in the same frame";
    // The page jumps the rest of the way, from 691.2 to 720, before closing.
    EXPECT_FLOAT_EQ(X(), w);
}

TEST_F(PanelSlideTest, ExitContinueFinishesADragFromWhereItIs) {
    Place(0.5f, true);
    // The routine is given only a duration, so it takes both the side and the starting point from
    // where the page is. The time is not shortened for the smaller distance: 15 frames cover half
    // of what remains.
    page->StartRoutine(page->ExitContinue(0.5f));
    EXPECT_FALSE(Closed());
    Frames(15);
    EXPECT_NEAR(X(), -w * 0.75f, 0.5f);  // s + half of (1 - s), to the left it was dragged
    Frames(16);
    EXPECT_FLOAT_EQ(X(), -w);
    EXPECT_TRUE(Closed());
}

TEST_F(PanelSlideTest, ReturnSnapsBackAtOnceWhenBarelyMoved) {
    // 0.04 of 720 is 28.8, too small a move to be worth an animation, so no frame is needed.
    Place(0.04f, true);
    page->StartRoutine(page->ReturnAnim(0.5f));
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(page->RunningRoutineCount(), 0);
}

TEST_F(PanelSlideTest, ReturnCancelsADragLinearlyAndStaysOpen) {
    Place(0.6f, false);
    page->StartRoutine(page->ReturnAnim(0.5f));
    EXPECT_FLOAT_EQ(X(), 0.6f * w);
    Frames(15);
    // Half the time takes back half the drag, from 432 to 216.
    EXPECT_NEAR(X(), 0.3f * w, 0.5f);
    Frames(16);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(page->RunningRoutineCount(), 0);
    EXPECT_FALSE(Closed());
}

}  // namespace
