// Scaled stepping of the game's own tweens.
#include "puzzle/ScalableTween.h"

void ScalableTweenFloat::TweenUpdate(float deltaTime) {
    TweenFloat::TweenUpdate(timeScale() * deltaTime);
}

void ScalableTweenVector3::TweenUpdate(float deltaTime) {
    TweenVector3::TweenUpdate(timeScale() * deltaTime);
}
