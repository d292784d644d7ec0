/*
 * Chains levels through PlayController's finished callback: Start hooks it and lays out the stored
 * level, and each solved table stores the following number and schedules the next SetUpLevel,
 * which leads back to the same callback.
 */
#include "game/LevelRunner.h"

#include <string>

#include "engine/Log.h"
#include "kit/PrefsItem.h"
#include "kit/UserLocalData.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleController.h"

namespace {
OrvaneKit::PrefsInt& LevelPref() {
    static OrvaneKit::PrefsInt level("Level", 1);
    return level;
}
}  // namespace

int LevelRunner::StoredLevel() {
    const int n = LevelPref().Get();
    if (n < 1 || n > LevelCount) {
        engine::Log::Warning("stored level out of range, showing level 1: " + std::to_string(n));
        return 1;
    }
    return n;
}

void LevelRunner::Start() {
    PlayController::Instance()->OnPuzzleFinished = [this] { OnPuzzleFinished(); };
    // Level 1 is the fallback only while no level has been laid out, which level_ == 0 tells.
    if (!SetUpLevel(StoredLevel()) && level_ == 0) SetUpLevel(1);
    AudioManager::Instance()->PlayBGM_Game(true, 1.f);  // the level music fades in under the table
}

// The callback captures this, so it must not outlive the runner.
void LevelRunner::OnDestroy() {
    if (PlayController* pc = PlayController::RecordedInstance()) pc->OnPuzzleFinished = nullptr;
}

bool LevelRunner::SetUpLevel(int level) {
    // The file is read before anything is cleared; a failed load therefore leaves the bottles, the
    // history and level_ untouched.
    auto data = PuzzleController::Instance()->LoadPuzzleData(std::to_string(level));
    if (!data) {
        engine::Log::Warning("level could not be set up: " + std::to_string(level));
        return false;
    }
    BottleFactory::Instance()->ClearBottles();
    PlayerOperatorController::Instance()->Init();
    PlayController::Instance()->InitPuzzle(*data);
    level_ = level;
    FlurryManager::UseBottle(UserLocalData::BottleID());
    FlurryManager::UseTheme(UserLocalData::ThemeID());
    FlurryManager::LevelStart(level);
    return true;
}

void LevelRunner::OnPuzzleFinished() {
    // The progress is stored the moment the table is solved; the pause is only for the eyes.
    FlurryManager::LevelWin(level_);
    // 299 leads to 300, and 300 leads to itself, so the last level repeats and the stored number
    // stays in range.
    const int next = level_ < LevelCount ? level_ + 1 : LevelCount;
    LevelPref().Set(next);
    DelayRun([this, next] { SetUpLevel(next); }, NextLevelPause);
}
