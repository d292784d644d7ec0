// The level's screens as templates: the in-level menu over the table, the options pop-up, the prop
// offer and the prop introduction, each with its real view and its buttons wired.
#pragma once

namespace engine {
class GameObject;
}

class GameViews {
public:
    GameViews() = delete;

    // Registers "UI/View/GameMenu", "UI/Pop/GameOption", "UI/Pop/GameProps" and "UI/Pop/PropUnlockView",
    // replacing earlier ones (call after Views::Register).
    static void Register();

    // Each builds a fresh instance under parent and returns its root.
    static engine::GameObject* GameMenu(engine::GameObject* parent);
    static engine::GameObject* GameOption(engine::GameObject* parent);
    static engine::GameObject* GameProps(engine::GameObject* parent);
    static engine::GameObject* PropUnlock(engine::GameObject* parent);
};
