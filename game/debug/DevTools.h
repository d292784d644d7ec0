// The developer's tools, behind the developer switch (GLASSWORKS_DEBUG_KEYS=1): the frame-rate
// display and the test panel with its on-screen button, over everything on a canvas of their own.
// With the switch off none of it is built, so it costs nothing.
#pragma once

class FrameRateDisplay;
class TestPanel;

namespace engine {
class GameObject;
}

class DevTools {
public:
    DevTools() = delete;

    static constexpr int CanvasOrder = 32000;  // above every view and pop-up

    struct Parts {
        engine::GameObject* root = nullptr;
        FrameRateDisplay* frameRate = nullptr;
        TestPanel* panel = nullptr;
    };
    // Builds the tools in the current scene (once: a second call returns the first build's parts).
    static Parts Install();
};
