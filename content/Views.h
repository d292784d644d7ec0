// The view templates of the catalogue, registered under "UI/" + their path: each screen's layout and
// art with its view base and enter and exit animation. One builder a screen, so a screen's own code
// can take its builder over; the buttons carry no behaviour here.
#pragma once

namespace engine {
class GameObject;
}

class Views {
public:
    Views() = delete;

    // Registers every catalogue template (replacing earlier ones).
    static void Register();

    // Each builds a fresh instance under parent and returns its root.
    static engine::GameObject* GameDecor(engine::GameObject* parent);
    static engine::GameObject* ChestView(engine::GameObject* parent);
    static engine::GameObject* ThemeUnlock(engine::GameObject* parent);
    static engine::GameObject* RoleUnlock(engine::GameObject* parent);
};
