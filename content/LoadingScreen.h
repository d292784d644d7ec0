// The look of the two loading bars: a full-screen cover of deep water with the game's name and a
// rounded bar, drawn the same for the start-up bar and the game scene's bar so the hand-over between
// them does not show.
#pragma once

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

class LoadingScreen {
public:
    LoadingScreen() = delete;

    // Above every view (100..300) and the interface effects (500), below the host's overlays.
    static constexpr int SortingOrder = 900;

    struct Parts {
        engine::GameObject* root = nullptr;  // the cover's own root canvas; it takes every tap
        engine::Slider* bar = nullptr;       // 0..1; the percent label follows it
    };
    // Builds the cover as a root object named name in the current scene.
    static Parts Build(const char* name);
};
