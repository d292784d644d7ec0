// The home screen drawn by the GL backend for a look: the main page with its character, mid-swipe
// towards the shop, and the shop page; written to /tmp/home-*.png.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/HomeViews.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "kit/DataManager.h"
#include "progress/GamePoint.h"
#include "progress/LevelController.h"
#include "tests/support/GlFixture.h"
#include "ui/HomePanel.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class HomeScreenShots : public testsupport::GlTest<HomeScreenShots> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        DataManager::ResetForTests();
        Content::RegisterAll();
        HomeViews::Register();
        auto* cam = engine::GameObject::Create("World")->AddComponent<engine::Camera>();
        cam->backgroundColor = engine::Color::FromBytes(0x2B, 0x3A, 0x6B);
        manager = UIManager::BuildRoot();
        UiEffects::Build(manager);
        LevelController::LevelNum(13);
        GamePoint::Point(1240);
        GamePoint::NeedAlertBuyBottle(true);
    }
    void Shot(const char* path) {
        engine::Renderer::RenderFrame();
        EXPECT_TRUE(engine::Renderer::CapturePng(path));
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
    for (int i = 1; i <= 6; ++i) {
        engine::Input::QueuePointerMove({200.f + 40.f * i, 820});
        Frames(1);
    }
    Shot("/tmp/home-swipe.png");
    engine::Input::QueuePointerRelease({440, 820});
    Frames(40);
    Shot("/tmp/home-shop.png");
    home->GamePointUI->DoFlashing();
    home->GamePointUI->TweenToDelta(60, 0.5f);
    Frames(5);
    Shot("/tmp/home-flash.png");
}

}  // namespace
