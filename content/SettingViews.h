// The settings, quit and rating pop-ups' templates "UI/Pop/Setting", "UI/Pop/Quit" and "UI/Pop/Rate",
// wired to their views.
#pragma once

namespace engine {
class GameObject;
}

class SettingViews {
public:
    SettingViews() = delete;

    // Registers the three templates (replacing earlier ones); call after Views::Register.
    static void Register();
    // Each builds a fresh instance under parent and returns its root.
    static engine::GameObject* Setting(engine::GameObject* parent);
    static engine::GameObject* Quit(engine::GameObject* parent);
    static engine::GameObject* Rate(engine::GameObject* parent);
};
