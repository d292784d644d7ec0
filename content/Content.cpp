// The single entry that registers all content; shaders first, since templates look them up.
#include "content/Content.h"

void Content::RegisterAll() {
    RegisterLiquidShaders();
    RegisterBottles();
    RegisterEffects();
}
