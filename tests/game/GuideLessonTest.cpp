// The lessons in the real game scene: the level 1 pointer and pop-up with the pour passed through it,
// the guided undo on level 3 that holds the table until the highlighted button is pressed, at most one
// lesson a level, and a lesson whose flag was never stored offered again.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponent.h"
#include "game/GameController.h"
#include "meta/GuideController.h"
#include "progress/LevelController.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "render/CameraController.h"
#include "render/PostGrey.h"
#include "tests/game/GameFixture.h"
#include "ui/GameMenu.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class GuideLessonTest : public testsupport::GameFixture {
protected:
    // A player with a gender chosen and the props introduced, set up on level (as the reached level,
    // or as a replay of an old one) under the in-level menu.
    void StartLevel(int level, bool replay = false) {
        ReturningPlayer();
        engine::Store::SetInt("Prop_RetractCount", 3);
        engine::Store::SetInt("Prop_ShuffleCount", 2);
        engine::Store::SetInt("Level", replay ? level + 5 : level);
        StartGame();
        Frames(2);
        UIManager* ui = UIManager::Instance();
        ui->CloseUI(UIInfo::HomePanel(), {}, false);
        ui->ShowUIWithEnter(UIInfo::GameMenu());
        Frames(30);
        game->CreateNewGame(replay, level);
        ASSERT_TRUE(Settle());
    }
    static GuideController* Guide() { return GuideController::RecordedInstance(); }
    static PlayController* Play() { return PlayController::Instance(); }
    static UI::GameMenu* Menu() { return dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()); }
    // Level 3's first stored move, which starts its lesson: bottle 2 onto bottle 0.
    void PourOnLevelThree() {
        TapBottle(2);
        TapBottle(0);
    }
    void TapScreen(glm::vec2 p) {
        engine::Input::QueueTap(p);
        Frames(2);
    }
};

TEST_F(GuideLessonTest, LevelOnePointsTheWayAndThePourPassesThroughTheLesson) {
    engine::Store::SetInt("HasGuideLevel1", 0);
    StartLevel(1);
    GuideController* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->CurGuide, GuideType::Level1);
    EXPECT_TRUE(guide->ClickRightGo->ActiveInHierarchy());
    EXPECT_TRUE(guide->TransferGo->ActiveInHierarchy());
    EXPECT_FALSE(guide->ClickLeftGo->ActiveInHierarchy());

    TapBottle(2);  // the right-hand bottle
    EXPECT_TRUE(Play()->HasBottleSelect) << "play is never banned in this lesson";
    EXPECT_TRUE(guide->ClickLeftGo->ActiveInHierarchy()) << "the pointer moves to the other bottle";
    EXPECT_FALSE(guide->TransferGo->ActiveInHierarchy());
    ASSERT_TRUE(StepUntil([] { return GuidePop() && !GuidePop()->banOp; }, 200));
    EXPECT_EQ(GuidePop()->CurrentGuideEvent, &GuidePop()->GuideLevel1);
    EXPECT_FALSE(GuideController::HasGuideLevel1()) << "stored when the pop-up closes";

    // The tap on the left-hand bottle goes through the pop-up: it pours and closes the lesson.
    TapBottle(0);
    EXPECT_EQ(Play()->Operators()->OpCount(), 1);
    EXPECT_FALSE(guide->IsGuide);
    EXPECT_FALSE(guide->GuideLevel1Root->ActiveSelf());
    ASSERT_TRUE(StepUntil([] { return GuidePop() == nullptr; }, 120));
    EXPECT_TRUE(GuideController::HasGuideLevel1());
}

TEST_F(GuideLessonTest, LevelThreeHoldsTheTableUntilTheHighlightedUndoIsPressed) {
    StartLevel(3);
    PourOnLevelThree();
    GuideController* guide = Guide();
    EXPECT_EQ(guide->CurGuide, GuideType::Retract);
    EXPECT_TRUE(Play()->BanOperation);
    ASSERT_TRUE(StepUntil([] { return GuidePop() && GuidePop()->waitOtherOp && !GuidePop()->banOp; }, 300));

    // The two bottles of the pour are lifted above the darkened table.
    EXPECT_TRUE(CameraController::Instance()->MaskEffect->Enabled());
    EXPECT_EQ(guide->CmdBufs().size(), 2u);
    EXPECT_EQ(engine::Camera::Main()->CommandLists().size(), 2u);
    ASSERT_FALSE(guide->BufRenders().empty());
    for (const auto& r : guide->BufRenders()) EXPECT_FALSE(r->Enabled()) << "drawn by the list alone";
    EXPECT_FALSE(GuidePop()->locateDown) << "placed high, clear of the buttons";
    EXPECT_TRUE(Menu()->GuideRetractFinger->ActiveSelf());

    // Bottles and the speech box do nothing; only undo does.
    TapBottle(1);
    EXPECT_FALSE(Play()->HasBottleSelect);
    TapScreen(SpeechPoint());
    EXPECT_NE(GuidePop(), nullptr);
    EXPECT_EQ(Play()->Operators()->OpCount(), 1);
    TapScreen(UIManager::Instance()->GetScreenPos(Menu()->RetractBtn->transform()));
    EXPECT_EQ(Play()->Operators()->OpCount(), 0) << "the pour was taken back";
    EXPECT_TRUE(GuideController::HasGuidePropRetract());
    EXPECT_FALSE(guide->IsGuide);
    EXPECT_TRUE(guide->CmdBufs().empty());
    EXPECT_TRUE(engine::Camera::Main()->CommandLists().empty());
    EXPECT_FALSE(CameraController::Instance()->MaskEffect->Enabled());
    EXPECT_FALSE(Menu()->GuideRetractFinger->ActiveSelf());
    ASSERT_TRUE(Settle()) << "the ban ends with the undo's flight";
    EXPECT_TRUE(StepUntil([] { return GuidePop() == nullptr; }, 120));
    for (Bottle* b : Play()->Bottles)
        for (auto* r : b->gameObject()->GetComponentsInChildren<engine::RenderComponent>())
            EXPECT_TRUE(r->Enabled()) << "every hidden renderer is back";
}

TEST_F(GuideLessonTest, ALessonWhoseFlagWasNeverStoredIsOfferedAgain) {
    StartLevel(3);
    PourOnLevelThree();
    ASSERT_EQ(Guide()->CurGuide, GuideType::Retract);
    ASSERT_TRUE(StepUntil([] { return GuidePop() && !GuidePop()->banOp; }, 300));
    // The player leaves before pressing undo: the level is set up again.
    game->CreateNewGame(false, 3);
    EXPECT_EQ(Guide()->CurGuide, GuideType::None);
    EXPECT_FALSE(Play()->BanOperation);
    EXPECT_TRUE(Guide()->CmdBufs().empty());
    UIManager::Instance()->CloseUI(UIInfo::GuidePop(), {}, false);
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(GuideController::HasGuidePropRetract());
    PourOnLevelThree();
    EXPECT_EQ(Guide()->CurGuide, GuideType::Retract) << "offered again";
    EXPECT_TRUE(Play()->BanOperation);
}

TEST_F(GuideLessonTest, AtMostOneLessonALevelAndNoneOnAReplayOrOnceLearnt) {
    struct Case {
        const char* name;
        int level;
        bool replay;
        bool learnt;        // the lesson's flag is stored
        bool otherLesson;   // another lesson already ran in this level
        bool starts;
    };
    const Case cases[] = {
        {"undo on 3", 3, false, false, false, true},
        {"undo learnt", 3, false, true, false, false},
        {"undo on a replay of 3", 3, true, false, false, false},
        {"undo after another lesson", 3, false, false, true, false},
        {"shuffle on 5", 5, false, false, false, true},
        {"shuffle learnt", 5, false, true, false, false},
        {"shuffle after another lesson", 5, false, false, true, false},
        {"shuffle on a replay of 5", 5, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Store::SetInt(c.level == 3 ? "HasGuidePropRetract" : "HasGuidePropShuffle", c.learnt ? 1 : 0);
        StartLevel(c.level, c.replay);
        GuideController* guide = Guide();
        ASSERT_EQ(game->CurrentPlayOldLevel(), c.replay);
        if (c.otherLesson) {
            guide->StartGuide(GuideType::Level2);
            guide->FinishGuide();
        }
        if (c.level == 3) {
            PourOnLevelThree();
        } else {
            TapBottle(0);  // a lift starts the shuffle lesson
            Seconds(0.6f);
        }
        const GuideType lesson = c.level == 3 ? GuideType::Retract : GuideType::Shuffle;
        EXPECT_EQ(guide->CurGuide == lesson, c.starts);
        EXPECT_EQ(Play()->BanOperation, c.starts) << "only a lesson holds the table";
        TearDown();
        SetUp();
    }
}

}  // namespace
