// Warm frames of the real game allocate nothing: a press of the undo button and a pour on the level's
// table, each repeated until every pool and buffer has reached its size, then counted. Its own
// executable, because counting needs the global operator new replaced for the whole binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "bench/support/AllocationCounter.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "game/GameController.h"
#include "progress/PropsData.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleData.h"
#include "ui/GameMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Two bottles that pour into each other and back, and an empty one, so a pour can repeat for ever.
PuzzleData BackAndForth() {
    PuzzleData d;
    d.Puzzle = {101, 202, 0};
    d.ColorCount = 2;
    d.AdditionalBottle = 1;
    return d;
}

class WarmFrameAllocationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Random::Seed(5);
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });  // null backend
        engine::Store::SetInt("HasSelectGender", 1);
        engine::Store::SetInt("IsFirstPlay", 0);
        engine::Store::SetInt("RetractUnlock", 1);
        engine::Store::SetInt("Prop_RetractCount", 100000);
        GameController* game = GameScene::BuildGame();
        game->OnFakeLoadingFinish();
        engine::FixedStep().Frames(240);
        if (auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get()))
            main->OnStartBtnClick();
        engine::FixedStep().Frames(240);
    }
    static void TearDownTestSuite() {
        GameScene::TearDown();
        engine::World::Get().Clear();
    }

    void SetUp() override {
        play = PlayController::RecordedInstance();
        menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
        ASSERT_NE(play, nullptr);
        ASSERT_NE(menu, nullptr);
        BottleFactory::Instance()->ClearBottles();
        PlayerOperatorController::Instance()->Init();
        play->InitPuzzle(BackAndForth());
        step.Frames(120);
    }

    // Allocations made by the frames of one round, after the same round has run warm rounds times.
    long long AllocationsOfAWarmRound(const std::function<void()>& round, int warm = 4) {
        for (int i = 0; i < warm; ++i) round();
        const long long before = AllocationCount();
        // GW_TRACE_ALLOCATIONS=1: the call stack of each allocation counted, on standard error.
        TraceAllocations(std::getenv("GW_TRACE_ALLOCATIONS") != nullptr);
        round();
        TraceAllocations(false);
        return AllocationCount() - before;
    }
    void TapBottle(int i) {
        engine::Input::QueueTap(GameScene::BottleScreenPoint(*play->Bottles[static_cast<std::size_t>(i)]));
        step.Frames(2);  // a press, then the release
    }
    void Press(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button);
        engine::Input::QueueTap(UIManager::RecordedInstance()->GetScreenPos(button->transform()));
        step.Frames(2);
    }

    engine::FixedStep step;
    PlayController* play = nullptr;
    UI::GameMenu* menu = nullptr;
};

TEST_F(WarmFrameAllocationTest, AnUndoPressAllocatesNothing) {
    const int undosBefore = PropsData::RetractCount();
    const long long n = AllocationsOfAWarmRound([&] {
        TapBottle(0);
        TapBottle(2);
        step.Frames(120);  // the pour runs out
        Press(menu->RetractBtn);
        step.Frames(90);
    });
    EXPECT_LT(PropsData::RetractCount(), undosBefore) << "the undo press never reached the button";
    EXPECT_EQ(n, 0);
}

TEST_F(WarmFrameAllocationTest, APourAllocatesNothing) {
    const long long n = AllocationsOfAWarmRound([&] {
        TapBottle(0);
        TapBottle(2);
        step.Frames(120);
        TapBottle(2);
        TapBottle(0);
        step.Frames(120);
    });
    EXPECT_EQ(n, 0);
}

}  // namespace
