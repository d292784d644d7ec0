// The road from a solved table through the celebrations to the results, in the whole game scene: at
// most one celebration a level, the character's first, only on a level's first win; and what each
// leaves stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/Store.h"
#include "kit/DataManager.h"
#include "kit/UserLocalData.h"
#include "progress/Game.h"
#include "tests/game/GameFixture.h"
#include "tests/support/TempDir.h"
#include "ui/RoleUnlockView.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {
namespace fs = std::filesystem;

// The shipped assets with the kitchen table (theme 1) unlocking at level instead of 8, served as the
// resource root while it lives; every other file is a link to the shipped one.
class ThemeAtLevel {
public:
    explicit ThemeAtLevel(int level) : shipped_(engine::Resources::Root()) {
        for (const auto& e : fs::directory_iterator(shipped_))
            if (e.path().filename() != "Data")
                fs::create_symlink(fs::absolute(e.path()), dir_ / e.path().filename());
        fs::create_directories(dir_ / "Data" / "Config");
        for (const auto& e : fs::directory_iterator(shipped_ / "Data"))
            if (e.path().filename() != "Config")
                fs::create_symlink(fs::absolute(e.path()), dir_ / "Data" / e.path().filename());
        for (const auto& e : fs::directory_iterator(shipped_ / "Data" / "Config"))
            if (e.path().filename() != "ThemeConfig.json")
                fs::create_symlink(fs::absolute(e.path()), dir_ / "Data" / "Config" / e.path().filename());
        auto themes = nlohmann::json::parse(testsupport::ReadFile(shipped_ / "Data/Config/ThemeConfig.json"));
        for (auto& t : themes["Themes"])
            if (t["Id"] == 1) t["UnlockLevel"] = level;
        testsupport::WriteFile(dir_ / "Data/Config/ThemeConfig.json", themes.dump(2));
        engine::Resources::SetRoot(dir_.Path());
        DataManager::ResetForTests();
    }
    ~ThemeAtLevel() {
        engine::Resources::SetRoot(shipped_);
        DataManager::ResetForTests();
    }

private:
    testsupport::TempDir dir_;
    fs::path shipped_;
};

class UnlockFlowTest : public testsupport::GameFixture {
protected:
    // Wins level (a replay when old) from the table and steps until the finish flow has opened
    // something after its 2.5 s: the name of what is on top then.
    std::string WinAndSeeWhatOpens(int level, bool old) {
        game->CreateNewGame(old, level);
        PlaySolution(level);
        EXPECT_TRUE(StepUntil([] { return Game::gameStage == GameStage::Settlement; }, 600));
        EXPECT_TRUE(StepUntil([this] { return !game->FinishFlowRunning() || TopName() != "GameMenu"; }, 400));
        return TopName();
    }
    // Straight into the stored level (no home screen over the table), the props already introduced.
    static void StraightIntoLevel(int level) {
        engine::Store::SetInt("IsFirstPlay", 0);
        engine::Store::SetInt("RetractUnlock", 1);
        engine::Store::SetInt("ShuffleUnlock", 1);
        engine::Store::SetInt("Level", level);
    }
    static std::string TopName() {
        UI::BaseView* top = UIManager::Instance()->GetTopView();
        return top && top->CurUIData ? top->CurUIData->Name : "none";
    }
};

TEST_F(UnlockFlowTest, ALevelThatRaisesTheStageAndUnlocksAThemeShowsOnlyTheCharacterScreen) {
    ThemeAtLevel both(10);
    StraightIntoLevel(10);
    StartGame();
    Frames(2);
    EXPECT_EQ(WinAndSeeWhatOpens(10, false), "RoleUnlockView");
    EXPECT_EQ(engine::Store::GetInt("ThemeIsUnlock_1", 0), 1) << "unlocked all the same";
    EXPECT_EQ(UserLocalData::ThemeID(), 0) << "but not put in use";

    // The character's screen runs its course and leads to the results; the theme's never opens.
    bool themeShown = false;
    for (int i = 0; i < 60 * 20 && !UIInfo::Settlement().ViewInstance; ++i) {
        themeShown |= UIInfo::ThemeUnlock().ViewInstance.Get() != nullptr;
        if (GuidePop()) {
            AnswerGuide();
        } else if (auto* role = dynamic_cast<UI::RoleUnlockView*>(UIInfo::RoleUnlock().ViewInstance.Get());
                   role && role->RevealDone()) {
            role->OnGetItBtnClick();
        }
        Frames(1);
    }
    EXPECT_TRUE(UIInfo::Settlement().ViewInstance);
    EXPECT_FALSE(themeShown);
    EXPECT_FALSE(game->FinishFlowRunning()) << "the flow heard the screen close";
    EXPECT_EQ(UserLocalData::ThemeID(), 0);
}

TEST_F(UnlockFlowTest, OnlyAFirstWinOfAnUnlockingLevelBringsItsScreen) {
    StraightIntoLevel(8);
    StartGame();
    Frames(2);
    const struct {
        int level;
        bool old;
        const char* opens;
        int themeInUse;  // once it has opened
    } cases[] = {{8, false, "ThemeUnlockView", 1}, {8, true, "Settlement", 0}, {10, true, "Settlement", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.old ? " replayed" : " first won"));
        EXPECT_EQ(WinAndSeeWhatOpens(c.level, c.old), c.opens);
        EXPECT_EQ(UserLocalData::ThemeID(), c.themeInUse);
        // Taken away by hand: the flow does not wait on a screen that is gone.
        if (UIData* entry = UIInfo::FindByName(c.opens)) UIManager::Instance()->CloseUI(*entry, {}, false);
        EXPECT_TRUE(StepUntil([this] { return !game->FinishFlowRunning(); }, 5));
        UserLocalData::ThemeID(0);
        Frames(1);
    }
}

}  // namespace
