// The first run's gender step: level 1 is on the table at once, the gender menu comes up over it once
// the loading bar is gone and keeps the table out of reach, and a confirmed choice makes the next start
// open the home screen.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "meta/GenderController.h"
#include "progress/Game.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class FirstRunGenderTest : public testsupport::GameFixture {
protected:
    static UI::GenderMenu* Menu() {
        return dynamic_cast<UI::GenderMenu*>(UIInfo::Gender().ViewInstance.Get());
    }
    void TapButton(const char* name) {
        UI::GenderMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        for (auto* b : menu->gameObject()->GetComponentsInChildren<engine::Button>())
            if (b->gameObject()->Name() == name) {
                engine::Input::QueueTap(UIManager::Instance()->GetScreenPos(b->transform()));
                Frames(2);
                return;
            }
        FAIL() << "no shown button " << name;
    }
    bool MenuReady() {
        UI::GenderMenu* menu = Menu();
        return menu && menu->CanInteractive();
    }
};

TEST_F(FirstRunGenderTest, TheMenuFollowsTheBarAndAConfirmedChoiceOpensTheHomeNextTime) {
    StartGame();
    Frames(2);
    ASSERT_EQ(game->CurrentPlayLevel(), 1);
    ASSERT_EQ(Game::gameStage, GameStage::Play);
    EXPECT_EQ(Menu(), nullptr) << "not before the loading bar has finished";

    engine::LogCapture log;
    game->OnFakeLoadingFinish();
    ASSERT_TRUE(StepUntil([this] { return MenuReady(); }, 120));
    EXPECT_NEAR(Menu()->MaskBg->color.a, UI::GenderMenu::MaskAlpha, 1e-3f) << "no tutorial backdrop yet";

    // Nothing under the menu takes taps: neither the table nor the level's options button beside the
    // card.
    TapBottle(0);
    EXPECT_FALSE(PlayController::Instance()->HasBottleSelect);
    engine::Input::QueueTap({90, 1196});
    Frames(30);
    EXPECT_FALSE(UIInfo::GameOption().ViewInstance);

    // The back key does not skip the question.
    UIManager::Instance()->Back();
    Frames(30);
    ASSERT_NE(Menu(), nullptr);

    TapButton("GirlBtn");
    TapButton("ConfirmBtn");
    ASSERT_TRUE(StepUntil([] { return !UIInfo::Gender().ViewInstance; }, 120));
    EXPECT_TRUE(GenderController::HasSelectGender());
    EXPECT_TRUE(GenderController::IsFemale());
    EXPECT_TRUE(log.Contains("first run: gender chosen")) << log.Text();
    EXPECT_EQ(Game::gameStage, GameStage::Play) << "level 1 goes on";
    ASSERT_TRUE(Settle());
    TapBottle(0);
    EXPECT_TRUE(PlayController::Instance()->HasBottleSelect) << "the table answers again";

    // The next start: the same store, a fresh scene.
    GameScene::TearDown();
    engine::World::Get().Clear();
    Game::gameStage = GameStage::Ready;
    StartGame();
    Frames(2);
    EXPECT_FALSE(game->CurrentIsFirstPlay());
    EXPECT_TRUE(UIInfo::HomePanel().ViewInstance);
    EXPECT_EQ(Game::gameStage, GameStage::Ready);
    game->OnFakeLoadingFinish();
    Frames(30);
    EXPECT_EQ(Menu(), nullptr) << "asked only once";
}

}  // namespace
