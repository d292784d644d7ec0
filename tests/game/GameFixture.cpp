/*
 * Builds the real scene for a test and plays it through queued taps and stepped frames. StartGame
 * has to come first, since the table helpers work on the bottles it brings. Waiting rests on
 * StepUntil: Settle polls the table with it, and PlaySolution settles before each move, then taps
 * source and target.
 */
#include "tests/game/GameFixture.h"

#include <algorithm>

#include "content/GameScene.h"
#include "engine/Input.h"
#include "kit/DataManager.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace testsupport {

void GameFixture::SetUp() {
    PlatformTest::SetUp();
    UseRecordingHost();
    // The stage is static and outlives a scene, so it is reset at both ends of a test.
    Game::gameStage = GameStage::Ready;
}

void GameFixture::TearDown() {
    GameScene::TearDown();
    PlatformTest::TearDown();
    Game::gameStage = GameStage::Ready;
}

GameController* GameFixture::StartGame() {
    game = GameScene::BuildGame();
    return game;
}

void GameFixture::ReturningPlayer() {
    engine::Store::SetInt("HasSelectGender", 1);
    engine::Store::SetInt("IsFirstPlay", 0);
    engine::Store::SetInt("RetractUnlock", 1);
    engine::Store::SetInt("ShuffleUnlock", 1);
}

bool GameFixture::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frames(1);
    }
    // Asks once more, so a condition met by the very last frame still counts.
    return done();
}

bool GameFixture::Settle(int maxFrames) {
    return StepUntil(
        [] {
            PlayController* pc = PlayController::Instance();
            // Idle bottles are not enough: the table can be banned, or a single bottle locked,
            // while none moves.
            if (pc->BanOperation || !pc->AllBottleIdle()) return false;
            return std::all_of(pc->Bottles.begin(), pc->Bottles.end(),
                               [](Bottle* b) { return b->CanOperate; });
        },
        maxFrames);
}

void GameFixture::TapBottle(int i) {
    Bottle* b = PlayController::Instance()->Bottles.at(static_cast<std::size_t>(i));
    engine::Input::QueueTap(GameScene::BottleScreenPoint(*b));
    Frames(2);
}

UI::GuideInfoPop* GameFixture::GuidePop() {
    return dynamic_cast<UI::GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get());
}

glm::vec2 GameFixture::SpeechPoint() {
    UI::GuideInfoPop* pop = GuidePop();
    if (!pop || !pop->GuideRect) return {360, 640};
    return UIManager::Instance()->GetScreenPos(pop->GuideRect) + glm::vec2(0, 100);
}

bool GameFixture::AnswerGuide(const std::function<bool()>& done, int maxFrames) {
    auto finished = [&] { return done ? done() : GuidePop() == nullptr; };
    for (int i = 0; i < maxFrames && !finished(); ++i) {
        UI::GuideInfoPop* pop = GuidePop();
        // A tap sent while the pop-up is busy or covered could land on another view, so such
        // frames just pass.
        if (pop && !pop->banOp && pop->Interactable && UIManager::Instance()->GetTopView() == pop) {
            engine::Input::QueueTap(SpeechPoint());
            Frames(2);
        } else {
            Frames(1);
        }
    }
    return finished();
}

void GameFixture::PlaySolution(int level) {
    auto data = LevelController::LoadOldLevelPuzzle(level);
    ASSERT_TRUE(data);
    for (const auto& op : data->Answer.Ops) {
        // Settling comes before each move and not after the last, so the final pour is still
        // running on return and the caller has to wait for it.
        ASSERT_TRUE(Settle());
        TapBottle(op.From);
        TapBottle(op.To);
    }
}

}  // namespace testsupport
