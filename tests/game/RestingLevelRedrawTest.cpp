// A level at rest on the real game scene draws a few frames a second, the character's idle breath
// posed at its slow rate as on the home screen; a pour draws every frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "meta/Role.h"
#include "puzzle/Bottle.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"

namespace {

class RestingLevelRedrawTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
        ReturningPlayer();
        engine::Store::SetInt("Level", 12);  // past the first levels, whose guide points and moves
        StartGame()->OnFakeLoadingFinish();
        ASSERT_TRUE(StepUntil([] {
            auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
            return main && main->CanInteractive();
        }));
        dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get())->OnStartBtnClick();
        ASSERT_TRUE(StepUntil([] { return UIInfo::GameMenu().ViewInstance && PlayController::Instance(); }));
        ASSERT_TRUE(Settle());
        engine::Redraw::SetSkipping(true);
        Frames(120);  // the level's entrance is over
        play = PlayController::Instance();
        role = dynamic_cast<Role*>(play->role);
        ASSERT_NE(role, nullptr);
    }
    void TearDown() override {
        engine::World::Get().SetRenderHook(nullptr);
        engine::Redraw::Reset();
        GameFixture::TearDown();
    }
    long DrawnOver(int n) {
        const long before = engine::Redraw::FramesDrawn();
        Frames(n);
        return engine::Redraw::FramesDrawn() - before;
    }
    // The first two bottles that take a pour from one to the other, as indices; -1 when none do.
    std::pair<int, int> APour() const {
        const auto& b = play->Bottles;
        for (std::size_t s = 0; s < b.size(); ++s)
            for (std::size_t t = 0; t < b.size(); ++t)
                if (s != t && !b[s]->BottleEmpty() && play->CanTransferWater(b[s], b[t]))
                    return {static_cast<int>(s), static_cast<int>(t)};
        return {-1, -1};
    }

    PlayController* play = nullptr;
    Role* role = nullptr;
};

TEST_F(RestingLevelRedrawTest, ALevelAtRestDrawsAFewFramesASecondAndAPourEveryFrame) {
    ASSERT_EQ(role->animator()->CurrentStateName(), "Stand");
    const long drawn = DrawnOver(300);  // five seconds
    EXPECT_GE(drawn, 5 * 3) << "the breathing still shows";
    EXPECT_LE(drawn, 5 * 6) << "not sixty a second";

    const auto [from, to] = APour();
    ASSERT_GE(from, 0) << "the level has no pour to make";
    TapBottle(from);
    TapBottle(to);
    ASSERT_TRUE(play->HasBottleTransfer());
    int pouring = 0, drawnPouring = 0;
    while (play->HasBottleTransfer() && pouring < 600) {
        drawnPouring += static_cast<int>(DrawnOver(1));
        ++pouring;
    }
    EXPECT_GT(pouring, 10);
    EXPECT_EQ(drawnPouring, pouring);
}

}  // namespace
