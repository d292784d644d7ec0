// Frames left out on the real screens: the idle home screen draws a few frames a second, and a toast,
// a pop-up opening and a screenshot each draw on their own frame; a pour draws every frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameApp.h"
#include "engine/Redraw.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "platform/ToastOverlay.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "tests/support/PlayHarness.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Draws as the app's loop does, leaving out unchanged frames; made after the fixture's SetUp, which
// resets the renderer's counts.
struct SkippingRenderer {
    SkippingRenderer() {
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
        engine::Redraw::SetSkipping(true);
    }
    ~SkippingRenderer() {
        engine::World::Get().SetRenderHook(nullptr);
        engine::Redraw::Reset();
    }
};

class RedrawHomeTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        renderer = std::make_unique<SkippingRenderer>();
        ReturningPlayer();
        StartGame()->OnFakeLoadingFinish();
        ASSERT_TRUE(StepUntil([] {
            auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
            return main && main->CanInteractive();
        }));
        Frames(120);  // the entrance animations are over
    }
    // Steps to the frame after one the idle pose drew: the next few frames are quiet, so a change
    // made now is the only reason the next frame could draw.
    void JustAfterAPose() {
        ASSERT_TRUE(StepUntil([] { return engine::Redraw::LastFrameDrawn(); }, 120));
        Frames(1);
        ASSERT_FALSE(engine::Redraw::LastFrameDrawn());
    }
    long DrawnOver(int n) {
        const long before = engine::Redraw::FramesDrawn();
        Frames(n);
        return engine::Redraw::FramesDrawn() - before;
    }
    void TearDown() override {
        renderer.reset();
        GameFixture::TearDown();
    }

    std::unique_ptr<SkippingRenderer> renderer;
};

TEST_F(RedrawHomeTest, TheIdleHomeScreenDrawsAFewFramesASecond) {
    const long drawn = DrawnOver(300);  // five seconds
    EXPECT_GE(drawn, 5 * 3) << "the breathing still shows";
    EXPECT_LE(drawn, 5 * 6) << "not sixty a second";
}

TEST_F(RedrawHomeTest, AToastAndAPopUpEachDrawOnTheFrameTheyAppear) {
    struct Case {
        const char* what;
        void (*change)();
    };
    const Case cases[] = {
        {"a toast", [] { ToastOverlay::Show("Saved", 1.f); }},
        {"the settings pop-up", [] { UIManager::Instance()->ShowUIWithEnter(UIInfo::Setting()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JustAfterAPose();
        c.change();
        Frames(1);
        EXPECT_TRUE(engine::Redraw::LastFrameDrawn());
        Frames(240);  // the toast gone, the pop-up in place
    }
}

TEST_F(RedrawHomeTest, AScreenshotDrawsEvenWhenTheFrameWasLeftOut) {
    JustAfterAPose();
    const long before = engine::Redraw::FramesDrawn();
    GameApp::Screenshot("unused.png");  // nothing is written on the null renderer; the frame is drawn
    EXPECT_EQ(engine::Redraw::FramesDrawn(), before + 1);
}

class RedrawPourTest : public testsupport::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        renderer = std::make_unique<SkippingRenderer>();
    }
    void TearDown() override {
        renderer.reset();
        PlayFixture::TearDown();
    }

    std::unique_ptr<SkippingRenderer> renderer;
};

TEST_F(RedrawPourTest, APourDrawsEveryFrameAndTheTableAtRestDoesNot) {
    h->LoadTable({testsupport::Pack({1, 1, 2, 2}), testsupport::Pack({2, 2}), 0});
    ASSERT_TRUE(h->Settle());
    h->Frames(60);
    // Resting liquid does not read the clock: a quiet table is not ambient motion.
    long before = engine::Redraw::FramesDrawn();
    h->Frames(60);
    EXPECT_EQ(engine::Redraw::FramesDrawn() - before, 0);

    h->TapBottle(0);
    h->TapBottle(1);
    ASSERT_TRUE(h->play->HasBottleTransfer());
    int pouring = 0, drawn = 0;
    while (h->play->HasBottleTransfer() && pouring < 600) {
        before = engine::Redraw::FramesDrawn();
        h->Frames(1);
        ++pouring;
        drawn += static_cast<int>(engine::Redraw::FramesDrawn() - before);
    }
    EXPECT_GT(pouring, 10);
    EXPECT_EQ(drawn, pouring);

    // Once the surfaces have stopped wobbling the table is quiet again.
    h->Frames(240);
    before = engine::Redraw::FramesDrawn();
    h->Frames(60);
    EXPECT_EQ(engine::Redraw::FramesDrawn() - before, 0);
}

}  // namespace
