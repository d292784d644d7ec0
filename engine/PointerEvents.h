// Pointer presses, releases and clicks delivered to the object under the pointer. Raycasters (the
// interface's canvases, the table camera's colliders) say what lies under a screen point, in priority
// order; the first that finds something wins. An event goes to the nearest object, walking up through
// parents, that has a handler for it; a click needs press and release on the same handler. A press
// that travels beyond the drag threshold while a drag handler lies under it becomes a drag, and a drag
// is never also a click.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.f};       // reference screen pixels, origin bottom left
    glm::vec2 pressPosition{0.f};  // where the press began
    glm::vec3 worldPosition{0.f};  // the hit point, when a world raycaster found it
    GameObject* hitObject = nullptr;
    glm::vec2 delta{0.f};  // reference pixels moved since the previous drag event
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// Told on the press, before any drag may begin (a scroll view stops its fling here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEventData& data) = 0;
};

// The object with the nearest IDragHandler takes the whole drag: begin, every move, end.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class PointerEvents {
public:
    // Reference pixels a press must travel from where it began before it becomes a drag.
    static constexpr float DragThreshold = 10.f;

    struct Hit {
        GameObject* object = nullptr;
        glm::vec3 worldPosition{0.f};
    };
    // Finds what lies under a screen point (object null when nothing).
    using Raycaster = std::function<Hit(glm::vec2 screenPoint)>;

    // Higher priority is asked first. A raycaster with a name already added replaces it.
    static void AddRaycaster(std::string name, int priority, Raycaster raycaster);
    static void RemoveRaycaster(const std::string& name);
    // What the pointer would hit at a screen point, as a press would see it.
    static Hit RaycastScreen(glm::vec2 screenPoint);

    // While blocked (a full-screen transition, say), presses reach nobody.
    static void SetBlocked(bool blocked) { blocked_ = blocked; }
    static bool Blocked() { return blocked_; }

    // Runs once a frame from the world, after input took effect.
    static void Dispatch();
    static void Reset();
    // True while a press has become a drag and has not been released.
    static bool Dragging() { return dragging_; }
    // What lies under the pointer, as of the last frame the pointer moved, was pressed or released
    // (or a raycaster came or went): a resting pointer costs no raycast however many buttons ask.
    static GameObject* HoverObject();
    // Raycasts made so far for presses, releases and hover (tests read it).
    static unsigned long RaycastCount() { return raycasts_; }

private:
    struct Entry {
        std::string name;
        int priority;
        Raycaster raycaster;
    };
    static inline std::vector<Entry> raycasters_;
    static inline Ref<GameObject> pressObject_;  // the click handler's object of the current press
    static inline Ref<GameObject> upObject_;     // the up handler's object of the current press
    static inline Ref<GameObject> dragObject_;   // the drag handler's object of the current press
    static inline glm::vec2 pressPosition_{0.f};
    static inline glm::vec2 lastPosition_{0.f};  // where the previous drag event left the pointer
    static inline bool dragging_ = false;
    static void TrackDrag();
    static void EndDrag(glm::vec2 position);
    static void DispatchPresses();
    static void UpdateHover();
    static inline bool blocked_ = false;
    static inline Ref<GameObject> hoverObject_;
    static inline glm::vec2 hoverPosition_{0.f};  // where the pointer was when hoverObject_ was found
    static inline bool hoverValid_ = false;
    static inline unsigned long raycasts_ = 0;
};

}  // namespace engine
