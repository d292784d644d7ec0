// Level progress in the store ("Level", "CurrentLevelFinish"), puzzle choice and the win.
#include "progress/LevelController.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/PrefsItem.h"
#include "platform/FlurryManager.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "puzzle/PuzzleController.h"

namespace {
OrvaneKit::PrefsInt& levelNum() {
    static OrvaneKit::PrefsInt item("Level", 1);
    return item;
}
OrvaneKit::PrefsBool& currentLevelFinish() {
    static OrvaneKit::PrefsBool item("CurrentLevelFinish", false);
    return item;
}

bool InRange(int level) {
    return level >= 1 && level <= LevelController::MaxLevelNum;
}

bool HoldsOtherThanAnInteger(const std::string& key) {
    const engine::Store::Type type = engine::Store::TypeOf(key);
    return type != engine::Store::Type::None && type != engine::Store::Type::Int;
}
}  // namespace

int LevelController::LevelNum() {
    const int stored = levelNum().Get();
    if (InRange(stored)) return stored;
    // Read often (menus, every level set-up), so a bad entry is reported once per value, not per read.
    static int reported = 0;
    if (stored != reported) {
        reported = stored;
        engine::Log::Warning("stored level out of range, reading the nearest level: " +
                             std::to_string(stored));
    }
    return std::clamp(stored, 1, MaxLevelNum);
}

void LevelController::LevelNum(int level) {
    if (!InRange(level))
        engine::Log::Warning("level out of range, storing the nearest level: " + std::to_string(level));
    levelNum().Set(std::clamp(level, 1, MaxLevelNum));
}

bool LevelController::CurrentLevelFinish() {
    return currentLevelFinish().Get();
}

void LevelController::CurrentLevelFinish(bool finished) {
    currentLevelFinish().Set(finished);
}

bool LevelController::FinishAllLevel() {
    return CurrentLevelFinish() && LevelNum() >= MaxLevelNum;
}

LevelController::LevelChoice LevelController::ChooseLevel(bool isOldLevel, int oldLevel) {
    if (isOldLevel) return {oldLevel, true};
    if (FinishAllLevel()) {
        engine::Log::Info("finish all level true " + std::to_string(LevelNum()));
        return {LevelNum(), true};
    }
    return {LevelNum(), false};
}

std::string LevelController::LevelPuzzleName(int level) {
    return std::to_string(level);
}

std::optional<PuzzleData> LevelController::LoadLevelPuzzle() {
    if (UseTestLevel) return PuzzleController::Instance()->LoadPuzzleData("Test/" + CurrentLoadPuzzlePath);
    const int level = LevelNum();
    engine::Log::Info("level " + std::to_string(level));
    return PuzzleController::Instance()->LoadPuzzleData(LevelPuzzleName(level));
}

std::optional<PuzzleData> LevelController::LoadOldLevelPuzzle(int level) {
    if (!InRange(level)) {
        engine::Log::Warning("no such level to replay: " + std::to_string(level));
        return std::nullopt;
    }
    return PuzzleController::Instance()->LoadPuzzleData(LevelPuzzleName(level));
}

LevelController::PlayableLevel LevelController::LoadPlayableLevel(LevelChoice choice) {
    auto puzzle = choice.isOldLevel ? LoadOldLevelPuzzle(choice.level) : LoadLevelPuzzle();
    if (!puzzle && !choice.isOldLevel && UseTestLevel) {
        engine::Log::Warning("test puzzle could not be read, playing level " + std::to_string(choice.level));
        puzzle = LoadOldLevelPuzzle(choice.level);
    }
    if (puzzle) return {choice, std::move(puzzle), 0};

    // Replaying the same file, or falling back to one fixed level, would leave the player nowhere to
    // go but round again; the next level that reads is where a player would go anyway.
    const int passed = choice.level;
    const int from = std::clamp(passed, 0, MaxLevelNum);
    for (int step = 1; step <= MaxLevelNum; ++step) {
        const int level = (from - 1 + step) % MaxLevelNum + 1;
        if (level == from) break;
        puzzle = LoadOldLevelPuzzle(level);
        if (!puzzle) continue;
        const int reached = LevelNum();
        const bool replay = FinishAllLevel() || level < reached;
        if (!replay && level > reached) {
            engine::StoreTransaction change;
            LevelNum(level);
            CurrentLevelFinish(false);
            if (!change.Commit())
                engine::Log::Error("level passed over not saved: " + std::to_string(passed));
        }
        engine::Log::Warning("level " + std::to_string(passed) + " could not be read, playing level " +
                             std::to_string(level) + (replay ? " as a replay" : ""));
        return {{level, replay}, std::move(puzzle), passed};
    }
    engine::Log::Error("no level file could be read; the table stays empty");
    return {choice, std::nullopt, passed};
}

int LevelController::GetLevelBaseReward(int level) {
    if (level <= 30) return 30;
    if (level <= 70) return 50;
    if (level <= 100) return 70;
    return 150;
}

bool LevelController::HasPropsReward(int level, bool isOldLevel) {
    return !isOldLevel && level >= 1 && level % 5 == 0;
}

void LevelController::PassLevel() {
    const IGameController* game = IGameController::Instance();
    if (!game) {
        engine::Log::Warning("level passed with no game controller; nothing recorded");
        return;
    }
    PassLevel(game->CurrentPlayLevel(), game->CurrentPlayOldLevel());
}

void LevelController::PassLevel(int level, bool isOldLevel) {
    if (!InRange(level)) {
        engine::Log::Warning("passed level out of range, nothing recorded: " + std::to_string(level));
        return;
    }
    const int coins = GetLevelBaseReward(level);
    const ThemeItem* theme = isOldLevel ? nullptr : DataManager::ThemeData().GetUnlockTheme(level);
    if (!isOldLevel && level != LevelNum())
        engine::Log::Warning("passed level " + std::to_string(level) + " is not the stored level " +
                             std::to_string(LevelNum()));
    {
        // A kill at any moment must neither pay a level without recording it nor record it unpaid.
        engine::StoreTransaction change;
        GamePoint::AddToBalance(coins);
        if (!isOldLevel) {
            // Written here rather than through the theme controller, which sits above this layer,
            // so that the unlock is part of the same change.
            if (theme) engine::Store::SetInt(ThemeConfig::UnlockKey(theme->Id), 1);
            CurrentLevelFinish(true);
            ToNextLevel();
        }
        if (!change.Commit()) {
            engine::Log::Error("level win not saved: " + std::to_string(level));
            return;
        }
    }
    Messenger::Broadcast(MsgType::PointGain, coins);
    if (!isOldLevel) FlurryManager::LevelWin(level);
}

void LevelController::ToNextLevel() {
    const int level = LevelNum();
    if (level >= MaxLevelNum) return;
    engine::StoreTransaction change;  // joins the win's change when there is one
    LevelNum(level + 1);
    CurrentLevelFinish(false);
    change.Commit();
}

void LevelController::ForcePreLevel() {
    const int level = LevelNum();
    if (level > 1) LevelNum(level - 1);
}

void LevelController::RepairProgress() {
    // Left as it is, such an entry would read as its default on every start and warn every time; the
    // store has already said what it found, so this says what became of it.
    if (HoldsOtherThanAnInteger(levelNum().Key())) {
        const int level = std::clamp(levelNum().Get(), 1, MaxLevelNum);
        engine::Log::Warning("stored level is not an integer, repaired to level " + std::to_string(level));
        LevelNum(level);
    }
    if (HoldsOtherThanAnInteger(currentLevelFinish().Key())) {
        const bool finished = CurrentLevelFinish();
        engine::Log::Warning(std::string("stored level finish flag is not an integer, repaired to ") +
                             (finished ? "finished" : "not finished"));
        CurrentLevelFinish(finished);
    }
    const int stored = levelNum().Get();
    if (!InRange(stored)) LevelNum(stored);  // stores the nearest level, with its log line
    if (CurrentLevelFinish() && !FinishAllLevel()) {
        engine::Log::Info("level progress repaired");
        ToNextLevel();
    }
}
