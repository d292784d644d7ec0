// How far the player has come through the 300 levels, which puzzle a level plays, and what winning
// a level does: pay its coins, unlock the theme due at it and advance the progress, as one change of
// the store.
#pragma once

#include <optional>
#include <string>

#include "kit/SingletonComponent.h"
#include "puzzle/PuzzleData.h"

class LevelController : public OrvaneKit::SingletonComponent<LevelController> {
public:
    static constexpr int MaxLevelNum = 300;
    // Prefix of the stored unlock flag of a theme, followed by its id in decimal; 1 means unlocked.

    // Test switch: LoadLevelPuzzle plays "Test/" + CurrentLoadPuzzlePath instead of the current level.
    static inline bool UseTestLevel = false;
    static inline std::string CurrentLoadPuzzlePath = "puzzle5";

    // The current level ("Level", 1 on a fresh install): the lowest level not yet won, or 300. A stored
    // value outside 1..300 reads as the nearest end of that range, with a log line.
    static int LevelNum();
    static void LevelNum(int level);
    // The current level has been won ("CurrentLevelFinish"); stays true only once level 300 is won.
    static bool CurrentLevelFinish();
    static void CurrentLevelFinish(bool finished);
    // Every level has been won.
    static bool FinishAllLevel();

    // What a level set-up plays: a replay of oldLevel when isOldLevel, otherwise the current level,
    // which is itself a replay once every level has been won.
    struct LevelChoice {
        int level = 1;
        bool isOldLevel = false;
    };
    static LevelChoice ChooseLevel(bool isOldLevel, int oldLevel);

    // What a level set-up plays, and its puzzle.
    struct PlayableLevel {
        LevelChoice choice;
        std::optional<PuzzleData> puzzle;  // nothing only when no level file reads at all
        int passedOver = 0;                // the level first chosen, when its file could not be read
    };
    // The chosen level with its puzzle. A level whose file cannot be read (missing, unreadable or
    // refused) is passed over, with one log line, for the next level in order whose file reads (1
    // follows 300): passing the current level stores the one found as reached, paying nothing for the
    // one passed; a level below the current one is played as a replay. A test puzzle that cannot be
    // read gives the current level.
    static PlayableLevel LoadPlayableLevel(LevelChoice choice);

    // Name of a level's puzzle file under "Data/Puzzle/": its number in decimal.
    static std::string LevelPuzzleName(int level);
    // The current level's puzzle (or the test puzzle); nothing, after a log line, when the file is
    // missing or unusable.
    static std::optional<PuzzleData> LoadLevelPuzzle();
    // Any level's puzzle; the test switch does not apply.
    static std::optional<PuzzleData> LoadOldLevelPuzzle(int level);

    // Coins a won level pays before any video multiplier: 30 up to level 30, 50 up to 70, 70 up to
    // 100, then 150.
    static int GetLevelBaseReward(int level);
    // The chest of props follows the win: every fifth level, and only on its first win.
    static bool HasPropsReward(int level, bool isOldLevel);

    // The level the game controller is playing was won.
    static void PassLevel();
    // Level won: pays its coins; unless it was a replay, also unlocks the theme due at it and advances
    // the progress. All of it lands in the store together or not at all; only then are "PointGain" and
    // the analytics win sent. A level outside 1..300 is refused with a log line.
    static void PassLevel(int level, bool isOldLevel);
    // Advances the current level by one, unless it is the last.
    static void ToNextLevel();
    // Steps the current level back by one, not below 1 (diagnostics only).
    static void ForcePreLevel();
    // Start-up: a win recorded without its advance (a save from before the two were one change) is
    // advanced now, a stored level outside 1..300 is put back in range, and a level or finish flag stored
    // as something other than an integer (a text, a float) is stored again as what it reads as. Touches
    // no other setting.
    static void RepairProgress();
};
