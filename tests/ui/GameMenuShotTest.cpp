// The in-level menu over a real table, and the prop offer over it, drawn by the GL backend for a
// look: written to /tmp/gamemenu-*.png.
#include <gtest/gtest.h>

#include <memory>

#include "content/GameViews.h"
#include "content/Views.h"
#include "kit/DataManager.h"
#include "platform/Platform.h"
#include "progress/Game.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ShotFixture.h"
#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Sets up level 6 with a stock, points and a running stage, then shows the menu and one pop-up
// after another over it. Frames are stepped before each shot so that a view has time to come in.
// Nothing is checked about the pixels; the assertions cover only the table loading and the menu
// opening.
class LevelSix : public IGameController {
public:
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return 6; }
    bool CurrentPlayOldLevel() const override { return false; }
};

class GameMenuShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        Platform::ResetForTests();
        DataManager::ResetForTests();
        IGameController::TestAds = true;  // the extra bottle on offer without a host
        table = std::make_unique<testsupport::PlayHarness>();
        ASSERT_TRUE(table->LoadLevel(6));
        Views::Register();
        GameViews::Register();
        manager = BuildUi();
        IGameController::Install(&game);
        LevelController::LevelNum(6);
        PropsData::RetractUnlock(true);
        PropsData::ShuffleUnlock(true);
        PropsData::RetractCount(3);
        GamePoint::Point(120);
        PropsData::InitAndBottleLimit();
        Game::Stage_EnterPlay();
    }
    // Puts back the static switch and stage, and uninstalls the controller while the member is
    // still alive.
    void TearDown() override {
        IGameController::Uninstall(&game);
        IGameController::TestAds = false;
        Game::gameStage = GameStage::Ready;
        table.reset();
        ShotTest::TearDown();
        Platform::ResetForTests();
    }
    std::unique_ptr<testsupport::PlayHarness> table;
    UIManager* manager = nullptr;
    LevelSix game;
};

TEST_F(GameMenuShots, ALevelWithItsMenuAndTheShuffleOffer) {
    manager->ShowUIWithEnter(UIInfo::GameMenu());
    auto* menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
    ASSERT_NE(menu, nullptr);
    // Called by hand, since CreateNewGame does nothing here.
    menu->OnNewLevelInit();
    Frames(90);
    Shot("/tmp/gamemenu-level.png");

    // The prop kind travels in a std::any, which gives its value back only as the exact type
    // stored, so it must be a PropType.
    manager->ShowUIWithEnter(UIInfo::GameProps(), {}, std::any(PropType::Shuffle));
    Frames(40);
    Shot("/tmp/gamemenu-props.png");
    // Closed before the next one opens, so that pop-ups do not pile up in the later pictures.
    manager->CloseUI(UIInfo::GameProps(), {}, false);

    manager->ShowUIWithEnter(UIInfo::GameOption());
    Frames(40);
    Shot("/tmp/gamemenu-options.png");
    manager->CloseUI(UIInfo::GameOption(), {}, false);

    // Lowered only now, so the earlier pictures are taken with level 6 reached; the controller
    // goes on reporting 6 as the level played.
    LevelController::LevelNum(3);
    manager->ShowUIWithEnter(UIInfo::PropUnlock());
    Seconds(2);
    Shot("/tmp/gamemenu-unlock.png");
}

}  // namespace
