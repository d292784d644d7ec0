// The tutorial as authored content: the guide pop-up's template (three teachers drawn as puppets,
// the speech box, the backdrop and the tap catcher) with its ten step sequences, and the scene's
// lesson pointers for the first two levels with the tutorial's conductor.
#pragma once

namespace engine {
class GameObject;
}
class GuideController;
class UIManager;

class GuideViews {
public:
    GuideViews() = delete;

    // Registers the template "UI/Pop/GuidePop".
    static void Register();
    static engine::GameObject* GuidePop(engine::GameObject* parent);
    // The conductor and its pointers over the table, on a canvas of ui's above the in-level menu.
    static GuideController* BuildScene(UIManager& ui);
};
