// The shuffle whirl's factory.
#include "puzzle/ShuffleFX.h"

ShuffleFX* ShuffleFXFactory::Play(const glm::vec3& position) {
    ShuffleFX* fx = CreatePoolInstance();
    if (fx) fx->SetPosition(position);
    return fx;
}
