// The whole game on screens of other shapes: a full table stays in view on tall phones, tablets and
// landscape windows, and a screen resized in the middle of a level lays everything out again on the
// next frame without touching the level.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/TuningValues.h"
#include "engine/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "meta/Theme.h"
#include "meta/ThemeController.h"
#include "meta/ThemeUIBg.h"
#include "progress/Game.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/BaseView.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class ScreenShapeGameTest : public testsupport::GameFixture {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        engine::Renderer::Shutdown();
    }
    static engine::NullBackend& Null() { return static_cast<engine::NullBackend&>(engine::Renderer::Backend()); }

    // Level 300, fourteen bottles in two rows of seven, on a screen of that size, started as a player
    // does: by the Play button, pressed where it lies on the reference screen.
    void PlayLevel300(glm::ivec2 screen) {
        engine::Renderer::Init(std::make_unique<engine::NullBackend>(screen));
        ReturningPlayer();
        engine::Store::SetInt("Level", 300);
        StartGame();
        ASSERT_TRUE(StepUntil([] {
            UI::BaseView* home = UIInfo::MainMenu().ViewInstance.Get();
            return home && home->CanInteractive();
        }));
        const std::optional<glm::vec2> play = engine::Canvas::ReferenceToScreenPoint({360, 425});
        ASSERT_TRUE(play.has_value());
        engine::Input::QueueTap(*play);
        ASSERT_TRUE(StepUntil([] {
            UI::BaseView* menu = UIInfo::GameMenu().ViewInstance.Get();
            return Game::gameStage == GameStage::Play && menu && menu->CanInteractive();
        }));
        ASSERT_TRUE(Settle());
        ASSERT_EQ(PlayController::Instance()->Bottles.size(), 14u);
    }

    // Every corner of every bottle's upright box inside the table camera's view.
    static void ExpectEveryBottleInView() {
        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        const float w = TuningValues::BottleWidth / 2, h = TuningValues::BottleHeight;
        for (Bottle* b : PlayController::Instance()->Bottles) {
            const glm::vec3 base = b->transform()->Position();
            for (const glm::vec3 corner : {glm::vec3(-w, 0, -w), glm::vec3(w, 0, -w), glm::vec3(-w, h, w),
                                           glm::vec3(w, h, w), glm::vec3(-w, h, -w), glm::vec3(w, 0, w)}) {
                const glm::vec3 v = cam->WorldToViewportPoint(base + corner);
                EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
                    << "bottle " << b->Index << " at " << v.x << ", " << v.y;
            }
        }
    }
    static std::vector<int> WaterStates() {
        std::vector<int> states;
        for (Bottle* b : PlayController::Instance()->Bottles) states.push_back(b->BottleWater.GetWaterState());
        return states;
    }
};

class EveryScreen : public ScreenShapeGameTest, public testing::WithParamInterface<glm::ivec2> {};

TEST_P(EveryScreen, AFourteenBottleTableStaysInViewAndItsBottlesAreTappedWhereTheyAreDrawn) {
    const glm::ivec2 screen = GetParam();
    PlayLevel300(screen);
    ExpectEveryBottleInView();
    engine::Camera* table = engine::Camera::Main();
    EXPECT_EQ(table->rect, engine::Screen::ColumnRect(screen));
    // The backdrop alone covers the whole screen; the theme keeps to the column with the table.
    ThemeController* themes = ThemeController::RecordedInstance();
    ASSERT_NE(themes, nullptr);
    EXPECT_EQ(themes->ThemeUICam->rect, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(themes->ThemeCam->rect, table->rect);
    for (int i : {3, 8}) {  // one of each row (12 and 13 are empty: nothing to lift)
        TapBottle(i);
        EXPECT_TRUE(PlayController::Instance()->HasBottleSelect);
        EXPECT_EQ(PlayController::Instance()->AlreadySelectBottle.Get(), PlayController::Instance()->Bottles[i]);
        TapBottle(i);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(PlayController::Instance()->HasBottleSelect);
    }
}

// A 9:19.5 and a 9:21 phone, a 3:4 tablet, a landscape window, and the reference.
INSTANTIATE_TEST_SUITE_P(Shapes, EveryScreen,
                         testing::Values(glm::ivec2(1080, 2340), glm::ivec2(1080, 2520), glm::ivec2(1536, 2048),
                                         glm::ivec2(1920, 1080), glm::ivec2(720, 1280)),
                         [](const testing::TestParamInfo<glm::ivec2>& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

TEST_F(ScreenShapeGameTest, AScreenResizedMidLevelIsLaidOutAgainOnTheNextFrameAndTheLevelGoesOn) {
    PlayLevel300({720, 1280});
    TapBottle(0);  // lifted, to be carried through the resizes
    Seconds(0.5f);
    ASSERT_TRUE(PlayController::Instance()->HasBottleSelect);
    const std::vector<int> before = WaterStates();
    engine::Camera* table = engine::Camera::Main();
    Theme* theme = ThemeController::RecordedInstance()->CurrentTheme();
    ASSERT_NE(theme, nullptr);
    engine::Camera* themeCam = ThemeController::RecordedInstance()->ThemeCam;
    const glm::vec3 propAtReference = theme->items.at(0).Trans->Position();
    engine::Canvas* uiCanvas = UIManager::Instance()->gameObject()->GetComponent<engine::Canvas>();

    struct Step {
        glm::ivec2 screen;
        glm::vec2 canvasSize;
    };
    for (const Step& s : {Step{{1080, 2520}, {720, 1680}}, Step{{1920, 1080}, {960, 1280}},
                          Step{{1536, 2048}, {960, 1280}}}) {
        SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y);
        Null().SetScreenSize(s.screen);
        Frames(1);
        EXPECT_EQ(table->rect, engine::Screen::ColumnRect(s.screen));
        EXPECT_NEAR(uiCanvas->CanvasSize().x, s.canvasSize.x, 1e-2f);
        EXPECT_NEAR(uiCanvas->CanvasSize().y, s.canvasSize.y, 1e-2f);
        // The theme's corners are this view's, and its props keep their distance to them.
        const float halfH = themeCam->orthographicSize, halfW = halfH * themeCam->Aspect();
        EXPECT_NEAR(theme->Anchors[Theme::TopRight].Pos.x, halfW, 1e-3f);
        EXPECT_NEAR(theme->Anchors[Theme::TopRight].Pos.z, halfH, 1e-3f);
        const Theme::Item& prop = theme->items.at(0);
        EXPECT_NEAR(glm::distance(prop.Trans->Position(), theme->AnchorWorld(*prop.Anchor) + prop.Offset), 0, 1e-3f);
        ExpectEveryBottleInView();
        EXPECT_EQ(WaterStates(), before);
        EXPECT_TRUE(PlayController::Instance()->HasBottleSelect) << "still lifted";
    }
    EXPECT_NE(theme->items.at(0).Trans->Position(), propAtReference) << "the props moved with the corners";
    // The tap that puts the lifted bottle down finds it where this screen draws it, and a pour still
    // runs to its end.
    TapBottle(0);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(PlayController::Instance()->HasBottleSelect);
    EXPECT_EQ(WaterStates(), before);
}

}  // namespace

namespace {

// A landscape window shows the theme in use at the sides of the home screen too, before any level.
TEST_F(ScreenShapeGameTest, ALandscapeHomeScreenHasTheThemeInUseAtItsSides) {
    engine::Renderer::Init(std::make_unique<engine::NullBackend>(glm::ivec2(1920, 1080)));
    ReturningPlayer();
    engine::Store::SetInt("ThemeIsUnlock_2", 1);
    engine::Store::SetInt("UsingThemeID", 2);
    StartGame();
    ASSERT_TRUE(StepUntil([] {
        UI::BaseView* home = UIInfo::MainMenu().ViewInstance.Get();
        return home && home->CanInteractive();
    }));
    ThemeController* themes = ThemeController::RecordedInstance();
    ASSERT_NE(themes, nullptr);
    ASSERT_TRUE(themes->ThemeUICam);
    EXPECT_TRUE(themes->ThemeUICam->Enabled()) << "the backdrop draws the sides";
    EXPECT_EQ(themes->ThemeUICam->rect, glm::vec4(0, 0, 1, 1));
    int shown = -1;
    for (ThemeUIBg* bg : themes->AllThemeBG)
        if (bg && bg->gameObject()->ActiveInHierarchy()) shown = bg->ID;
    EXPECT_EQ(shown, 2);
}

}  // namespace
