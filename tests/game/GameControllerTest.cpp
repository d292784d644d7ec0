// The game controller: the two first screens, the views it caches at start-up, setting levels up
// (replays, the end of the game, restarts), the road from a solved table to the results, the
// progress repair, focus and quit towards the host, and the graphics levels by device class.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/render/Shader.h"
#include "game/GameController.h"
#include "platform/AudioManager.h"
#include "progress/Game.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "tests/game/GameFixture.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/SpoiltAssets.h"
#include "tests/support/TempDir.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

using testsupport::CountSounds;
using Kind = AudioManager::Request::Kind;

class GameControllerTest : public testsupport::GameFixture {};

// Nothing is written to the store before StartGame, unlike the tests that call ReturningPlayer, so
// the controller has to treat this start as the first one. Two frames are stepped because the
// first of them runs Start, and the table and the music are looked at only after that.
TEST_F(GameControllerTest, TheVeryFirstRunGoesStraightIntoLevelOneAndAsksForTheGenderAfterLoading) {
    StartGame();
    Frames(2);
    // The instance keeps the answer for the whole session, while the static IsFirstPlay already
    // gives the answer for the next start. Code that runs during the first session has to ask the
    // instance, or it would take a new player for a returning one.
    EXPECT_TRUE(game->CurrentIsFirstPlay());
    EXPECT_FALSE(GameController::IsFirstPlay()) << "stored at once, so the next start is not a first one";
    EXPECT_EQ(Game::gameStage, GameStage::Play);
    EXPECT_EQ(game->CurrentPlayLevel(), 1);
    EXPECT_FALSE(game->CurrentPlayOldLevel());
    EXPECT_EQ(PlayController::Instance()->Bottles.size(), 3u);
    EXPECT_FALSE(UIInfo::HomePanel().ViewInstance);
    EXPECT_TRUE(UIInfo::GameMenu().ViewInstance);
    EXPECT_EQ(CountSounds(SoundType::BGM_Game, Kind::Loop), 1);
    EXPECT_EQ(CountSounds(SoundType::BGM_Menu, Kind::Loop), 0);

    EXPECT_FALSE(GuidePop()) << "not before the loading bar has finished";
    // The fixture builds the scene without the loading bars, so the test reports their end itself;
    // until this call the teacher stays away.
    game->OnFakeLoadingFinish();
    Frames(30);
    // The teacher asks, and brings the gender menu up once the question has been read.
    ASSERT_TRUE(GuidePop());
    // CurrentGuideEvent points at one of the pop-up's own members, so comparing addresses tells
    // which guide is running.
    EXPECT_EQ(GuidePop()->CurrentGuideEvent, &GuidePop()->GuideGender);
    // AnswerGuide gets its own condition here. By default it waits for the pop-up to close, but
    // the teacher stays open underneath the gender menu, and no taps are sent while another view
    // is on top.
    EXPECT_TRUE(AnswerGuide([] { return UIInfo::Gender().ViewInstance.Get() != nullptr; }));
}

TEST_F(GameControllerTest, ALaterRunOpensTheHomeScreenWithTheMenuMusic) {
    ReturningPlayer();
    StartGame();
    Frames(2);
    EXPECT_FALSE(game->CurrentIsFirstPlay());
    EXPECT_EQ(Game::gameStage, GameStage::Ready);
    EXPECT_TRUE(UIInfo::HomePanel().ViewInstance);
    EXPECT_EQ(CountSounds(SoundType::BGM_Menu, Kind::Loop), 1);
    EXPECT_EQ(CountSounds(SoundType::BGM_Game, Kind::Loop), 0);
    // Half of the same steps as in the first run: the bar ends and 30 frames pass, enough for the
    // teacher to appear there, so an empty gender view here means the question was really left
    // out.
    game->OnFakeLoadingFinish();
    Frames(30);
    EXPECT_FALSE(UIInfo::Gender().ViewInstance) << "the gender is asked for only once";
}

// No frame is stepped after StartGame, and that matters: the home panel opens during the first
// frames, so stepping would put it in ViewList and give it a ViewInstance. What is checked is
// therefore the state left by building and waking the scene alone.
TEST_F(GameControllerTest, StartUpLeavesTheThirteenViewsBuiltAndClosed) {
    ReturningPlayer();
    StartGame();
    UIManager* ui = UIManager::Instance();
    for (UIData* entry : {&UIInfo::HomePanel(), &UIInfo::MainMenu(), &UIInfo::ShopMenu(), &UIInfo::RoleMenu(),
                          &UIInfo::GameMenu(), &UIInfo::GameOption(), &UIInfo::GameProps(),
                          &UIInfo::GameDecor(), &UIInfo::Settlement(), &UIInfo::LevelMenu(),
                          &UIInfo::Setting(), &UIInfo::Quit(), &UIInfo::Gender()}) {
        EXPECT_TRUE(ui->IsCached(entry->Name)) << entry->Name;
        EXPECT_FALSE(entry->ViewInstance) << entry->Name;
    }
    EXPECT_FALSE(ui->IsCached(UIInfo::ChestView().Name)) << "not among the preloaded";
    EXPECT_TRUE(ui->ViewList().empty());
}

// A win is stored as a finish flag and a level number, and a session can end between the two.
// Level 7 with the flag set must become level 8 with the flag cleared; if the flag stayed, the
// next start would advance again. The repair is done before the first frame.
TEST_F(GameControllerTest, StartUpRepairsAWinRecordedWithoutItsAdvance) {
    ReturningPlayer();
    engine::Store::SetInt("Level", 7);
    engine::Store::SetInt("CurrentLevelFinish", 1);
    StartGame();
    EXPECT_EQ(LevelController::LevelNum(), 8);
    EXPECT_FALSE(LevelController::CurrentLevelFinish());
}

TEST_F(GameControllerTest, SettingUpAgainClearsTheLastTableAndChoosesTheLevel) {
    engine::Store::SetInt("Level", 12);  // straight into it: no home screen over the table
    StartGame();
    Frames(2);
    const struct {
        bool isOldLevel;
        int oldLevel;
        int level;
        // The level number counts only for a replay. {true, 4} plays level 4 as an old level,
        // while {false, 1} and {false, 99} both ignore their number and play the stored level 12.
        bool old;
    } cases[] = {{false, 1, 12, false}, {true, 4, 4, true}, {false, 99, 12, false}};
    for (const auto& c : cases) {
        game->CreateNewGame(c.isOldLevel, c.oldLevel);
        EXPECT_EQ(game->CurrentPlayLevel(), c.level);
        EXPECT_EQ(game->CurrentPlayOldLevel(), c.old);
        EXPECT_EQ(Game::gameStage, GameStage::Play);
        // Despite its name, LoadOldLevelPuzzle also serves the current level. The data gives both
        // the expected number of bottles and, below, a first move that is legal on a fresh table.
        auto data = LevelController::LoadOldLevelPuzzle(c.level);
        EXPECT_EQ(PlayController::Instance()->Bottles.size(), data->Puzzle.size()) << c.level;
        // A move, so the next set-up has a history to empty.
        ASSERT_TRUE(Settle());
        TapBottle(data->Answer.Ops[0].From);
        TapBottle(data->Answer.Ops[0].To);
        ASSERT_TRUE(Settle());
        // Exactly one also proves the clearing: had the previous case's move survived the set-up,
        // the second case would count 2 here.
        EXPECT_EQ(PlayerOperatorController::Instance()->OpCount(), 1);
    }
    // The last case left one move in the history, so a count of 0 afterwards can only come from
    // this set-up.
    game->CreateNewGame(false, 1);
    EXPECT_EQ(PlayerOperatorController::Instance()->OpCount(), 0);
    EXPECT_EQ(game->SetUpCount(), 5) << "the first frame's and four more";
}

TEST_F(GameControllerTest, OnceEveryLevelIsWonTheLastIsPlayedAsAReplay) {
    ReturningPlayer();
    // The highest level is stored as won, so there is no further level to advance to. The call
    // below asks for the current level with false, yet CurrentPlayOldLevel must come back true,
    // since a win here has no progress left to move.
    engine::Store::SetInt("Level", 300);
    engine::Store::SetInt("CurrentLevelFinish", 1);
    StartGame();
    engine::LogCapture log;
    game->CreateNewGame(false, 1);
    EXPECT_EQ(game->CurrentPlayLevel(), 300);
    EXPECT_TRUE(game->CurrentPlayOldLevel());
    EXPECT_TRUE(log.Contains("finish all level true 300")) << log.Text();
}

TEST_F(GameControllerTest, AMissingTestPuzzlePlaysTheCurrentLevel) {
    engine::Store::SetInt("Level", 12);
    LevelController::UseTestLevel = true;  // the current level's puzzle comes from a file that is not there
    LevelController::CurrentLoadPuzzlePath = "no-such-puzzle";
    engine::LogCapture log;
    StartGame();
    Frames(2);
    // Both settings are static and outlive the scene, so they are set back before the checks;
    // otherwise later tests in the same process would look for the missing file too.
    LevelController::UseTestLevel = false;
    LevelController::CurrentLoadPuzzlePath = "puzzle5";
    EXPECT_TRUE(log.Contains("test puzzle could not be read, playing level 12")) << log.Text();
    EXPECT_EQ(game->CurrentPlayLevel(), 12);
    EXPECT_FALSE(game->CurrentPlayOldLevel());
    EXPECT_EQ(PlayController::Instance()->Bottles.size(),
              LevelController::LoadOldLevelPuzzle(12)->Puzzle.size());
    EXPECT_EQ(LevelController::LevelNum(), 12);
}

// It used to end the process at every start: the stored level stayed the one whose file threw.
TEST_F(GameControllerTest, ALevelFileOfANumberBeyondDoubleRangeIsPassedOverAndTheNextStartIsFine) {
    // 1e400 is well-formed as a number but lies beyond the largest double, about 1.8e308, so
    // reading it fails on range and not on syntax. The object stays in scope for both starts, so
    // the file is as bad the second time.
    testsupport::SpoiltAssets assets({{12, "1e400"}});
    testsupport::TempDir data;
    const auto settings = data / "settings.db";
    // The store is opened on a real file so that the level written by the first start can be read
    // back by the second.
    ASSERT_TRUE(engine::Store::Open(settings));
    engine::Store::SetInt("Level", 12);  // not yet asked boy or girl: the start goes straight to the level
    const std::size_t bottles13 = LevelController::LoadOldLevelPuzzle(13)->Puzzle.size();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        engine::LogCapture log;
        StartGame();
        Frames(2);
        EXPECT_EQ(game->CurrentPlayLevel(), 13);
        EXPECT_FALSE(game->CurrentPlayOldLevel()) << "its win advances the progress as usual";
        EXPECT_EQ(LevelController::LevelNum(), 13);
        EXPECT_EQ(PlayController::Instance()->Bottles.size(), bottles13);
        EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), 0) << "nothing paid for the level passed over";
        // The first start finds 12 stored, passes it over and stores 13, with one log line and one
        // toast. The second finds 13 already stored and never meets the bad file, so both counts
        // are 0.
        const int once = start == 1 ? 1 : 0;
        EXPECT_EQ(log.Count("level 12 could not be read, playing level 13"), once) << log.Text();
        EXPECT_EQ(log.Count("show toast Level 12 could not be loaded, here is level 13"), once) << log.Text();
        EXPECT_FALSE(log.Contains("[error]")) << log.Text();

        // The next start: the same data folder, a fresh scene.
        GameScene::TearDown();
        engine::World::Get().Clear();
        Game::gameStage = GameStage::Ready;
        // Closing and reopening makes the next start read its level from the file.
        engine::Store::Close();
        ASSERT_TRUE(engine::Store::Open(settings));
    }
    // The loop leaves the store open, so it is closed before the temporary folder goes out of
    // scope.
    engine::Store::Close();
}

TEST_F(GameControllerTest, AReplayOfAnUnreadableLevelPlaysTheNextAndPaysOnlyForThat) {
    testsupport::SpoiltAssets assets({{4, std::nullopt}});
    engine::Store::SetInt("RetractUnlock", 1);  // no prop introduction over the table
    engine::Store::SetInt("ShuffleUnlock", 1);
    engine::Store::SetInt("Level", 9);
    StartGame();
    Frames(2);
    // Passing over a replay stores nothing, so the second request for level 4 meets the same bad
    // file and must show the toast again. A fresh LogCapture each time keeps the first toast from
    // satisfying the second check.
    for (int attempt = 0; attempt < 2; ++attempt) {
        engine::LogCapture log;
        game->CreateNewGame(true, 4);
        EXPECT_EQ(game->CurrentPlayLevel(), 5);
        EXPECT_TRUE(game->CurrentPlayOldLevel());
        EXPECT_TRUE(log.Contains("show toast Level 4 could not be loaded, here is level 5")) << log.Text();
    }
    // The solution belongs to level 5, which is on the table, not to level 4, which was asked for.
    PlaySolution(5);
    ASSERT_TRUE(StepUntil([] { return Game::gameStage == GameStage::Settlement; }, 600));
    EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), LevelController::GetLevelBaseReward(5));
    EXPECT_EQ(LevelController::LevelNum(), 9) << "a replay does not move the progress";
}

TEST_F(GameControllerTest, ASolvedTableIsPaidAtOnceAndTheResultsOpenTwoAndAHalfSecondsLater) {
    engine::Store::SetInt("RetractUnlock", 1);
    engine::Store::SetInt("ShuffleUnlock", 1);
    engine::Store::SetInt("Level", 9);
    StartGame();
    Frames(2);
    const struct {
        bool isOldLevel;
        int level;
        int coins;
        int storedLevelAfter;
    } cases[] = {{true, 4, 30, 9}, {false, 9, 60, 10}};
    for (const auto& c : cases) {
        game->CreateNewGame(c.isOldLevel, c.level);
        PlaySolution(c.level);
        ASSERT_TRUE(StepUntil([] { return Game::gameStage == GameStage::Settlement; }, 600)) << c.level;
        EXPECT_EQ(engine::Store::GetInt("GamePoint", 0), c.coins) << "paid the moment the table is solved";
        EXPECT_EQ(LevelController::LevelNum(), c.storedLevelAfter);
        // 2.4 and then 2.6 seconds lie on either side of the 2.5 second delay, leaving a tenth for
        // frame rounding.
        Seconds(2.4f);
        EXPECT_FALSE(UIInfo::Settlement().ViewInstance) << c.level;
        Seconds(0.2f);
        EXPECT_TRUE(UIInfo::Settlement().ViewInstance) << c.level;
        // Closed so that the next case starts without a results view; one left open would fail its
        // check at 2.4 seconds.
        UIManager::Instance()->CloseUI(UIInfo::Settlement(), {}, false);
    }
}

TEST_F(GameControllerTest, FocusLossArmsTheReminderAndReportsTheFirstRunFocusGainCancelsIt) {
    StartGame();
    Frames(2);
    engine::World::Get().SendFocus(false);
    // No frame is stepped between the event and the check, so the controller has to call the host
    // within the event itself.
    EXPECT_EQ(CallsTo("setNotificationAlarm"), 1);
    EXPECT_EQ(CallsTo("saveGameFirstPlayInfo"), 1);
    engine::World::Get().SendFocus(true);
    EXPECT_EQ(CallsTo("clearNotification"), 1);
    engine::World::Get().SendFocus(false);
    EXPECT_EQ(CallsTo("saveGameFirstPlayInfo"), 2) << "every focus loss of the first run";
    engine::World::Get().SendQuit();
    // Two focus losses and one quit make three: quitting arms the reminder and reports just as
    // losing focus does.
    EXPECT_EQ(CallsTo("setNotificationAlarm"), 3);
    EXPECT_EQ(CallsTo("saveGameFirstPlayInfo"), 3);
    // Quitting makes both calls, and their order is left open: whichever of the last two is not
    // the alarm is taken as the report.
    const auto& report =
        calls.back().method == "setNotificationAlarm" ? calls[calls.size() - 2] : calls.back();
    ASSERT_EQ(report.method, "saveGameFirstPlayInfo");
    ASSERT_EQ(report.args.size(), 2u);
    EXPECT_EQ(std::get<int>(report.args[1]), 1) << "the current level";
}

TEST_F(GameControllerTest, ALaterRunNeverReportsAFirstRun) {
    ReturningPlayer();
    StartGame();
    engine::World::Get().SendFocus(false);
    engine::World::Get().SendQuit();
    // One alarm for the focus loss and one for the quit; returning players still get the reminder,
    // only the report is dropped.
    EXPECT_EQ(CallsTo("setNotificationAlarm"), 2);
    EXPECT_EQ(CallsTo("saveGameFirstPlayInfo"), 0);
}

TEST_F(GameControllerTest, GraphicsLevelsFollowTheDeviceClass) {
    ReturningPlayer();
    StartGame();
    const struct {
        Quality quality;
        int cartoon, water, bottle, antiAliasing;
    } cases[] = {
        {Quality::Low, 100, 100, 100, 0},
        {Quality::Medium, 300, 200, 100, 2},
        {Quality::High, 300, 300, 300, 2},
    };
    for (const auto& c : cases) {
        QualityManager::hasInit = true;
        QualityManager::currentQuality = c.quality;
        game->SetupGraphics();
        const auto& g = game->Graphics();
        EXPECT_EQ(g.cartoonLod, c.cartoon) << QualityName(c.quality);
        EXPECT_EQ(g.waterLod, c.water) << QualityName(c.quality);
        EXPECT_EQ(g.bottleLod, c.bottle) << QualityName(c.quality);
        EXPECT_EQ(g.antiAliasing, c.antiAliasing) << QualityName(c.quality);
        // Multisampling must be on exactly when samples are asked for: off for Low with 0, on for
        // Medium and High with 2.
        EXPECT_EQ(g.allowMsaa, c.antiAliasing > 0);
    }
    // Looked at once after the loop, so it speaks for the state the High case leaves.
    EXPECT_FALSE(engine::Shader::IsKeywordEnabled("NO_VFACE"));
}

}  // namespace
