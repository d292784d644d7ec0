// A replay chosen from the level list in the whole game scene: home, the Levels button, a lower
// level's button, its solution tapped, the results; the coins are paid and the progress stays put.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Store.h"
#include "game/GameController.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "tests/game/GameFixture.h"
#include "ui/BaseView.h"
#include "ui/LevelMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class LevelMenuReplayTest : public testsupport::GameFixture {
protected:
    static UI::LevelMenu* Menu() { return dynamic_cast<UI::LevelMenu*>(UIInfo::LevelMenu().ViewInstance.Get()); }
    void Tap(engine::Transform* t) {
        ASSERT_NE(t, nullptr);
        engine::Input::QueueTap(UIManager::Instance()->GetScreenPos(t));
        Frames(2);
    }
};

TEST_F(LevelMenuReplayTest, ReplayingLevelThreeAtLevelTwentyPaysItsCoinsAndKeepsTheLevel) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 20);
    engine::Store::SetInt("GamePoint", 100);
    StartGame();
    ASSERT_TRUE(StepUntil([] {
        auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
        return main && main->CanInteractive();
    }));
    Tap(UIInfo::MainMenu().ViewInstance->transform()->Find("LevelBtn"));
    ASSERT_TRUE(StepUntil([] { return Menu() && Menu()->CanInteractive(); }));
    Frames(2);

    // Level 3 sits in the first stage, at the bottom of the list: scroll down to it as a finger would.
    UI::LevelMenuLevelBtn* three = nullptr;
    for (int i = 0; i < 40 && !three; ++i) {
        UI::LevelMenuLevelBtn* b = Menu()->GetCurrentLevelBtn(3);
        const float bottom = UIManager::Instance()->GetScreenPos(Menu()->LevelLoopScroll->transform()).y -
                             Menu()->LevelLoopScroll->ViewportHeight() / 2;
        if (b && UIManager::Instance()->GetScreenPos(b->transform()).y > bottom + 80) {
            three = b;
            break;
        }
        engine::Input::QueuePointerPress({360, 500});
        Frames(1);
        for (int k = 1; k <= 4; ++k) {
            engine::Input::QueuePointerMove({360, 500 + 75.f * k});
            Frames(1);
        }
        engine::Input::QueuePointerRelease({360, 800});
        Frames(30);
    }
    ASSERT_NE(three, nullptr) << "level 3 scrolled into view";
    Frames(60);  // the fling has settled
    Tap(three->transform());
    ASSERT_TRUE(StepUntil([] { return Game::gameStage == GameStage::Play; }, 300));
    EXPECT_EQ(game->CurrentPlayLevel(), 3);
    EXPECT_TRUE(game->CurrentPlayOldLevel());
    EXPECT_FALSE(UIInfo::LevelMenu().ViewInstance.Get() && Menu()->gameObject()->ActiveInHierarchy() &&
                 Menu()->CanInteractive())
        << "the list has gone under the cut";

    // The cut uncovers the table and the level's menu comes in before the bottles take taps.
    ASSERT_TRUE(StepUntil([] {
        auto* menu = dynamic_cast<UI::BaseView*>(UIInfo::GameMenu().ViewInstance.Get());
        return !UIManager::Instance()->IsCutTo && menu && menu->CanInteractive();
    }));
    PlaySolution(3);
    ASSERT_TRUE(StepUntil([] { return Game::gameStage == GameStage::Settlement; }, 600));
    EXPECT_EQ(engine::Store::GetInt("Level", 0), 20);
    EXPECT_EQ(LevelController::LevelNum(), 20);
    EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), 100 + LevelController::GetLevelBaseReward(3));
    EXPECT_EQ(LevelController::GetLevelBaseReward(3), 30);
}

}  // namespace
