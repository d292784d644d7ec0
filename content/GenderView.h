// The boy-or-girl pop-up's template "UI/Pop/Gender": a card with the two characters standing on their
// own tiles, the choice overlays, the chosen look, the heartbeat clip and the confirm and close buttons,
// wired to the gender menu.
#pragma once

namespace engine {
class GameObject;
}

class GenderView {
public:
    GenderView() = delete;

    // Registers the template (replacing any earlier one); call after Views::Register.
    static void Register();
    // A fresh instance under parent; returns its root.
    static engine::GameObject* Build(engine::GameObject* parent);
};
