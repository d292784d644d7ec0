// The level list on its real templates: the stage table, cell and stage indexes mirrored, the blocks
// recycled while the list scrolls, the reached level centred with its marks, and a tap on a level
// button starting a replay, the reached level or nothing; taps go through the real input path.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoopVerticalList.h"
#include "engine/ui/Text.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "tests/support/ViewFixture.h"
#include "ui/HomePanel.h"
#include "ui/LevelMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

using UI::LevelMenu;

namespace {

// Takes the place of the running game behind IGameController, so a tap that starts a level leaves
// one entry in calls. The two queries answer from the newest entry and so agree with the start
// last asked for.
class RecordingController : public IGameController {
public:
    struct Call {
        bool isOld;
        int level;
    };
    std::vector<Call> calls;
    void CreateNewGame(bool isOldLevel, int oldLevel) override { calls.push_back({isOldLevel, oldLevel}); }
    // back() on an empty vector is undefined, so emptiness is tested first. Before the first start
    // the answer is 0, which is below the lowest level.
    int CurrentPlayLevel() const override { return calls.empty() ? 0 : calls.back().level; }
    bool CurrentPlayOldLevel() const override { return !calls.empty() && calls.back().isOld; }
};

// ---- The stage table, no view needed.

TEST(LevelMenuTable, StagesTemplatesAndBlockCountFollowTheReachedLevel) {
    struct Case {
        int level, stage, first, last, templ, total;
    };
    // The levels sit on both sides of the stage borders: 15 and 16, 150 and 151, 180 and 181.
    // Stages 0 to 5 each have their own template; later ones go round 3, 4, 5, so stage 10 gives 3
    // + (10 - 6) % 3 = 4. The list never has fewer than six cells, so level 1 gives 6, while level
    // 300 in stage 10 gives 11.
    for (const Case& c : {Case{1, 0, 1, 15, 0, 6}, Case{15, 0, 1, 15, 0, 6}, Case{16, 1, 16, 35, 1, 6},
                          Case{150, 5, 121, 150, 5, 6}, Case{151, 6, 151, 180, 3, 7},
                          Case{180, 6, 151, 180, 3, 7}, Case{181, 7, 181, 210, 4, 8},
                          Case{211, 8, 211, 240, 5, 9}, Case{300, 10, 271, 300, 4, 11}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelMenu::StageOfLevel(c.level), c.stage);
        EXPECT_EQ(LevelMenu::StageFirstLevel(c.stage), c.first);
        EXPECT_EQ(LevelMenu::StageLastLevel(c.stage), c.last);
        EXPECT_EQ(LevelMenu::TemplateOfStage(c.stage), c.templ);
        EXPECT_EQ(LevelMenu::TotalCountFor(c.level), c.total);
    }
    // Every level falls in exactly the stage whose range holds it, and the stages leave no gap.
    for (int level = 1; level <= LevelController::MaxLevelNum; ++level) {
        const int s = LevelMenu::StageOfLevel(level);
        ASSERT_LE(LevelMenu::StageFirstLevel(s), level);
        ASSERT_GE(LevelMenu::StageLastLevel(s), level);
        // This also asks for the stage after the one holding the last level, so StageFirstLevel
        // must answer one stage beyond the levels in use. For level 15 it compares stage 1's first
        // level, 16, with stage 0's last, 15, plus one.
        ASSERT_EQ(LevelMenu::StageFirstLevel(s + 1), LevelMenu::StageLastLevel(s) + 1);
    }
}

class LevelMenuTest : public testsupport::ViewTest {
protected:
    // The base set-up runs first because manager belongs to it, and the effects are built on that
    // manager. The templates and the controller must be in place before a test opens its first
    // view.
    void SetUp() override {
        ViewTest::SetUp();
        fx = UiEffects::Build(manager);
        Content::RegisterAll();
        IGameController::Install(&controller);
    }
    void TearDown() override {
        // The controller is a member of the fixture, and gtest destroys the fixture after each
        // test. Uninstalling it here keeps a dangling pointer from staying behind for the next
        // test.
        IGameController::Uninstall(&controller);
        // gameStage is static and outlives the fixture, so a stage left by a test that started a
        // level would leak into the next one.
        Game::gameStage = GameStage::Ready;
        ViewTest::TearDown();
    }
    // Opens the list at the reached level and lets its enter animation and centring run.
    LevelMenu* OpenAt(int reached) {
        // The reached level is set before the view is shown, because the number of cells, the
        // centred cell and the locks are laid out from it at opening.
        LevelController::LevelNum(reached);
        manager->ShowUIWithEnter(UIInfo::LevelMenu());
        AnimFrames();
        return Menu();
    }
    // A dynamic_cast of a null pointer gives null, so a closed list reads as nullptr. The tests
    // use that both to wait for the list and to prove that it has gone.
    static LevelMenu* Menu() { return dynamic_cast<LevelMenu*>(UIInfo::LevelMenu().ViewInstance.Get()); }
    // Dereferences Menu() unchecked, so call this, Block and BelowMiddle only while the list is
    // open.
    static engine::LoopVerticalList* List() { return Menu()->LevelLoopScroll.Get(); }
    // Null means that the cell has no live block at the current scroll position, which is normal
    // for cells far from the window.
    static UI::LevelStageInfo* Block(int cell) {
        engine::GameObject* go = List()->CellAt(cell);
        return go ? go->GetComponent<UI::LevelStageInfo>() : nullptr;
    }
    // The tap is queued by screen position and takes effect as the frames run. The target must
    // therefore be on screen at the moment of the call, and results can be read only after it
    // returns.
    void Tap(engine::Transform* t) {
        engine::Input::QueueTap(manager->GetScreenPos(t));
        Frames(2);
    }
    // How far the button's centre lies below the middle of the list's window, in reference pixels.
    static float BelowMiddle(UI::LevelMenuLevelBtn* b) {
        const glm::vec2 p = UIManager::Instance()->GetScreenPos(b->transform());
        const glm::vec2 middle = UIManager::Instance()->GetScreenPos(List()->transform());
        // Screen y grows upwards, so a lower button has the smaller y and the result is positive.
        // With the middle at 640 and the button at 490 it gives 150, and adding 150 to the content
        // position lifts the button to the middle.
        return middle.y - p.y;
    }

    // Kept for CutToCoverTime, from which the tap tests work out how many frames to wait for a
    // start.
    UIFXManager* fx = nullptr;
    RecordingController controller;
};

TEST_F(LevelMenuTest, CellsMirrorStagesAndEachBlockComesFromItsTemplate) {
    struct Case {
        int reached, total, centerCell, topFirst, topTemplate;
    };
    // A cell is total - 1 - stage, so the first stage lies at the bottom. Level 57 is in stage 2
    // of 6 and gives cell 3; level 10 gives cell 5. Beyond six stages the reached stage is the top
    // one, hence cell 0 for 151, 211 and 300.
    for (const Case& c : {Case{10, 6, 5, 121, 5}, Case{57, 6, 3, 121, 5}, Case{151, 7, 0, 151, 3},
                          Case{211, 9, 0, 211, 5}, Case{300, 11, 0, 271, 4}}) {
        SCOPED_TRACE(c.reached);
        LevelMenu* menu = OpenAt(c.reached);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->TotalCount, c.total);
        EXPECT_EQ(menu->CenterScrollIdx, c.centerCell);
        EXPECT_EQ(menu->ScrollIdsToStartLevel(0), c.topFirst);
        EXPECT_EQ(menu->LevelToScrollIdx(c.reached), c.centerCell);
        for (int i = 0; i < c.total; ++i) {
            // Mirroring twice must lead back to the start: with 7 cells, cell 2 is stage 4, and
            // stage 4 is cell 2. The next check makes the same trip through the stage's first
            // level.
            EXPECT_EQ(menu->RealToScrollIds(menu->ScrollToRealIdx(i)), i);
            EXPECT_EQ(menu->LevelToScrollIdx(menu->ScrollIdsToStartLevel(i)), i);
        }
        // The top block, built on demand by scrolling there.
        List()->SetContentPosition(0);
        // No frame runs between the jump and the checks below, so the bounds are updated by hand
        // to bring the top block into being.
        List()->UpdateBounds();
        UI::LevelStageInfo* top = Block(0);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->PoolIndex, c.topTemplate);
        EXPECT_EQ(top->Btns().front()->HostLevel, c.topFirst);
        // The first and last buttons together show that the block was filled for its whole stage,
        // including its upper border.
        EXPECT_EQ(top->Btns().back()->HostLevel, LevelMenu::StageLastLevel(menu->ScrollToRealIdx(0)));
        EXPECT_TRUE(menu->UpCloudRect->ActiveSelf()) << "the cloud rides on the top block";
        // Closed between cases so that the next OpenAt lays the list out anew for another reached
        // level.
        manager->CloseUI(UIInfo::LevelMenu(), {}, false);
        Frames(1);
    }
}

TEST_F(LevelMenuTest, TheReachedLevelIsCentredOpenMarkedAndTheLevelsAboveAreLocked) {
    struct Case {
        int reached;
        bool centred;  // false: the content's end stops it short of the middle
    };
    // Levels 1 and 10 lie in the bottom cell and 300 is the last level of the top one, so the
    // content runs out before they reach the middle. Level 151 is also in a top cell but is its
    // first level, and still centres.
    for (const Case& c : {Case{1, false}, Case{10, false}, Case{57, true}, Case{120, true}, Case{151, true},
                          Case{300, false}}) {
        SCOPED_TRACE(c.reached);
        // Created before the list opens, since the centring happens during the opening. Being
        // local to the loop body, it holds the log of this case alone.
        engine::LogCapture log;
        LevelMenu* menu = OpenAt(c.reached);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(log.Contains("nothing centred"));
        UI::LevelStageInfo* block = Block(menu->CenterScrollIdx);
        ASSERT_NE(block, nullptr) << "the reached level's block exists the frame after opening";
        UI::LevelMenuLevelBtn* reached = menu->GetCurrentLevelBtn(c.reached);
        ASSERT_NE(reached, nullptr);
        if (c.centred) {
            EXPECT_NEAR(BelowMiddle(reached), 0, 1.f);
        } else {
            // Keeps the table honest: a layout change that lets this level reach the middle fails
            // here and calls for the flag to be changed.
            EXPECT_GT(std::abs(BelowMiddle(reached)), 1.f);
        }
        // Visible either way.
        EXPECT_LT(std::abs(BelowMiddle(reached)), List()->ViewportHeight() / 2);
        // The marks are children of the button, so they scroll along with it and need no
        // repositioning of their own.
        EXPECT_EQ(menu->CurrentLevelPs->transform()->Parent(), reached->transform());
        EXPECT_TRUE(menu->CurrentLevelPs->ActiveSelf());
        EXPECT_EQ(menu->RoleRoot->Parent(), reached->transform());
        for (UI::LevelMenuLevelBtn* b : block->Btns()) {
            // The reached level itself counts as open: with 57 reached, 57 can be tapped and 58
            // cannot.
            const bool open = b->HostLevel <= c.reached;
            EXPECT_EQ(b->LevelBtn->interactable, open) << b->HostLevel;
            EXPECT_EQ(b->UnlockLevelText->gameObject()->ActiveInHierarchy(), open) << b->HostLevel;
            // The locked label carries the level number on open buttons too, so this check does
            // not depend on open.
            EXPECT_EQ(b->LockLevelText->text, std::to_string(b->HostLevel));
        }
        manager->CloseUI(UIInfo::LevelMenu(), {}, false);
        Frames(1);
    }
}

TEST_F(LevelMenuTest, AMissingReachedButtonCentresNothingWithOneLogLine) {
    LevelMenu* menu = OpenAt(10);
    // Scrolled to the top, the reached level's block (cell 5) has left the list.
    List()->SetContentPosition(0);
    List()->UpdateBounds();
    // Precondition for the rest: with the block still live, the centring would find its button and
    // the test would prove nothing.
    ASSERT_EQ(Block(menu->CenterScrollIdx), nullptr);
    EXPECT_FALSE(menu->CurrentLevelPs->ActiveSelf()) << "the marks went back with their block";
    // Starts after the opening, so the count below covers the one direct call to
    // SetCurrentLevelCenter.
    engine::LogCapture log;
    menu->SetCurrentLevelCenter();
    // A failed centring must leave the scroll position alone, here at the top where the test put
    // it.
    EXPECT_EQ(List()->ContentPosition(), 0);
    EXPECT_EQ(log.Count("nothing centred"), 1);
}

TEST_F(LevelMenuTest, TheCharacterShowsOnlyWhileItsButtonIsInsideTheListsWindow) {
    LevelMenu* menu = OpenAt(57);
    UI::LevelMenuLevelBtn* reached = menu->GetCurrentLevelBtn(57);
    ASSERT_NE(reached, nullptr);
    // RoleRoot stays attached to the button throughout; what is switched on and off is its first
    // child, the character.
    engine::GameObject* role = menu->RoleRoot->GetChild(0)->gameObject();
    EXPECT_TRUE(role->ActiveSelf());
    // The offsets below are taken from this position and do not add up from case to case.
    const float centred = List()->ContentPosition();
    struct Case {
        float by;
        bool shown;
    };
    // Half a window up puts the button at the top edge, its character over the header.
    for (const Case& c : {Case{List()->ViewportHeight() / 2, false}, Case{0, true},
                          Case{-List()->ViewportHeight() / 2 - 10, false}, Case{100, true}}) {
        SCOPED_TRACE(c.by);
        List()->SetContentPosition(centred + c.by);
        // The character's visibility follows the scroll position only once a frame has run.
        Frames(1);
        ASSERT_EQ(menu->RoleRoot->Parent(), reached->transform()) << "its block is still in the list";
        EXPECT_EQ(role->ActiveSelf(), c.shown);
    }
}

TEST_F(LevelMenuTest, ScrollingRecyclesBlocksThroughTheirTemplatesPools) {
    // Level 300 gives eleven cells over templates 0 to 5, so several stages share a template and
    // can reuse its blocks.
    LevelMenu* menu = OpenAt(300);
    // Blocks are told apart by their game object, so one that comes back from a pool for another
    // stage is counted once.
    std::set<engine::GameObject*> seen;
    const float end = List()->ContentHeight() - List()->ViewportHeight();
    // The loop runs up to 60 past the end because the end need not be a multiple of 60. With an
    // end at 1000 the last stop is 1020, so the bottom cell is reached for certain.
    for (float y = 0; y <= end + 60; y += 60) {
        List()->SetContentPosition(y);
        Frames(1);
        ASSERT_LE(List()->LiveIndexes().size(), 3u) << "at " << y;
        // The menu keeps its own record of live blocks, which must grow and shrink together with
        // the list's.
        ASSERT_EQ(menu->LevelStages.size(), List()->LiveIndexes().size());
        for (int cell : List()->LiveIndexes()) {
            UI::LevelStageInfo* b = Block(cell);
            seen.insert(b->gameObject());
            ASSERT_EQ(b->ScrollIndex, cell);
            ASSERT_EQ(b->PoolIndex, LevelMenu::TemplateOfStage(menu->ScrollToRealIdx(cell)));
            // A reused block still carries the levels of its former stage until it is refilled, so
            // its first button must match the cell it now serves.
            ASSERT_EQ(b->Btns().front()->HostLevel, menu->ScrollIdsToStartLevel(cell));
        }
    }
    // The last cell is stage 0 because of the mirroring.
    EXPECT_EQ(List()->LiveIndexes().back(), menu->TotalCount - 1) << "scrolled to the first stage";
    EXPECT_LT(seen.size(), 11u) << "eleven stages shown by fewer blocks";
}

TEST_F(LevelMenuTest, TheHomeScreensLevelsButtonOpensIt) {
    LevelController::LevelNum(20);
    manager->ShowUIWithEnter(UIInfo::HomePanel());
    AnimFrames();
    // The levels button belongs to the main menu, which is a view of its own beside the home
    // panel, so it is looked up there.
    auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
    ASSERT_NE(main, nullptr);
    engine::Transform* levels = main->transform()->Find("LevelBtn");
    ASSERT_NE(levels, nullptr);
    Tap(levels);
    AnimFrames();
    ASSERT_NE(Menu(), nullptr);
    // Read after the enter animation has run, as a list that ignored taps would leave the player
    // stuck.
    EXPECT_TRUE(Menu()->CanInteractive());
    // Its back arrow returns to the home screen.
    Tap(Menu()->transform()->Find("Header/QuitBtn"));
    AnimFrames();
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_NE(UIInfo::MainMenu().ViewInstance.Get(), nullptr);
}

TEST_F(LevelMenuTest, ATapReplaysALowerLevelStartsTheReachedOneAndALockedOneDoesNothing) {
    struct Case {
        int tapped;
        bool starts, isOld;
    };
    // With 20 reached, 19, 20 and 21 surround the border between replay, start and locked. Level
    // 35 is the last of the same stage, and level 3 lies in the stage below, so the tap is also
    // tried on another block.
    for (const Case& c : {Case{3, true, true}, Case{19, true, true}, Case{20, true, false}, Case{21, false, false},
                          Case{35, false, false}}) {
        SCOPED_TRACE(c.tapped);
        // The controller lives for the whole test, so starts from the previous case are dropped
        // before this one is counted.
        controller.calls.clear();
        // The home screen is opened under the list so that a start can be seen to close both.
        manager->ShowUIWithEnter(UIInfo::HomePanel());
        LevelMenu* menu = OpenAt(20);
        UI::LevelMenuLevelBtn* b = menu->GetCurrentLevelBtn(c.tapped);
        ASSERT_NE(b, nullptr);
        // Centre the tapped button, so the tap lands inside the list's window.
        const float move = BelowMiddle(b);
        // The offset was measured before the move, and raising the content position by it brings
        // the button up by the same distance.
        List()->SetContentPosition(List()->ContentPosition() + move);
        Frames(1);
        Tap(b->transform());
        // A start goes through when the cut covers the screen, not at the tap. The time is turned
        // into frames at 60 a second, cut to a whole number and given 4 to spare: 0.5 s would give
        // 34.
        Frames(static_cast<int>(fx->CutToCoverTime() * 60) + 4);
        if (!c.starts) {
            EXPECT_TRUE(controller.calls.empty());
            EXPECT_NE(Menu(), nullptr) << "a locked level leaves the list open";
            manager->CloseUI(UIInfo::LevelMenu(), {}, false);
        } else {
            ASSERT_EQ(controller.calls.size(), 1u);
            EXPECT_EQ(controller.calls[0].level, c.tapped);
            EXPECT_EQ(controller.calls[0].isOld, c.isOld);
            EXPECT_TRUE(UIInfo::GameMenu().ViewInstance);
            // The game's view is already up under the cover, while the list and the home screen
            // are checked only after these further frames.
            AnimFrames();
            EXPECT_EQ(Menu(), nullptr);
            EXPECT_EQ(UIInfo::HomePanel().ViewInstance.Get(), nullptr);
            manager->CloseUI(UIInfo::GameMenu(), {}, false);
        }
        // After a locked tap the home screen is still open, whereas a start has already closed it,
        // hence the test before closing.
        if (UIInfo::HomePanel().ViewInstance) manager->CloseUI(UIInfo::HomePanel(), {}, false);
        // One second lets what is left of the cut run out, so that it cannot swallow the next
        // case's tap.
        Frames(60);
    }
}

TEST_F(LevelMenuTest, DuringTheCutASecondTapAndTheBackKeyChangeNothing) {
    LevelMenu* menu = OpenAt(20);
    UI::LevelMenuLevelBtn* b = menu->GetCurrentLevelBtn(20);
    ASSERT_NE(b, nullptr);
    Tap(b->transform());
    Tap(b->transform());
    // Press reaches the button without the pointer, so this step does not rest on pointer input
    // being held back during the cut.
    b->LevelBtn->Press();
    manager->Back();
    // The menu is used once more here, so it must still exist at this point of the cut, and its
    // quit button must do nothing.
    Tap(menu->transform()->Find("Header/QuitBtn"));
    Frames(static_cast<int>(fx->CutToCoverTime() * 60) + 4);
    ASSERT_EQ(controller.calls.size(), 1u) << "the start went through once";
    EXPECT_EQ(controller.calls[0].level, 20);
}

}  // namespace
