// The game stage.
#include "progress/Game.h"

// Each entry overwrites the one shared stage whatever it was before, and IsPlaying reads it back.
void Game::Stage_EnterReady() {
    gameStage = GameStage::Ready;
}

void Game::Stage_EnterPlay() {
    gameStage = GameStage::Play;
}

void Game::Stage_EnterSettlement() {
    gameStage = GameStage::Settlement;
}

bool Game::IsPlaying() {
    return gameStage == GameStage::Play;
}
