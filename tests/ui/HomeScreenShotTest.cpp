// The home screen drawn by the GL backend for a look: the main page with its character, mid-swipe
// towards the shop, and the shop page; written to /tmp/home-*.png.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/HomeViews.h"
#include "engine/Input.h"
#include "kit/DataManager.h"
#include "progress/GamePoint.h"
#include "progress/LevelController.h"
#include "tests/support/ShotFixture.h"
#include "ui/HomePanel.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Draws the home screen from a fixed state, level 13 with 1240 coins and the bottle badge on, so
// that the pictures can be compared between runs.
class HomeScreenShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        DataManager::ResetForTests();
        Content::RegisterAll();
        HomeViews::Register();
        WorldCamera(engine::Color::FromBytes(0x2B, 0x3A, 0x6B));
        manager = BuildUi();
        LevelController::LevelNum(13);
        GamePoint::Point(1240);
        GamePoint::NeedAlertBuyBottle(true);
    }
    UIManager* manager = nullptr;
};

TEST_F(HomeScreenShots, MainPageSwipeAndShop) {
    manager->ShowUIWithEnter(UIInfo::HomePanel());
    Frames(40);
    auto* home = dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    ASSERT_NE(home, nullptr);
    Shot("/tmp/home-main.png");

    engine::Input::QueuePointerPress({200, 820});
    Frames(1);
    // Six moves of 40 take the finger from x = 200 to 440, one move a frame. It is still down when
    // the picture is taken, so the pages are caught between their places.
    for (int i = 1; i <= 6; ++i) {
        engine::Input::QueuePointerMove({200.f + 40.f * i, 820});
        Frames(1);
    }
    Shot("/tmp/home-swipe.png");
    // Let go at the last move's point, and 40 frames give the slide time to finish.
    engine::Input::QueuePointerRelease({440, 820});
    Frames(40);
    Shot("/tmp/home-shop.png");
    // The flash and the half-second count start together, and the picture five frames later
    // catches the count under way.
    home->GamePointUI->DoFlashing();
    home->GamePointUI->TweenToDelta(60, 0.5f);
    Frames(5);
    Shot("/tmp/home-flash.png");
}

}  // namespace
