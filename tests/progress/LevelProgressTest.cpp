// Level progression: the coins each level band pays, replays that pay without advancing, the last
// level replayed for ever, the chest every fifth new level, the start-up repair, the puzzle chosen,
// and a win that lands in the store whole or not at all.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/DataManager.h"
#include "kit/PrefsItem.h"
#include "progress/GamePoint.h"
#include "progress/LevelController.h"
#include "puzzle/PuzzleController.h"
#include "tests/progress/ProgressFixture.h"
#include "tests/support/SpoiltAssets.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::ProgressTest;
using Messages = std::vector<std::string>;

// Plays wins, replays, repairs and puzzle loads through LevelController and checks where their
// results show: the two stored progress keys, the coin total, and the fixture's message and
// analytics records. Most cases write the keys with StoreProgress, make one call and read the keys
// back with Stored. The store is shared static state, so loops set what they depend on before each
// call. The LevelWinOnFileTest cases open a real settings file, and close and reopen it to tell
// what reached the file from what was only in memory.
void StoreProgress(int level, bool finished) {
    engine::Store::SetInt("Level", level);
    engine::Store::SetInt("CurrentLevelFinish", finished ? 1 : 0);
}

// Holds both progress keys as one value, so that a single EXPECT_EQ checks them together and
// prints both when they differ.
struct Progress {
    int level;
    bool finished;
    friend bool operator==(const Progress&, const Progress&) = default;
};
std::ostream& operator<<(std::ostream& os, const Progress& p) {
    return os << "(" << p.level << ", " << (p.finished ? "true" : "false") << ")";
}
// Reads the raw keys instead of calling LevelNum, which would turn a stored 1000 into 300. Missing
// keys read as (1, false), so a store never written compares equal to a fresh install.
Progress Stored() {
    return {engine::Store::GetInt("Level", 1), engine::Store::GetInt("CurrentLevelFinish", 0) == 1};
}

// The first theme that a playable level unlocks, from the shipped configuration.
const ThemeItem* ThemeUnlockedByALevel() {
    // The loop has to bind by reference: the element's address is compared with the pointer from
    // GetUnlockTheme and then returned. The lookup also settles levels shared by two themes, since
    // only the theme it returns is accepted.
    for (const ThemeItem& t : DataManager::ThemeData().Themes)
        if (t.UnlockLevel >= 1 && t.UnlockLevel <= LevelController::MaxLevelNum &&
            DataManager::ThemeData().GetUnlockTheme(t.UnlockLevel) == &t)
            return &t;
    return nullptr;
}

// The cases sit on both sides of each band edge: 30 and 31, 70 and 71, 100 and 101.
TEST_F(ProgressTest, EachLevelBandPaysItsCoinsOnAFirstWinAndOnAReplay) {
    const struct {
        int level;
        int coins;
    } cases[] = {
        {1, 30}, {30, 30}, {31, 50}, {70, 50}, {71, 70}, {100, 70}, {101, 150}, {299, 150}, {300, 150},
    };
    for (const auto& c : cases) {
        for (bool replay : {false, true}) {
            engine::Store::Close();
            messages.clear();
            // A replay is set up with progress at 300, so no listed level lies ahead of it; a
            // first win needs the level itself to be the current one.
            StoreProgress(replay ? 300 : c.level, false);
            // Starting from 7 coins shows that the reward is added to the total: level 31 must end
            // at 57, not 50.
            GamePoint::Point(7);
            LevelController::PassLevel(c.level, replay);
            EXPECT_EQ(GamePoint::Point(), 7 + c.coins) << c.level << (replay ? " replay" : "");
            // The journal must hold exactly one entry, so setting the total to 7 may not announce
            // a gain.
            EXPECT_EQ(messages, Messages{"PointGain " + std::to_string(c.coins)}) << c.level;
            EXPECT_EQ(LevelController::GetLevelBaseReward(c.level), c.coins) << c.level;
        }
    }
}

TEST_F(ProgressTest, AFirstWinAdvancesTheProgressAndIsReported) {
    EXPECT_EQ(LevelController::LevelNum(), 1);  // a fresh install
    EXPECT_FALSE(LevelController::FinishAllLevel());
    LevelController::PassLevel(1, false);
    // This is again a win of the current level, because the call before it has moved the progress
    // from 1 to 2.
    LevelController::PassLevel(2, false);
    EXPECT_EQ(Stored(), (Progress{3, false}));
    EXPECT_EQ(Wins(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ProgressTest, AReplayPaysButNeitherAdvancesNorUnlocksNorReports) {
    const ThemeItem* theme = ThemeUnlockedByALevel();
    ASSERT_NE(theme, nullptr) << "the shipped themes unlock at no level";
    const int level = theme->UnlockLevel;
    const std::string key = "ThemeIsUnlock_" + std::to_string(theme->Id);
    // Puts the player ten levels past the theme's level, capped at the last one: an unlock level
    // of 20 stores 30, and 295 stores 300.
    StoreProgress(level + 10 <= 300 ? level + 10 : 300, false);
    const Progress before = Stored();

    LevelController::PassLevel(level, true);
    EXPECT_EQ(GamePoint::Point(), LevelController::GetLevelBaseReward(level));
    EXPECT_EQ(Stored(), before);
    // Checks for the key itself, not its value, so even a stored 0 would count as a write by the
    // replay.
    EXPECT_FALSE(engine::Store::HasKey(key));
    EXPECT_TRUE(Wins().empty());

    LevelController::PassLevel(5, true);  // the listed case: level 5 while at a later level
    EXPECT_EQ(GamePoint::Point(), LevelController::GetLevelBaseReward(level) + 30);
    EXPECT_EQ(Stored(), before);
}

TEST_F(ProgressTest, AFirstWinAtAThemesLevelUnlocksThatTheme) {
    const ThemeItem* theme = ThemeUnlockedByALevel();
    ASSERT_NE(theme, nullptr);
    // The unlock hangs on a first win of exactly this level, so the progress is placed there and
    // the win is passed as new.
    StoreProgress(theme->UnlockLevel, false);
    LevelController::PassLevel(theme->UnlockLevel, false);
    EXPECT_EQ(engine::Store::GetInt("ThemeIsUnlock_" + std::to_string(theme->Id), 0), 1);
}

TEST_F(ProgressTest, TheLastLevelStaysTheCurrentOneAndIsThenReplayedAsOld) {
    StoreProgress(300, false);
    EXPECT_EQ(LevelController::ChooseLevel(false, 0).isOldLevel, false);
    LevelController::PassLevel(300, false);
    // There is no level 301 to advance to, so the win stays recorded as a set finish flag. That
    // flag is what turns the next choice of 300 into a replay.
    EXPECT_EQ(Stored(), (Progress{300, true}));
    EXPECT_TRUE(LevelController::FinishAllLevel());
    EXPECT_EQ(GamePoint::Point(), 150);
    EXPECT_EQ(Wins(), (std::vector<std::string>{"300"}));

    engine::LogCapture log;
    const auto next = LevelController::ChooseLevel(false, 0);
    EXPECT_EQ(next.level, 300);
    EXPECT_TRUE(next.isOldLevel);
    EXPECT_TRUE(log.Contains("finish all level true 300")) << log.Text();

    LevelController::PassLevel(next.level, next.isOldLevel);
    LevelController::RepairProgress();  // the next start-up leaves a finished game alone
    EXPECT_EQ(Stored(), (Progress{300, true}));
    // The first win and the replay each pay 150.
    EXPECT_EQ(GamePoint::Point(), 300);
    EXPECT_EQ(Wins().size(), 1u);
}

TEST_F(ProgressTest, ChoosingALevelPlaysTheReplayAskedForOrTheCurrentLevel) {
    StoreProgress(40, false);
    // The second row shows that oldLevel is ignored unless a replay is asked for: (false, 12)
    // still plays 40. The last shows that a replay of the current level remains a replay.
    const struct {
        bool isOld;
        int oldLevel;
        int level;
        bool playedAsOld;
    } cases[] = {{false, 0, 40, false}, {false, 12, 40, false}, {true, 5, 5, true}, {true, 40, 40, true}};
    for (const auto& c : cases) {
        const auto choice = LevelController::ChooseLevel(c.isOld, c.oldLevel);
        EXPECT_EQ(choice.level, c.level) << c.isOld << " " << c.oldLevel;
        EXPECT_EQ(choice.isOldLevel, c.playedAsOld) << c.isOld << " " << c.oldLevel;
    }
}

TEST_F(ProgressTest, StepsBackAndForthStopAtTheEnds) {
    // Stepping back keeps the finish flag, so (5, true) becomes (4, true), while stepping forward
    // clears it, so (5, true) becomes (6, false). At either end the pair is left as it was.
    const struct {
        Progress start;
        bool forward;
        Progress after;
    } cases[] = {
        {{1, false}, false, {1, false}},    {{5, true}, false, {4, true}},    {{5, true}, true, {6, false}},
        {{299, false}, true, {300, false}}, {{300, true}, true, {300, true}},
    };
    for (const auto& c : cases) {
        StoreProgress(c.start.level, c.start.finished);
        if (c.forward)
            LevelController::ToNextLevel();
        else
            LevelController::ForcePreLevel();
        EXPECT_EQ(Stored(), c.after) << c.start << (c.forward ? " forward" : " back");
    }
}

TEST_F(ProgressTest, StartUpRepairAdvancesAWinThatWasNeverAdvanced) {
    // An out-of-range level is brought into range and the flag is then judged against the result:
    // (999, true) ends as (300, true), because the last level has nothing to advance to.
    const struct {
        Progress stored;
        Progress repaired;
    } cases[] = {
        {{7, true}, {8, false}},      // killed between recording the win and the advance (an older save)
        {{299, true}, {300, false}},  //
        {{300, true}, {300, true}},   // every level won: final
        {{7, false}, {7, false}},     // nothing to repair
        {{0, false}, {1, false}},     // out of range: the nearest level
        {{999, true}, {300, true}},
    };
    for (const auto& c : cases) {
        StoreProgress(c.stored.level, c.stored.finished);
        LevelController::RepairProgress();
        EXPECT_EQ(Stored(), c.repaired) << c.stored;
        // Wins and coins are not reset between cases, so a report or payment made by an earlier
        // repair would still show here.
        EXPECT_TRUE(Wins().empty()) << "a repair is no new win";
        EXPECT_EQ(GamePoint::Point(), 0) << "a repair pays nothing";
    }
}

TEST_F(ProgressTest, AnOutOfRangeStoredLevelReadsAsTheNearestLevelWithOneLogLine) {
    engine::LogCapture log;
    engine::Store::SetInt("Level", 1000);
    EXPECT_EQ(LevelController::LevelNum(), 300);
    EXPECT_EQ(LevelController::LevelNum(), 300);
    // Two reads of the same bad value must share one line, so the log does not fill up however
    // often the level is asked for.
    EXPECT_EQ(log.Count("out of range"), 1) << log.Text();
    engine::Store::SetInt("Level", -3);
    EXPECT_EQ(LevelController::LevelNum(), 1);
    // The default of 0 differs from -3, so this proves that the stored entry is still there and
    // was not replaced by the clamped level.
    EXPECT_EQ(engine::Store::GetInt("Level", 0), -3) << "reading changes nothing stored";
}

TEST_F(ProgressTest, AWinOfNoSuchLevelRecordsNothing) {
    engine::LogCapture log;
    // Takes the values just outside both ends of 1 to 300, plus a negative one; each refusal must
    // log its own line.
    for (int level : {0, -1, 301}) LevelController::PassLevel(level, false);
    EXPECT_EQ(log.Count("out of range"), 3) << log.Text();
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_EQ(Stored(), (Progress{1, false}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProgressTest, TheChestFollowsEveryFifthNewLevelOnly) {
    // Level 0 is listed because it divides by five and still must give no chest. Level 300 does
    // give one, although no new level follows it.
    const struct {
        int level;
        bool replay;
        bool chest;
    } cases[] = {
        {5, false, true},   {10, false, true}, {11, false, false}, {4, false, false},
        {300, false, true}, {5, true, false},  {10, true, false},  {0, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelController::HasPropsReward(c.level, c.replay), c.chest) << c.level << " " << c.replay;
}

// Supplies the level and replay flag that PassLevel without arguments asks the installed
// controller for. CreateNewGame does nothing, as these tests start no game.
class FakeGameController : public IGameController {
public:
    int level = 1;
    bool old = false;
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return level; }
    bool CurrentPlayOldLevel() const override { return old; }
};

TEST_F(ProgressTest, PassLevelWinsWhatTheGameControllerIsPlaying) {
    engine::LogCapture log;
    LevelController::PassLevel();  // no controller yet
    EXPECT_EQ(GamePoint::Point(), 0);
    EXPECT_TRUE(log.Contains("no game controller")) << log.Text();

    FakeGameController game;
    IGameController::Install(&game);
    StoreProgress(40, false);
    game.level = 40;
    LevelController::PassLevel();
    game.level = 3;
    game.old = true;
    LevelController::PassLevel();
    // Level 40 pays 50 as a first win and level 3 pays 30 as a replay. Only the first moves the
    // progress, from 40 to 41.
    EXPECT_EQ(GamePoint::Point(), 50 + 30);
    EXPECT_EQ(Stored(), (Progress{41, false}));
}

TEST_F(ProgressTest, ALevelPlaysThePuzzleFileNamedByItsNumber) {
    StoreProgress(12, false);
    const auto current = LevelController::LoadLevelPuzzle();
    const auto replay = LevelController::LoadOldLevelPuzzle(7);
    const auto file12 = PuzzleController::Instance()->LoadPuzzleData("12");
    const auto file7 = PuzzleController::Instance()->LoadPuzzleData("7");
    ASSERT_TRUE(current && replay && file12 && file7);
    EXPECT_EQ(current->Puzzle, file12->Puzzle);
    EXPECT_EQ(replay->Puzzle, file7->Puzzle);
    // Guards the two checks above: if both files held the same puzzle, loading the wrong one would
    // go unnoticed.
    EXPECT_NE(file12->Puzzle, file7->Puzzle);
    EXPECT_EQ(LevelController::LevelPuzzleName(7), "7");
}

TEST_F(ProgressTest, TheTestSwitchAndLevelsThatDoNotExistLoadNothingAndSaySo) {
    StoreProgress(12, false);
    LevelController::UseTestLevel = true;
    engine::LogCapture log;
    // With the switch on, this loader returns nothing and does not fall back to level 12; the
    // fallback belongs to LoadPlayableLevel.
    EXPECT_FALSE(LevelController::LoadLevelPuzzle());  // no test puzzle ships
    EXPECT_TRUE(log.Contains("Test/puzzle5")) << log.Text();
    EXPECT_TRUE(LevelController::LoadOldLevelPuzzle(12)) << "the switch does not apply to replays";
    log.Clear();
    EXPECT_FALSE(LevelController::LoadOldLevelPuzzle(0));
    EXPECT_FALSE(LevelController::LoadOldLevelPuzzle(301));
    EXPECT_EQ(log.Count("no such level"), 2) << log.Text();
}

// ---- a level file that cannot be read

TEST_F(ProgressTest, AnUnreadableLevelIsPassedOverForTheNextThatReadsAndCostsNothing) {
    const std::optional<std::string> none;
    // Each row gives the spoilt files, the stored progress, the choice asked for, the choice
    // expected and the progress left behind. Passing over the current level moves the progress
    // too: with 12 spoilt, 13 is played and stored. A replay searches upward as a replay until it
    // reaches the current level, which is then played as new: 11 spoilt with 12 stored gives (12,
    // false). When nothing ahead reads, level 1 is replayed and the progress stays.
    const struct {
        const char* name;
        std::map<int, std::optional<std::string>> spoilt;
        Progress stored;
        LevelController::LevelChoice chosen;
        LevelController::LevelChoice played;
        Progress after;
    } cases[] = {
        {"the current level", {{12, "1e400"}}, {12, false}, {12, false}, {13, false}, {13, false}},
        {"two in a row", {{12, none}, {13, "{"}}, {12, false}, {12, false}, {14, false}, {14, false}},
        {"a replay", {{7, "1e407"}}, {12, false}, {7, true}, {8, true}, {12, false}},
        {"a replay just below the current", {{11, none}}, {12, false}, {11, true}, {12, false}, {12, false}},
        {"a replay, then the current",
         {{11, none}, {12, "[]"}},
         {12, false},
         {11, true},
         {13, false},
         {13, false}},
        {"the last, all won", {{300, none}}, {300, true}, {300, true}, {1, true}, {300, true}},
        {"nothing ahead reads",
         {{299, none}, {300, none}},
         {299, false},
         {299, false},
         {1, true},
         {299, false}},
        {"a replay out of range", {}, {12, false}, {301, true}, {1, true}, {12, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to live until the end of the iteration, so that the files are still spoilt when
        // LoadPlayableLevel tries them.
        testsupport::SpoiltAssets assets(c.spoilt);
        StoreProgress(c.stored.level, c.stored.finished);
        // The total is noted per case and compared afterwards, since passing over a level may
        // neither pay nor charge coins.
        const int coins = GamePoint::Point();
        messages.clear();
        engine::LogCapture log;
        const auto got = LevelController::LoadPlayableLevel(c.chosen);
        EXPECT_EQ(got.choice.level, c.played.level);
        EXPECT_EQ(got.choice.isOldLevel, c.played.isOldLevel);
        ASSERT_TRUE(got.puzzle);
        EXPECT_EQ(got.puzzle->Puzzle,
                  PuzzleController::Instance()->LoadPuzzleData(std::to_string(c.played.level))->Puzzle);
        // Names the level first chosen, not the last one skipped: with 12 and 13 both spoilt it is
        // 12.
        EXPECT_EQ(got.passedOver, c.chosen.level);
        EXPECT_EQ(Stored(), c.after);
        EXPECT_EQ(GamePoint::Point(), coins);
        EXPECT_EQ(messages, Messages{});
        // One line covers the whole search, even when several levels were skipped on the way.
        EXPECT_EQ(log.Count("could not be read, playing level " + std::to_string(c.played.level)), 1)
            << log.Text();
    }
}

TEST_F(ProgressTest, AReadableLevelIsPlayedAsChosenAndAMissingTestPuzzleGivesTheCurrentLevel) {
    StoreProgress(12, false);
    for (auto chosen : {LevelController::LevelChoice{12, false}, LevelController::LevelChoice{5, true}}) {
        engine::LogCapture log;
        const auto got = LevelController::LoadPlayableLevel(chosen);
        EXPECT_EQ(got.choice.level, chosen.level);
        EXPECT_EQ(got.choice.isOldLevel, chosen.isOldLevel);
        EXPECT_TRUE(got.puzzle);
        // Zero is no level number, so it serves to say that nothing was passed over.
        EXPECT_EQ(got.passedOver, 0);
        EXPECT_FALSE(log.Contains("[warn]")) << log.Text();
    }
    LevelController::UseTestLevel = true;  // no test puzzle ships
    engine::LogCapture log;
    // A missing test puzzle costs no level: the file of level 12 is played as new and the progress
    // stays at 12.
    const auto got = LevelController::LoadPlayableLevel({12, false});
    EXPECT_EQ(got.choice.level, 12);
    EXPECT_FALSE(got.choice.isOldLevel);
    EXPECT_TRUE(got.puzzle);
    EXPECT_TRUE(log.Contains("test puzzle could not be read, playing level 12")) << log.Text();
    EXPECT_EQ(Stored(), (Progress{12, false}));
}

TEST_F(ProgressTest, WhenNoLevelReadsTheProgressStaysAndItIsSaidOnce) {
    std::map<int, std::optional<std::string>> all;
    for (int level = 1; level <= LevelController::MaxLevelNum; ++level) all[level] = std::nullopt;
    testsupport::SpoiltAssets assets(all);
    StoreProgress(40, false);
    engine::LogCapture log;
    const auto got = LevelController::LoadPlayableLevel({40, false});
    EXPECT_FALSE(got.puzzle);
    // The chosen level is reported even though the search found nothing, so only the empty puzzle
    // tells that there is nothing to play.
    EXPECT_EQ(got.passedOver, 40);
    EXPECT_EQ(Stored(), (Progress{40, false}));
    // All 300 levels fail, yet a single summary line is expected. The failure text is cut to 500
    // characters to keep the output readable.
    EXPECT_EQ(log.Count("no level file could be read"), 1) << log.Text().substr(0, 500);
}

// ---- the win as one change of a real settings file

class LevelWinOnFileTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        ASSERT_TRUE(engine::Store::Open(file));
    }
    void TearDown() override {
        engine::Store::Close();
        ProgressTest::TearDown();
    }
    // The disk has room again by the next start: a file still holding the refusal would not be ours.
    void Reopen() {
        // The store is closed first, so that reads after the open come from the file and not from
        // values held in memory.
        engine::Store::Close();
        Exec("DROP TRIGGER IF EXISTS refuse");
        ASSERT_TRUE(engine::Store::Open(file));
    }
    // Makes SQLite fail every write of key and end the open transaction, as a full disk would.
    void RefuseKey(const std::string& key) {
        // A trigger is part of the database file, so one created over this separate connection
        // also acts on the store's. RAISE(ROLLBACK) undoes the whole open transaction, not just
        // the refused insert, so earlier writes of the same win are lost with it.
        Exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = '" + key +
             "' BEGIN SELECT RAISE(ROLLBACK, 'disk is full'); END");
    }
    // Works over its own connection beside the store's. A failed ASSERT here returns from this
    // helper only; the calling test carries on.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // The message is allocated by SQLite and must be freed by it; when no error was set the
        // pointer is null, which sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Must stay declared before file, whose initialiser uses it; members are initialised in
    // declaration order.
    testsupport::TempDir folder;
    std::filesystem::path file = folder / "settings.db";
};

TEST_F(LevelWinOnFileTest, CoinsProgressAndThemeLandTogether) {
    const ThemeItem* theme = ThemeUnlockedByALevel();
    ASSERT_NE(theme, nullptr);
    const int level = theme->UnlockLevel;
    StoreProgress(level, false);
    GamePoint::Point(20);
    LevelController::PassLevel(level, false);
    Reopen();
    EXPECT_EQ(Stored(), (Progress{level + 1, false}));
    EXPECT_EQ(GamePoint::Point(), 20 + LevelController::GetLevelBaseReward(level));
    EXPECT_EQ(engine::Store::GetInt("ThemeIsUnlock_" + std::to_string(theme->Id), 0), 1);
}

TEST_F(LevelWinOnFileTest, AProcessKilledRightAfterTheWinKeepsAllOfIt) {
    StoreProgress(20, false);
    // An open SQLite connection must not be carried across a fork, so the parent closes its own
    // and the child opens a new one.
    engine::Store::Close();
    // Empties the stdio buffers, so that the child does not inherit output still waiting to be
    // written.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        engine::Store::Open(file);
        LevelController::PassLevel(20, false);
        // SIGKILL cannot be caught and runs no destructors or exit handlers, so whatever the
        // parent finds had been written by the time PassLevel returned.
        raise(SIGKILL);  // no close, no flush
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Fails if the child ended through _exit, which would mean that the kill had not taken effect.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(engine::Store::Open(file));
    EXPECT_EQ(Stored(), (Progress{21, false}));
    EXPECT_EQ(GamePoint::Point(), 30);
}

TEST_F(LevelWinOnFileTest, AWinThatCannotBeSavedWhollyLeavesNoneOfItInFileOrMemory) {
    const ThemeItem* theme = ThemeUnlockedByALevel();
    ASSERT_NE(theme, nullptr);
    const int level = theme->UnlockLevel;
    const std::string themeKey = "ThemeIsUnlock_" + std::to_string(theme->Id);
    // Refuses in turn each key that this win writes, so the rollback is tried at every step,
    // whatever order the writes come in.
    for (const std::string refused : {"GamePoint", "Level", "CurrentLevelFinish", themeKey.c_str()}) {
        engine::Store::Close();
        std::filesystem::remove(file);
        // SQLite keeps these two files beside a database in WAL mode; left behind, they would
        // belong to the deleted file and not to the new one.
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
        ASSERT_TRUE(engine::Store::Open(file));
        StoreProgress(level, false);
        GamePoint::Point(20);
        // Comes after the set-up, because StoreProgress and Point write some of the very keys that
        // are about to be refused.
        RefuseKey(refused);
        messages.clear();
        calls.clear();

        engine::LogCapture log;
        LevelController::PassLevel(level, false);
        EXPECT_TRUE(log.Contains("level win not saved")) << refused << "\n" << log.Text();
        for (int pass = 0; pass < 2; ++pass) {  // memory at once, then the file
            EXPECT_EQ(Stored(), (Progress{level, false})) << refused << " pass " << pass;
            EXPECT_EQ(GamePoint::Point(), 20) << refused << " pass " << pass;
            EXPECT_FALSE(engine::Store::HasKey(themeKey)) << refused << " pass " << pass;
            // Reopening at the end of the pass makes the second round read the file, where the
            // first read the live store.
            Reopen();
        }
        EXPECT_TRUE(messages.empty()) << refused << ": nothing was gained";
        EXPECT_TRUE(Wins().empty()) << refused << ": no win was recorded";
    }
}

TEST_F(LevelWinOnFileTest, ACoinGainThatCannotBeSavedWhollyGainsNothing) {
    GamePoint::Point(450);
    // The coins themselves are not refused here, only a key saved along with them. The gain must
    // still be undone as a whole, leaving 450 and not 550.
    RefuseKey("NeedAlertBuyBottle");
    GamePoint::Gain(100);
    EXPECT_EQ(GamePoint::Point(), 450);
    EXPECT_TRUE(messages.empty());
    Reopen();
    EXPECT_EQ(GamePoint::Point(), 450);
}

TEST_F(LevelWinOnFileTest, EveryCoinAndPropChangeIsOnFileWhenItReturns) {
    GamePoint::Gain(300);
    ASSERT_TRUE(GamePoint::Consume(100));
    PropsData::Gain(PropType::Shuffle, 2);
    PropsData::Consume(PropType::Shuffle, 1);
    PropsData::RetractUnlock(true);
    LevelController::PassLevel(1, false);
    Reopen();
    // 300 gained, less 100 spent, plus 30 for winning level 1.
    EXPECT_EQ(GamePoint::Point(), 230);
    EXPECT_EQ(PropsData::ShuffleCount(), 1);
    EXPECT_TRUE(PropsData::RetractUnlock());
    EXPECT_EQ(Stored(), (Progress{2, false}));
}

}  // namespace
