// The dead-end notice in the real in-level menu over the real table: it shows after a hopeless pour
// and points at the help there is (undo, or restart when no undo is left), stays away while a pop-up
// is over the table, and goes when an undo makes the table solvable again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "kit/DataManager.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "puzzle/PlayController.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/PlayHarness.h"
#include "ui/DeadEndNotice.h"
#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

using testsupport::Pack;
using Showing = UI::DeadEndNotice::Showing;

// Two layers of 2 from bottle 0 into the empty bottle leave no way forward.
const std::vector<int> kTempting = {Pack({2, 1, 2, 2}), Pack({2, 1, 1, 1}), 0};

class StandInController : public IGameController {
public:
    testsupport::PlayHarness* table = nullptr;
    void CreateNewGame(bool, int) override {
        PropsData::InitAndBottleLimit();
        table->LoadTable(kTempting);
        Game::Stage_EnterPlay();
    }
    int CurrentPlayLevel() const override { return 8; }
    bool CurrentPlayOldLevel() const override { return false; }
};

class DeadEndNoticeTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        UseRecordingHost();
        table = std::make_unique<testsupport::PlayHarness>();
        ui = UIManager::BuildRoot();
        UiEffects::Build(ui);
        controller.table = table.get();
        IGameController::Install(&controller);
        LevelController::LevelNum(8);
        PropsData::RetractUnlock(true);
        ui->ShowUIWithEnter(UIInfo::GameMenu());
        controller.CreateNewGame(false, 8);
        Frames(30);
        auto* menu = UIInfo::GameMenu().ViewInstance.Get();
        ASSERT_NE(menu, nullptr);
        notice = menu->gameObject()->GetComponentInChildren<UI::DeadEndNotice>();
        ASSERT_NE(notice, nullptr);
    }
    void TearDown() override {
        IGameController::Uninstall(&controller);
        Game::gameStage = GameStage::Ready;
        table.reset();
        PlatformTest::TearDown();
        DataManager::ResetForTests();
    }
    // The hopeless pour, with the notice watched on every frame until the table is at rest.
    void PourIntoTheDeadEnd() {
        table->TapBottle(0);
        table->TapBottle(2);
        ASSERT_TRUE(table->StepUntil([&] {
            if (notice->Shown() != Showing::None) ++shownMidPour;
            return table->play->AllBottleIdle() && table->play->NoBottleTransfer();
        }));
    }

    std::unique_ptr<testsupport::PlayHarness> table;
    UIManager* ui = nullptr;
    StandInController controller;
    UI::DeadEndNotice* notice = nullptr;
    int shownMidPour = 0;
};

TEST_F(DeadEndNoticeTest, AfterAHopelessPourItPointsAtTheHelpThereIs) {
    struct Case {
        int undoStock;
        Showing expected;
    };
    for (const Case& c : {Case{3, Showing::Undo}, Case{0, Showing::Restart}}) {
        SCOPED_TRACE(c.undoStock);
        PropsData::RetractCount(c.undoStock);
        controller.CreateNewGame(false, 8);
        Frames(2);
        EXPECT_EQ(notice->Shown(), Showing::None);
        PourIntoTheDeadEnd();
        EXPECT_EQ(shownMidPour, 0);
        // A moment after the water settles, not in the same frame.
        EXPECT_EQ(notice->Shown(), Showing::None);
        Seconds(UI::DeadEndNotice::ShowDelay + 0.1f);
        EXPECT_EQ(notice->Shown(), c.expected);
        EXPECT_EQ(notice->UndoCard->ActiveSelf(), c.expected == Showing::Undo);
        EXPECT_EQ(notice->RestartCard->ActiveSelf(), c.expected == Showing::Restart);
        // It never ends the level.
        EXPECT_EQ(Game::gameStage, GameStage::Play);
    }
}

TEST_F(DeadEndNoticeTest, AnUndoThatMakesTheTableSolvableTakesItAway) {
    PropsData::RetractCount(3);
    PourIntoTheDeadEnd();
    Seconds(UI::DeadEndNotice::ShowDelay + 0.1f);
    ASSERT_EQ(notice->Shown(), Showing::Undo);
    ASSERT_TRUE(table->play->Retract());
    ASSERT_TRUE(table->Settle());
    Frames(2);
    EXPECT_EQ(notice->Shown(), Showing::None);
    EXPECT_EQ(table->States(), kTempting);
}

TEST_F(DeadEndNoticeTest, APopUpOverTheTableHidesItUntilItCloses) {
    PropsData::RetractCount(3);
    PourIntoTheDeadEnd();
    Seconds(UI::DeadEndNotice::ShowDelay + 0.1f);
    ASSERT_EQ(notice->Shown(), Showing::Undo);
    ui->ShowUIWithEnter(UIInfo::GameOption());
    Frames(2);
    EXPECT_EQ(notice->Shown(), Showing::None);
    ui->CloseUI(UIInfo::GameOption(), {}, false);
    Seconds(UI::DeadEndNotice::ShowDelay + 0.1f);
    EXPECT_EQ(notice->Shown(), Showing::Undo);
}

}  // namespace
