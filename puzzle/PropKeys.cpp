// Keyboard stand-ins for the prop buttons.
#include "puzzle/PropKeys.h"

#include "engine/Input.h"
#include "puzzle/PlayController.h"

void PropKeys::Update() {
    const bool undo = engine::Input::KeyDown("U");
    const bool shuffle = engine::Input::KeyDown("S");
    const bool addBottle = engine::Input::KeyDown("B");
    if (!undo && !shuffle && !addBottle) return;
    PlayController* play = PlayController::RecordedInstance();
    // The buttons refuse during the ban; so do their keys.
    if (!play || play->BanOperation) return;
    if (undo)
        play->Retract();
    else if (shuffle)
        play->Shuffle();
    else
        play->AddEmptyBottle();
}
