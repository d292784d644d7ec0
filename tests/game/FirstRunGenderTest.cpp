// The first run's gender step: level 1 is on the table at once, the teacher comes up over it once the
// loading bar is gone and leads to the gender menu, which keeps the table out of reach; a confirmed
// choice starts the level 1 lesson and makes the next start open the home screen.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "meta/GenderController.h"
#include "meta/GuideController.h"
#include "progress/Game.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/GenderMenu.h"
#include "ui/GuideInfoPop.h"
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
    ASSERT_TRUE(AnswerGuide([this] { return MenuReady(); }));
    EXPECT_NEAR(Menu()->MaskBg->color.a, 0.f, 1e-3f) << "the teacher's backdrop darkens the table";
    ASSERT_NE(GuidePop(), nullptr) << "the lesson waits under the menu";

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
    // The teacher has one more sentence; its close starts the level 1 lesson.
    ASSERT_TRUE(AnswerGuide());
    Frames(2);
    EXPECT_TRUE(log.Contains("first run: gender chosen")) << log.Text();
    GuideController* guide = GuideController::RecordedInstance();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->CurGuide, GuideType::Level1);
    EXPECT_TRUE(guide->IsGuide);
    EXPECT_TRUE(guide->ClickRightGo->ActiveInHierarchy());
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
    EXPECT_EQ(GuidePop(), nullptr);
}

}  // namespace
