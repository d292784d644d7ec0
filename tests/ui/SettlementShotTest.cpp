// The win screen drawn by the GL backend after a won level, for a look: written to
// /tmp/settlement-*.png (the reveal done, and the video's coins landing), and the chest of level 10
// to /tmp/end-shots/chest-*.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "content/GameViews.h"
#include "content/SettlementView.h"
#include "content/Views.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "kit/DataManager.h"
#include "platform/Platform.h"
#include "progress/IGameController.h"
#include "tests/support/ShotFixture.h"
#include "ui/ChestView.h"
#include "ui/SettlementMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class LevelTen : public IGameController {
public:
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return 10; }
    bool CurrentPlayOldLevel() const override { return false; }
};

class SettlementShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        Platform::ResetForTests();
        DataManager::ResetForTests();
        IGameController::TestAds = true;  // the offer without a host
        WorldCamera(engine::Color::FromBytes(0x2B, 0x3A, 0x6B));
        Content::RegisterLiquidShaders();
        Views::Register();
        GameViews::Register();
        SettlementView::Register();
        manager = BuildUi();
        IGameController::Install(&game);
    }
    void TearDown() override {
        IGameController::Uninstall(&game);
        IGameController::TestAds = false;
        ShotTest::TearDown();
        Platform::ResetForTests();
    }
    UIManager* manager = nullptr;
    LevelTen game;
};

TEST_F(SettlementShots, TheResultsOfAWonLevel) {
    manager->ShowUIWithEnter(UIInfo::GameMenu());
    manager->ShowUIWithEnter(UIInfo::Settlement());
    auto* view = dynamic_cast<UI::SettlementMenu*>(UIInfo::Settlement().ViewInstance.Get());
    ASSERT_NE(view, nullptr);
    Frames(110);  // confetti over the title, the stars arriving
    Shot("/tmp/settlement-reveal.png");
    // Level 10 brings the chest: photographed at its reveal, then its bundle taken and flown.
    auto chest = [] { return dynamic_cast<UI::ChestView*>(UIInfo::ChestView().ViewInstance.Get()); };
    for (int i = 0; i < 60 * 10 && !(chest() && chest()->RevealDone()); ++i) Frames(1);
    ASSERT_TRUE(chest() && chest()->RevealDone());
    Frames(20);
    std::filesystem::create_directories("/tmp/end-shots");
    Shot("/tmp/end-shots/chest-reveal.png");
    chest()->VideoAdBtn->Press();
    Frames(40);
    Shot("/tmp/end-shots/chest-props-flying.png");
    for (int i = 0; i < 60 * 10 && !view->RevealDone(); ++i) Frames(1);
    ASSERT_TRUE(view->RevealDone());
    Frames(30);
    Shot("/tmp/settlement-won.png");

    view->VideoAdBtn->Press();
    for (int shot : {1, 2, 3}) {
        Frames(25);
        Shot("/tmp/settlement-coins" + std::to_string(shot) + ".png");
    }
}

}  // namespace
