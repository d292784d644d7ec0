// The extra bottle a rewarded video pays for, taken as a player takes it: into a level from the home
// screen, a tap on the in-level menu's button, the desktop host's video watched to its end.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "platform/DesktopHost.h"
#include "platform/Platform.h"
#include "progress/Game.h"
#include "progress/PropsData.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/BaseView.h"
#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class ExtraBottleTest : public testsupport::GameFixture {
protected:
    // A tap where the player sees the button, through the input path.
    void Tap(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        engine::Input::QueueTap(UIManager::Instance()->GetScreenPos(button->transform()));
        Frames(2);
    }
    static engine::Button* ButtonOf(UI::BaseView* view, const std::string& name) {
        if (!view) return nullptr;
        for (auto* b : view->gameObject()->GetComponentsInChildren<engine::Button>())
            if (b->gameObject()->Name() == name) return b;
        return nullptr;
    }
    static UI::GameMenu* Menu() { return dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()); }
};

// The advertisement controller used to come into being only with the first results screen, so the
// first level of every session offered no extra bottle and a tap on it did nothing.
TEST_F(ExtraBottleTest, TheFirstLevelOfAFreshSessionPaysTheExtraBottleForAWatchedVideo) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 4);
    Platform::InstallHost(std::make_unique<DesktopHost>());  // its videos are ready unless told otherwise
    Platform::Instance();
    StartGame();
    Frames(2);
    ASSERT_TRUE(UIInfo::MainMenu().ViewInstance);
    ASSERT_TRUE(StepUntil([] { return UIInfo::MainMenu().ViewInstance->CanInteractive(); }, 120));

    Tap(ButtonOf(UIInfo::MainMenu().ViewInstance.Get(), "StartBtn"));
    ASSERT_TRUE(
        StepUntil([] { return Game::gameStage == GameStage::Play && Menu() && Menu()->CanInteractive(); }));
    ASSERT_TRUE(Settle());
    const std::size_t bottles = PlayController::Instance()->Bottles.size();
    engine::Button* addBottle = Menu()->AddBottleBtn.Get();
    ASSERT_NE(addBottle, nullptr);
    EXPECT_TRUE(addBottle->interactable) << "a ready video is offered from the first level on";

    Tap(addBottle);
    ASSERT_TRUE(StepUntil([&] { return PlayController::Instance()->Bottles.size() == bottles + 1; }, 60 * 10))
        << "the video ends after a few seconds and pays one bottle";
    EXPECT_FALSE(PropsData::CanAddBottle()) << "once a level";
    EXPECT_FALSE(addBottle->interactable);
}

}  // namespace
