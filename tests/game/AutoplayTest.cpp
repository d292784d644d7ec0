// Autoplay in the real game scene: it plays levels by their stored solutions through the input path
// and the screens in the way, and it gives up with a reason instead of hanging.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/GameScene.h"
#include "engine/Application.h"
#include "engine/Store.h"
#include "game/Autoplay.h"
#include "meta/GenderController.h"
#include "platform/DesktopHost.h"
#include "platform/Platform.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "tests/game/GameFixture.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Runs Autoplay against the real scene, one Step to a frame, and judges it by its final status,
// the lines it reported and the level reached. Make connects it to the scene through a host that
// finds bottles on the screen and collects the report lines. Run then steps it until it stops or
// the frame limit is reached. Tests that need a certain level put it in the store before
// StartGame, and some open a screen or an advertisement that Autoplay has to deal with.
class AutoplayTest : public testsupport::GameFixture {
protected:
    Autoplay Make(int levels) {
        Autoplay::Host host;
        // The bottle list is read afresh on each call, so the positions follow a change of level.
        // An index outside the list gives no position instead of reading past its end.
        host.BottleScreenPosition = [](int i) -> std::optional<glm::vec2> {
            const auto& bottles = PlayController::Instance()->Bottles;
            if (i < 0 || i >= static_cast<int>(bottles.size())) return std::nullopt;
            return GameScene::BottleScreenPoint(*bottles[static_cast<std::size_t>(i)]);
        };
        // Holds the fixture's address, so the Autoplay must not outlive the test it was made in.
        host.Report = [this](const std::string& line) { lines.push_back(line); };
        Autoplay autoplay(levels, host);
        autoplay.AddStandardRules();
        return autoplay;
    }
    // Steps before running the frame, so a finished run returns at once with no extra frame.
    // Running means the limit was used up, and the caller may go on with the same Autoplay.
    Autoplay::Status Run(Autoplay& autoplay, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            const Autoplay::Status s = autoplay.Step();
            if (s != Autoplay::Status::Running) return s;
            Frames(1);
        }
        return Autoplay::Status::Running;
    }
    std::vector<std::string> lines;
};

TEST_F(AutoplayTest, FromTheHomeScreenPlaysTwoLevelsAndStopsWithTheThirdSetUp) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 6);
    StartGame();
    Autoplay autoplay = Make(2);
    ASSERT_EQ(Run(autoplay, 60 * 120), Autoplay::Status::Done) << autoplay.Message();
    EXPECT_EQ(autoplay.LevelsWon(), 2);
    // Two wins from level 6, those of 6 and 7, leave the number at 8.
    EXPECT_EQ(LevelController::LevelNum(), 8);
    EXPECT_EQ(game->CurrentPlayLevel(), 8);
    EXPECT_EQ(Game::gameStage, GameStage::Play);
    EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), 60);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "autoplay: home"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "autoplay: level 7 won (2/2)"), lines.end());
}

TEST_F(AutoplayTest, OnTheFirstRunItPicksAGenderConfirmsAndPlaysLevelOne) {
    StartGame();
    Frames(2);
    game->OnFakeLoadingFinish();  // no bar in this scene: its end comes by hand
    Autoplay autoplay = Make(1);
    ASSERT_EQ(Run(autoplay, 60 * 60), Autoplay::Status::Done) << autoplay.Message();
    EXPECT_TRUE(GenderController::HasSelectGender());
    EXPECT_FALSE(UIInfo::Gender().ViewInstance);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "autoplay: gender"), 2) << "a pick, then the confirm";
    EXPECT_EQ(LevelController::LevelNum(), 2);
}

TEST_F(AutoplayTest, AScreenItHasNoAnswerForEndsTheRunNamingIt) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 6);
    StartGame();
    Frames(2);
    game->CreateNewGame(false, 1);
    UIManager::Instance()->ShowUIWithEnter(UIInfo::GameDecor());
    Autoplay autoplay = Make(1);
    // The limit lies 100 frames above Autoplay's own, so the run ends because Autoplay gives up
    // and not because Run does.
    ASSERT_EQ(Run(autoplay, Autoplay::StuckFrames + 100), Autoplay::Status::Stuck);
    EXPECT_NE(autoplay.Message().find("top view GameDecor"), std::string::npos) << autoplay.Message();
    // The number hasn't moved, so the run gave up without winning a level.
    EXPECT_EQ(LevelController::LevelNum(), 6);
}

TEST_F(AutoplayTest, AnAdvertisementOverTheTableIsClosedAndThePlayGoesOn) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 6);
    engine::Store::SetInt("DesktopInterstitialReady", 1);
    auto desktop = std::make_unique<DesktopHost>();
    // Taken before the move, which leaves the unique_ptr empty. The test needs it later to ask
    // which advertisement is showing.
    DesktopHost* host = desktop.get();
    Platform::InstallHost(std::move(desktop));
    StartGame();
    Autoplay autoplay = Make(1);
    // Into the level, then an interstitial comes up in the middle of it.
    ASSERT_EQ(Run(autoplay, 600), Autoplay::Status::Running);
    // The 600 frames above may end at a moment when no level is in play. This waits for one,
    // without stepping Autoplay, so that the advertisement comes up over the table.
    ASSERT_TRUE(StepUntil([&] { return Game::gameStage == GameStage::Play; }, 600));
    Platform::ShowAdsInterstitial();
    ASSERT_EQ(host->ShowingAd(), DesktopHost::AdKind::Interstitial);
    ASSERT_EQ(Run(autoplay, 60 * 60), Autoplay::Status::Done) << autoplay.Message();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "autoplay: advertisement"), lines.end());
    EXPECT_EQ(LevelController::LevelNum(), 7);
}

TEST_F(AutoplayTest, SettingsAndTheQuitQuestionOverTheHomeScreenAreAnsweredWithoutQuitting) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 6);
    StartGame();
    ASSERT_TRUE(
        StepUntil([] { return UIInfo::MainMenu().ViewInstance && Game::gameStage == GameStage::Ready; }));
    // Both screens are opened over the home screen, the quit question last, so Autoplay has two of
    // them to clear before it can play.
    UIManager::Instance()->ShowUIWithEnter(UIInfo::Setting());
    UIManager::Instance()->ShowUIWithEnter(UIInfo::Quit());
    Autoplay autoplay = Make(1);
    ASSERT_EQ(Run(autoplay, 60 * 60), Autoplay::Status::Done) << autoplay.Message();
    // The quit question can also be answered with yes, which would ask the application to quit, so
    // reaching the next level isn't proof enough.
    EXPECT_FALSE(engine::Application::QuitRequested());
    for (const char* met : {"autoplay: quit", "autoplay: settings"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), met), lines.end()) << met;
    EXPECT_EQ(LevelController::LevelNum(), 7);
}

}  // namespace
