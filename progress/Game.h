// The stage the game is in, consulted by the in-level menu before it accepts a button: the home
// screen, a level being played, or a won level's results.
#pragma once

#include <cstdint>

enum class GameStage : std::int32_t {
    Ready = 0,       // at the home screen
    Play = 1,        // a level is being played
    Settlement = 2,  // the level is won; results and unlocks are shown
};

class Game {
public:
    Game() = delete;

    static inline GameStage gameStage = GameStage::Ready;

    static void Stage_EnterReady();
    static void Stage_EnterPlay();
    static void Stage_EnterSettlement();
    // True only in Play: the in-level buttons and the table accept input.
    static bool IsPlaying();
};
