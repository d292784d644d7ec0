// Keyboard stand-ins for the in-level menu's prop buttons until that menu exists: U undoes, S shuffles
// the lifted bottle, B adds the extra empty bottle. Refused like the buttons while play is banned.
#pragma once

#include "kit/AdvanceBehaviour.h"

class PropKeys : public OrvaneKit::AdvanceBehaviour {
protected:
    void Update() override;
};
