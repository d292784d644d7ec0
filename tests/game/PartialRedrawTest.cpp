// A frame drawn only where the screen changed, over the last frame's pixels, shows what the same
// frame drawn whole shows. The real game at 180x320 through the GL backend: every frame is drawn as
// the game draws it and read back, then drawn again whole and read back, and the two must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "engine/Input.h"
#include "engine/Redraw.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "platform/ToastOverlay.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/GameMenu.h"
#include "ui/HomePanel.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Plays through the home tabs, a pop-up, a level with a pour and an undo, a toast and the win,
// comparing pixels all the way. Every helper that steps time goes through CheckedFrame; a plain
// Frames call in the test would let frames pass without a comparison. The window is opened once
// for the suite, while the renderer is set up and shut down around each test. The counters
// gathered on the way are judged at the end, so that a run that compared too little also fails.
class PartialRedrawTest : public testsupport::GameFixture {
protected:
    // The variable has to be set before the window creates its context; the final 0 keeps a value
    // the environment already has. release() hands the window to the static pointer, which
    // TearDownTestSuite deletes. It stays null when opening fails, and SetUp then skips the test.
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::WindowOptions options;
        options.headless = true;
        options.scale = 0.25f;  // 180 x 320
        window = engine::Window::Open(options).release();
    }
    // The backend was built on a reference to the window, so the renderer goes first.
    static void TearDownTestSuite() {
        engine::Renderer::Shutdown();
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        GameFixture::SetUp();
        if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context could be created (offscreen SDL video driver)";
        engine::Renderer::Init(std::make_unique<engine::GlBackend>(*window));
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
        engine::Redraw::SetSkipping(true);
        engine::Redraw::SetPartial(true);
    }
    // This also runs after a skipped SetUp, when there was no renderer to start, hence the check
    // on window. The hook is removed first so that no later step can draw through it.
    void TearDown() override {
        engine::World::Get().SetRenderHook(nullptr);
        GameFixture::TearDown();
        if (window) engine::Renderer::Shutdown();
    }

    // The pixels come back as four bytes each, so 180 x 320 gives 230400 bytes. A failed read is
    // recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::vector<std::uint8_t> Screen() {
        const glm::ivec2 size = engine::Renderer::ScreenSize();
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(engine::Renderer::Backend().ReadPixels(nullptr, {0, 0, size.x, size.y}, pixels));
        return pixels;
    }

    // One frame as the game draws it, against the same frame drawn whole.
    void CheckedFrame(const char* what) {
        // A frame that was left out, or that added no pixels, has nothing to compare.
        const long long pixelsBefore = engine::Redraw::PixelsDrawn();
        Frames(1);
        if (!engine::Redraw::LastFrameDrawn() || engine::Redraw::PixelsDrawn() == pixelsBefore) return;
        const glm::ivec2 size = engine::Renderer::ScreenSize();
        // Asked before the second render, which is a whole one.
        if (engine::Redraw::Clipped()) ++partialFrames;
        const std::vector<std::uint8_t> drawn = Screen();
        // RenderFrame is called directly because Frames would also advance the game, and the two
        // pictures would then show different moments. Partial drawing is switched back on before
        // the next step.
        engine::Redraw::SetPartial(false);
        engine::Redraw::MarkWhole();
        engine::Renderer::RenderFrame();
        engine::Redraw::SetPartial(true);
        const std::vector<std::uint8_t> whole = Screen();
        ASSERT_EQ(drawn.size(), whole.size());
        ++frames;
        int differing = 0, worst = 0;
        // The box starts inside out, so the first differing pixel sets both corners.
        glm::ivec2 lo(size), hi(-1);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const int d = std::abs(static_cast<int>(drawn[i]) - static_cast<int>(whole[i]));
            if (d == 0) continue;
            worst = std::max(worst, d);
            ++differing;
            // Four bytes make a pixel: at width 180, byte 1446 belongs to pixel 361, which is x 1,
            // y 2.
            const int p = static_cast<int>(i / 4);
            lo = glm::min(lo, glm::ivec2(p % size.x, p / size.x));
            hi = glm::max(hi, glm::ivec2(p % size.x, p / size.x));
        }
        // failures goes up only when something differs. The first five such frames are described,
        // and the later ones are just counted.
        if (differing > 0 && failures++ < 5)
            ADD_FAILURE() << what << ", frame " << frames << ": " << differing << " channels differ (by up to "
                          << worst << ") within x " << lo.x << ".." << hi.x << ", y " << lo.y << ".." << hi.y;
    }
    void CheckedFrames(int n, const char* what) {
        for (int i = 0; i < n; ++i) CheckedFrame(what);
    }
    void Tap(glm::vec2 screen, const char* what) {
        engine::Input::QueueTap(screen);
        CheckedFrames(2, what);
    }
    // Hides the fixture's TapBottle that takes only an index, so these taps are compared too.
    void TapBottle(int i, const char* what) {
        Tap(GameScene::BottleScreenPoint(*PlayController::Instance()->Bottles.at(static_cast<std::size_t>(i))), what);
    }
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last, so one met on the final frame still counts.
    bool CheckedUntil(const std::function<bool()>& done, int maxFrames, const char* what) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            CheckedFrame(what);
        }
        return done();
    }
    // False while there is no play controller yet, so a wait on it carries on.
    bool Settled() {
        PlayController* play = PlayController::Instance();
        return play && !play->HasBottleTransfer();
    }

    static inline engine::Window* window = nullptr;
    // frames counts compared frames only, so the number in a failure message is not the game's
    // frame number.
    int frames = 0, partialFrames = 0, failures = 0;
};

TEST_F(PartialRedrawTest, EveryFrameDrawnWhereItChangedMatchesTheFrameDrawnWhole) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 6);
    // The loading bar's finish is called by hand, so the test does not wait for the bar to fill.
    StartGame()->OnFakeLoadingFinish();
    ASSERT_TRUE(CheckedUntil(
        [] {
            auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
            return main && main->CanInteractive();
        },
        1200, "the home screen coming in"));
    CheckedFrames(90, "the home screen");

    auto* home = dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    ASSERT_TRUE(home);
    home->OnShopBtnClick();
    CheckedFrames(40, "the tabs sliding to the shop");
    home->OnRoleBtnClick();
    CheckedFrames(40, "the tabs sliding to the character");
    home->OnHomeBtnClick();
    CheckedFrames(40, "the tabs sliding home");

    UIManager::Instance()->ShowUIWithEnter(UIInfo::Setting());
    CheckedFrames(60, "the settings pop-up opening");
    UIManager::Instance()->CloseUI(UIInfo::Setting());
    CheckedFrames(60, "the settings pop-up closing");

    auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
    ASSERT_TRUE(main);
    main->OnStartBtnClick();
    ASSERT_TRUE(CheckedUntil([] { return UIInfo::GameMenu().ViewInstance && PlayController::Instance(); }, 600,
                             "the level coming in"));
    CheckedFrames(120, "the level coming in");

    const auto level = LevelController::LoadOldLevelPuzzle(LevelController::LevelNum());
    ASSERT_TRUE(level);
    const auto& ops = level->Answer.Ops;
    ASSERT_GE(ops.size(), 2u);
    TapBottle(ops[0].From, "a bottle lifted");
    TapBottle(ops[0].To, "a pour");
    ASSERT_TRUE(CheckedUntil([this] { return Settled(); }, 600, "a pour"));
    CheckedFrames(20, "the table at rest");

    auto* menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
    ASSERT_TRUE(menu);
    // Takes back the first move, so the loop further down can play the solution from its
    // beginning.
    menu->OnRetractButtonClick();
    ASSERT_TRUE(CheckedUntil([this] { return Settled(); }, 600, "an undo"));
    CheckedFrames(40, "after the undo");

    ToastOverlay::Show("Saved", 0.5f);
    CheckedFrames(90, "a toast");

    for (const auto& op : ops) {
        // The previous pour must have ended before the next two taps.
        ASSERT_TRUE(CheckedUntil([this] { return Settled(); }, 600, "the solution"));
        TapBottle(op.From, "the solution");
        TapBottle(op.To, "the solution");
    }
    CheckedFrames(300, "the win");

    // Also covers differing frames past the five that were reported.
    EXPECT_EQ(failures, 0);
    // Guards against a run in which nearly every frame was left out and so never compared.
    EXPECT_GT(frames, 300);
    // Most frames drew only part of the screen, so the comparison was of partial frames.
    EXPECT_GT(partialFrames, frames / 2) << partialFrames << " of " << frames;
}

}  // namespace
