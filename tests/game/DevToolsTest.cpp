// The developer's tools in the whole game scene: the test panel's move list against the move history
// through pours, an undo and a new level; the level jump; the frame-rate figures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "game/debug/DevTools.h"
#include "game/debug/FrameRateDisplay.h"
#include "game/debug/LiquidScene.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"
#include "game/debug/TestPanel.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/game/GameFixture.h"
#include "tests/support/EngineFixture.h"
#include "ui/BaseView.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class DevToolsTest : public testsupport::GameFixture {
protected:
    // A returning player at level 12, the tools built, the table of level asked for on screen.
    TestPanel* PlayWithTools(int level = 12) {
        ReturningPlayer();
        engine::Store::SetInt("Level", 12);
        StartGame();
        Frames(2);
        TestPanel* panel = DevTools::Install().panel;
        EXPECT_TRUE(panel->JumpToLevel(level));
        EXPECT_TRUE(StepUntil([] {
            auto* menu = dynamic_cast<UI::BaseView*>(UIInfo::GameMenu().ViewInstance.Get());
            return Game::gameStage == GameStage::Play && menu && menu->CanInteractive() && !UIManager::Instance()->IsCutTo;
        }));
        return panel;
    }
    // The panel's list agrees with the history: as long, and the same newest move.
    static void ExpectMirrors(const TestPanel& panel) {
        PlayerOperatorController* ops = PlayerOperatorController::Instance();
        ASSERT_EQ(static_cast<int>(panel.Moves().size()), ops->OpCount());
        if (ops->OpCount() > 0) {
            EXPECT_EQ(panel.Moves().back(), ops->Top());
        }
    }
};

TEST_F(DevToolsTest, TheMoveListFollowsPoursUndoAndANewLevel) {
    TestPanel* panel = PlayWithTools();
    // Level 12: the two front bottles on the right are empty.
    TapBottle(0);
    TapBottle(4);
    ASSERT_TRUE(Settle());
    TapBottle(1);
    TapBottle(5);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(panel->Moves().size(), 2u);
    ExpectMirrors(*panel);
    EXPECT_EQ(panel->Moves()[0].OpA, 0);
    EXPECT_EQ(panel->Moves()[0].OpB, 4);
    EXPECT_EQ(panel->Moves()[1].OpA, 1);
    EXPECT_EQ(panel->Moves()[1].OpB, 5);

    // The list is kept while the panel is closed and shown when it opens.
    EXPECT_FALSE(panel->IsOpen());
    engine::Input::QueueKeyTap(TestPanel::ToggleKey);
    Frames(2);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_NE(panel->movesText->text.find("2. pour 1 > 5"), std::string::npos) << panel->movesText->text;

    ASSERT_TRUE(PlayController::Instance()->Retract());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(panel->Moves().size(), 1u);
    ExpectMirrors(*panel);
    EXPECT_EQ(panel->Moves()[0].OpB, 4);
    EXPECT_EQ(panel->movesText->text.find("2. pour"), std::string::npos) << panel->movesText->text;

    ASSERT_TRUE(panel->JumpToLevel(13));
    Frames(2);
    EXPECT_TRUE(panel->Moves().empty());
    ExpectMirrors(*panel);
}

TEST_F(DevToolsTest, TheLevelJumpStartsTheLevelAskedForAndRefusesOneOutOfRange) {
    TestPanel* panel = PlayWithTools(42);
    EXPECT_EQ(game->CurrentPlayLevel(), 42);
    EXPECT_TRUE(game->CurrentPlayOldLevel()) << "a jump is a replay: it never moves the progress";
    EXPECT_EQ(LevelController::LevelNum(), 12);

    // Typed: the player's own level is played as itself.
    for (const char* key : {"1", "9", "Backspace", "2", "Return"}) panel->TypeKey(key);
    Frames(2);
    EXPECT_EQ(game->CurrentPlayLevel(), 12);
    EXPECT_FALSE(game->CurrentPlayOldLevel());
    EXPECT_EQ(panel->Entry(), "");

    const int setUps = game->SetUpCount();
    const struct {
        const char* typed;
        const char* says;
    } refused[] = {{"0", "no level 0: 1 to 300"}, {"301", "no level 301: 1 to 300"}, {"", "type a level number first"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        for (const char* p = c.typed; *p; ++p) panel->TypeKey(std::string(1, *p));
        EXPECT_FALSE(panel->JumpToEntry());
        EXPECT_EQ(panel->Message(), c.says);
        while (!panel->Entry().empty()) panel->TypeKey("Backspace");
    }
    EXPECT_FALSE(panel->JumpToLevel(-4));
    Frames(2);
    EXPECT_EQ(game->SetUpCount(), setUps) << "nothing started";
    EXPECT_EQ(game->CurrentPlayLevel(), 12);
}

using FrameRateDisplayTest = testsupport::EngineTest;

TEST_F(FrameRateDisplayTest, FiguresComeFromTheLastSecondAndTheGraphKeepsThreeSeconds) {
    engine::GameObject* go = engine::GameObject::Create("FrameRate");
    auto* display = go->AddComponent<FrameRateDisplay>();
    for (int i = 0; i < 120; ++i) display->AddSample(1.f / 60);
    EXPECT_NEAR(display->FramesPerSecond(), 60.f, 0.5f);
    EXPECT_NEAR(display->WorstMilliseconds(), 16.7f, 0.1f);
    // One long frame shows at once; a second of quick frames later it has left the figures, but not
    // the graph.
    display->AddSample(0.25f);
    EXPECT_NEAR(display->WorstMilliseconds(), 250.f, 0.1f);
    EXPECT_NEAR(display->FramesPerSecond(), 46.f, 0.5f);  // 45 quick frames and the long one make the second
    for (int i = 0; i < 65; ++i) display->AddSample(1.f / 60);
    EXPECT_NEAR(display->WorstMilliseconds(), 16.7f, 0.1f);
    EXPECT_EQ(display->Count(), 180u);
    EXPECT_FLOAT_EQ(display->Sample(display->Count() - 66), 0.25f);
    for (int i = 0; i < 200; ++i) display->AddSample(1.f / 30);
    EXPECT_EQ(display->Count(), FrameRateDisplay::Samples);
    EXPECT_NEAR(display->FramesPerSecond(), 30.f, 0.5f);
    engine::Object::Destroy(go);
}

TEST_F(DevToolsTest, TheLiquidSceneShowsItsLayersBottomFirstAndPoursAwayWhatTheTiltSpills) {
    StartGame();  // the content, the water colours and the tuning the bottle needs
    LiquidTestScene* scene = LiquidTestScene::Build();
    ASSERT_NE(scene->bottle.Get(), nullptr);
    const struct {
        int layers;
        int state;
    } cases[] = {{0, 0}, {1, 1}, {3, 90501}, {4, 3090501}};
    for (const auto& c : cases) {
        scene->layers = c.layers;
        EXPECT_EQ(scene->WaterState(), c.state) << c.layers;
    }
    scene->layers = 4;
    scene->tilt = 0;
    scene->Apply();
    Bottle* bottle = scene->bottle.Get();
    EXPECT_EQ(bottle->GetWaterState(), 3090501);
    EXPECT_EQ(bottle->BottleShow->WaterLayer, 4);
    scene->tilt = 89;
    scene->wave = 0.5f;
    scene->Apply();
    Frames(1);
    EXPECT_LT(bottle->BottleShow->WaterLayer, 4);
    EXPECT_EQ(bottle->BottleShow->TurnAngle, 89.f);
    EXPECT_EQ(bottle->BottleShow->WaveFactor, 0.5f);
}

}  // namespace
