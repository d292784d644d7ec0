// Level progress from a settings file that went wrong: a level stored as text or a float is repaired at
// start-up without touching the coins, and a file whose level row no longer matches its key index is set
// aside so that the wins after it are kept from one start to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/Store.h"
#include "progress/GamePoint.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "tests/progress/ProgressFixture.h"
#include "tests/support/SettingsFile.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Store;

class StoredLevelTest : public testsupport::ProgressTest {
protected:
    void TearDown() override {
        Store::Close();
        ProgressTest::TearDown();
    }
    // A start of the game: the store opens the file, then the start-up repair runs.
    void Start() {
        Store::Close();
        ASSERT_TRUE(Store::Open(file));
        LevelController::RepairProgress();
    }
    // The copies of settings files set aside, without the log files that travel with them.
    std::vector<std::filesystem::path> SetAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = e.path().filename().string();
            if (name.find(".broken-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    testsupport::TempDir folder;
    std::filesystem::path file = folder / Store::DefaultFileName;
};

TEST_F(StoredLevelTest, ALevelStoredAsAnotherTypeIsRepairedAtStartUpAndTheCoinsStay) {
    const struct {
        const char* name;
        std::variant<float, std::string> stored;
        int level;
    } cases[] = {
        {"text", std::string("abc"), 1},
        {"float", 5.5f, 1},
        {"integer text", std::string("12"), 12},
        {"integer text out of range", std::string("999"), 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store::Close();
        std::filesystem::remove_all(folder.Path());
        ASSERT_TRUE(Store::Open(file));
        if (const float* f = std::get_if<float>(&c.stored)) Store::SetFloat("Level", *f);
        if (const auto* s = std::get_if<std::string>(&c.stored)) Store::SetString("Level", *s);
        GamePoint::Point(120);
        PropsData::ShuffleCount(2);

        engine::LogCapture log;
        Start();
        EXPECT_EQ(log.Count("\"Level\""), 1) << log.Text();
        EXPECT_EQ(log.Count("repaired to level " + std::to_string(c.level)), 1) << log.Text();
        EXPECT_EQ(Store::TypeOf("Level"), Store::Type::Int);
        EXPECT_EQ(LevelController::LevelNum(), c.level);
        EXPECT_EQ(GamePoint::Point(), 120);
        EXPECT_EQ(PropsData::ShuffleCount(), 2);

        if (c.level < LevelController::MaxLevelNum) {
            LevelController::PassLevel(c.level, false);
            log.Clear();
            Start();
            EXPECT_EQ(log.Text(), "") << "repaired once, for good";
            EXPECT_EQ(LevelController::LevelNum(), c.level + 1);
            EXPECT_EQ(GamePoint::Point(), 120 + LevelController::GetLevelBaseReward(c.level));
        }
        EXPECT_TRUE(SetAside().empty()) << "a wrong entry is no reason to set the file aside";
    }
}

TEST_F(StoredLevelTest, AWinRecordedAsTextIsReadAndAdvancedByTheRepair) {
    ASSERT_TRUE(Store::Open(file));
    Store::SetInt("Level", 7);
    Store::SetString("CurrentLevelFinish", "1");
    GamePoint::Point(40);
    engine::LogCapture log;
    Start();
    EXPECT_EQ(LevelController::LevelNum(), 8);
    EXPECT_FALSE(LevelController::CurrentLevelFinish());
    EXPECT_EQ(Store::TypeOf("CurrentLevelFinish"), Store::Type::Int);
    EXPECT_EQ(GamePoint::Point(), 40);
    EXPECT_TRUE(Wins().empty()) << "a repair is no new win";
}

// The file SQLite's quick check passes: every start read level 1 while the coins kept growing.
TEST_F(StoredLevelTest, AFileWhoseLevelRowIsDamagedIsSetAsideAndTheWinsAfterItStick) {
    ASSERT_TRUE(Store::Open(file));
    LevelController::LevelNum(7);
    GamePoint::Point(120);
    Store::Close();
    testsupport::DamageKeyRow(file, "Level");

    engine::LogCapture log;
    Start();
    const auto copies = SetAside();
    ASSERT_EQ(copies.size(), 1u) << log.Text();
    EXPECT_EQ(log.Count(copies[0].string()), 1) << log.Text();
    EXPECT_EQ(LevelController::LevelNum(), 1);
    EXPECT_EQ(GamePoint::Point(), 0);

    int coins = 0;
    for (int level = 1; level <= 3; ++level) {
        LevelController::PassLevel(level, false);
        coins += LevelController::GetLevelBaseReward(level);
        Start();
        EXPECT_EQ(LevelController::LevelNum(), level + 1);
        EXPECT_EQ(GamePoint::Point(), coins);
    }
    EXPECT_EQ(SetAside().size(), 1u);
}

}  // namespace
