// The new-bottle puff's factory.
#include "puzzle/NewBottleFX.h"

// CreatePoolInstance can return null, which is passed on to the caller unplaced.
NewBottleFX* NewBottleFXFactory::Play(const glm::vec3& position) {
    NewBottleFX* fx = CreatePoolInstance();
    if (fx) fx->SetPosition(position);
    return fx;
}
