/*
 * Turns queued pointer and key events into the state the frame reads. The Queue methods only
 * append; NewFrame applies what each control may take this frame and leaves the rest in the queue
 * for later frames. Down and up edges last until the next NewFrame, while held state persists
 * until a release or Reset.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

bool Input::KeyDown(std::string_view name) {
    return std::find(keysDown_.begin(), keysDown_.end(), name) != keysDown_.end();
}

bool Input::KeyHeld(std::string_view name) {
    return std::find(keysHeld_.begin(), keysHeld_.end(), name) != keysHeld_.end();
}

void Input::QueuePointerPress(glm::vec2 p) {
    queue_.push_back({Kind::PointerPress, p, {}});
}
void Input::QueuePointerMove(glm::vec2 p) {
    queue_.push_back({Kind::PointerMove, p, {}});
}
void Input::QueuePointerRelease(glm::vec2 p) {
    queue_.push_back({Kind::PointerRelease, p, {}});
}
void Input::QueueTap(glm::vec2 p) {
    QueuePointerPress(p);
    QueuePointerRelease(p);
}
void Input::QueueKeyPress(std::string name) {
    queue_.push_back({Kind::KeyPress, {}, std::move(name)});
}
void Input::QueueKeyRelease(std::string name) {
    queue_.push_back({Kind::KeyRelease, {}, std::move(name)});
}
void Input::QueueKeyTap(std::string name) {
    QueueKeyPress(name);
    QueueKeyRelease(std::move(name));
}

void Input::NewFrame() {
    down_ = up_ = false;
    keysDown_.clear();
    bool pointerChanged = false;
    std::vector<std::string> keysChanged;
    // Each control (the pointer, each key) takes at most one press or release a frame; its later
    // events wait, in order, while other controls go on.
    for (auto it = queue_.begin(); it != queue_.end();) {
        Event& e = *it;
        const bool isKey = e.kind == Kind::KeyPress || e.kind == Kind::KeyRelease;
        // Pointer moves are blocked too once a press or release was applied, so a drag keeps its
        // order: move, press, move applies the first two now and the last move next frame.
        const bool blocked =
            isKey ? std::find(keysChanged.begin(), keysChanged.end(), e.key) != keysChanged.end()
                  : pointerChanged;
        if (blocked) {
            ++it;
            continue;
        }
        switch (e.kind) {
            case Kind::PointerMove:
                pointer_ = e.position;
                break;
            case Kind::PointerPress:
                pointer_ = e.position;
                // A press while already held gives no new edge, yet still uses up the pointer's
                // turn for this frame.
                if (!held_) down_ = true;
                held_ = true;
                pointerChanged = true;
                break;
            case Kind::PointerRelease:
                pointer_ = e.position;
                if (held_) up_ = true;
                held_ = false;
                pointerChanged = true;
                break;
            case Kind::KeyPress:
                // A repeated press of a held key adds nothing, so keysHeld_ has no duplicates and
                // KeyDown is true only on the first frame.
                if (!KeyHeld(e.key)) {
                    keysHeld_.push_back(e.key);
                    keysDown_.push_back(e.key);
                }
                keysChanged.push_back(e.key);
                break;
            case Kind::KeyRelease:
                keysHeld_.erase(std::remove(keysHeld_.begin(), keysHeld_.end(), e.key), keysHeld_.end());
                keysChanged.push_back(e.key);
                break;
        }
        // Erasing shifts later events down and returns the next one, so skipped events keep their
        // order. The reference e is invalid from here.
        it = queue_.erase(it);
    }
}

void Input::Reset() {
    pointer_ = {0.f, 0.f};
    down_ = held_ = up_ = false;
    keysHeld_.clear();
    keysDown_.clear();
    queue_.clear();
}

}  // namespace engine
