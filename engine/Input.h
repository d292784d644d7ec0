// What the player's pointer and keys did, as the frame sees it. Events from the window or from a
// script are queued and take effect at the start of the next frame, one state change per frame, so a
// tap is a press on one frame and a release on the next, exactly as a mouse click arrives.
// Positions are reference screen pixels: 720 x 1280, origin at the bottom left.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Input {
public:
    static constexpr float ReferenceWidth = 720.f;
    static constexpr float ReferenceHeight = 1280.f;

    static glm::vec2 PointerPosition() { return pointer_; }
    static bool PointerDown() { return down_; }  // pressed this frame
    static bool PointerHeld() { return held_; }
    static bool PointerUp() { return up_; }  // released this frame
    // Key names as the window reports them: "Escape", "U", "S", "B", "Space", "Return".
    static bool KeyDown(std::string_view name);
    static bool KeyHeld(std::string_view name);

    // Queued input, applied by NewFrame.
    static void QueuePointerPress(glm::vec2 position);
    static void QueuePointerMove(glm::vec2 position);
    static void QueuePointerRelease(glm::vec2 position);
    static void QueueTap(glm::vec2 position);  // press, then release on the following frame
    static void QueueKeyPress(std::string name);
    static void QueueKeyRelease(std::string name);
    static void QueueKeyTap(std::string name);  // press, then release on the following frame
    // True while queued input waits to be applied.
    static bool HasPending() { return !queue_.empty(); }

    // Starts a frame: forgets last frame's edges, applies queued moves and at most one press or
    // release of the pointer and of each key. Called by the world at the start of its frame.
    static void NewFrame();
    // Forgets everything (tests, a new run).
    static void Reset();

private:
    enum class Kind { PointerPress, PointerMove, PointerRelease, KeyPress, KeyRelease };
    struct Event {
        Kind kind;
        glm::vec2 position{0.f};
        std::string key;
    };

    static inline glm::vec2 pointer_{0.f};
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline std::vector<std::string> keysHeld_, keysDown_;
    // A vector, not a deque: its storage is kept as events come and go, so a tap allocates nothing.
    static inline std::vector<Event> queue_;
};

}  // namespace engine
