/*
 * Turns the polled pointer state into handler calls on game objects. Raycasters, tried from the
 * highest priority down, name the object under the pointer, and the nearest object from there
 * upwards with an enabled handler receives the event. A press fixes which objects can get the
 * release, the click and the drag, and later frames act on those remembered objects. Dispatch
 * handles a drag's movement first, then a press, then a release, and last the hover, whose cached
 * result is reused while the pointer rests and the raycasters stay the same.
 */
#include "engine/PointerEvents.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"

namespace engine {
namespace {
// The nearest object from go upwards with an enabled component of handler type H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    for (; go; go = go->Parent())
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<H*>(c.get())) return go;
    return nullptr;
}

// Calls each matching enabled component on this one object; parents are not asked, since
// HandlerObject has already picked the receiver.
template <class H, class F>
void Send(GameObject* go, F call) {
    if (!go) return;
    // By index, with a Ref per call: a handler may add or destroy components, and no list is copied.
    Ref<GameObject> owner = go;
    for (std::size_t i = 0; owner && i < go->Components().size(); ++i) {
        Ref<Component> c = go->Components()[i].get();
        if (auto* h = dynamic_cast<H*>(c.Get()); h && c->IsActiveAndEnabled() && !c->IsDestroyRequested())
            call(h);
    }
}
}  // namespace

void PointerEvents::AddRaycaster(std::string name, int priority, Raycaster raycaster) {
    // A name is unique in the list: adding it again replaces the earlier entry.
    RemoveRaycaster(name);
    raycasters_.push_back({std::move(name), priority, std::move(raycaster)});
    // The stable sort lets raycasters of equal priority keep the order in which they were added.
    std::stable_sort(raycasters_.begin(), raycasters_.end(),
                     [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    hoverValid_ = false;
}

void PointerEvents::RemoveRaycaster(const std::string& name) {
    raycasters_.erase(std::remove_if(raycasters_.begin(), raycasters_.end(),
                                     [&](const Entry& e) { return e.name == name; }),
                      raycasters_.end());
    hoverValid_ = false;
}

PointerEvents::Hit PointerEvents::RaycastScreen(glm::vec2 screenPoint) {
    ++raycasts_;
    for (auto& e : raycasters_)
        if (Hit hit = e.raycaster(screenPoint); hit.object) return hit;
    return {};
}

void PointerEvents::EndDrag(glm::vec2 position) {
    GameObject* go = dragObject_.Get();
    const bool was = dragging_;
    // The drag state is cleared before the handler runs, so a call back into this class finds no
    // drag in progress.
    dragObject_ = nullptr;
    dragging_ = false;
    if (!was || !go) return;
    PointerEventData data{position, pressPosition_, {}, nullptr, position - lastPosition_};
    Send<IEndDragHandler>(go, [&](IEndDragHandler* h) { h->OnEndDrag(data); });
}

void PointerEvents::TrackDrag() {
    GameObject* go = dragObject_.Get();
    if (!go) {
        dragging_ = false;
        return;
    }
    const glm::vec2 position = Input::PointerPosition();
    if (!dragging_) {
        if (glm::length(position - pressPosition_) < DragThreshold) return;
        dragging_ = true;
        // A press that became a drag is no click, wherever it ends.
        pressObject_ = nullptr;
        // The drag starts where the press did, so the first move carries the threshold's travel too.
        lastPosition_ = pressPosition_;
        PointerEventData data{position, pressPosition_, {}, nullptr, {0.f, 0.f}};
        Send<IBeginDragHandler>(go, [&](IBeginDragHandler* h) { h->OnBeginDrag(data); });
        // OnBeginDrag may have left no object to drag, so the reference is read again before going
        // on.
        if (!dragObject_.Get()) return;
    }
    if (position == lastPosition_) return;
    PointerEventData data{position, pressPosition_, {}, nullptr, position - lastPosition_};
    lastPosition_ = position;
    Send<IDragHandler>(go, [&](IDragHandler* h) { h->OnDrag(data); });
}

void PointerEvents::UpdateHover() {
    const glm::vec2 at = Input::PointerPosition();
    if (hoverValid_ && at == hoverPosition_) return;
    hoverObject_ = RaycastScreen(at).object;
    hoverPosition_ = at;
    hoverValid_ = true;
}

void PointerEvents::Dispatch() {
    DispatchPresses();
    // After the press and release, which found what is under the pointer themselves.
    UpdateHover();
}

void PointerEvents::DispatchPresses() {
    // A transition that blocks input mid-drag ends the drag, so no scroll view stays held.
    if (blocked_ && dragging_) EndDrag(Input::PointerPosition());
    // The release frame is tracked too, so its last movement reaches OnDrag before OnEndDrag is
    // sent.
    if ((Input::PointerHeld() && !Input::PointerDown()) || Input::PointerUp())
        if (!blocked_) TrackDrag();
    if (Input::PointerDown()) {
        // A press arriving while a drag is still open ends that drag before the new press
        // overwrites its positions.
        EndDrag(Input::PointerPosition());
        pressObject_ = nullptr;
        upObject_ = nullptr;
        dragObject_ = nullptr;
        pressPosition_ = lastPosition_ = Input::PointerPosition();
        if (blocked_) return;
        const Hit hit = RaycastScreen(pressPosition_);
        hoverObject_ = hit.object;
        hoverPosition_ = pressPosition_;
        hoverValid_ = true;
        PointerEventData data{pressPosition_, pressPosition_, hit.worldPosition, hit.object};
        // The three searches are separate, so a click can go to a button while the drag goes to a
        // scroll view that encloses it.
        pressObject_ = HandlerObject<IPointerClickHandler>(hit.object);
        upObject_ = HandlerObject<IPointerUpHandler>(hit.object);
        dragObject_ = HandlerObject<IDragHandler>(hit.object);
        Send<IInitializePotentialDragHandler>(dragObject_.Get(), [&](IInitializePotentialDragHandler* h) {
            h->OnInitializePotentialDrag(data);
        });
        Send<IPointerDownHandler>(HandlerObject<IPointerDownHandler>(hit.object),
                                  [&](IPointerDownHandler* h) { h->OnPointerDown(data); });
    }
    if (Input::PointerUp()) {
        GameObject* pressed = pressObject_.Get();
        GameObject* up = upObject_.Get();
        pressObject_ = nullptr;
        upObject_ = nullptr;
        if (blocked_) {
            // A blocked release sends nothing, and an open drag was already ended above.
            dragObject_ = nullptr;
            return;
        }
        const Hit hit = RaycastScreen(Input::PointerPosition());
        hoverObject_ = hit.object;
        hoverPosition_ = Input::PointerPosition();
        hoverValid_ = true;
        PointerEventData data{Input::PointerPosition(), pressPosition_, hit.worldPosition, hit.object};
        // The release goes to the object chosen at the press, even when the pointer has since left
        // it.
        Send<IPointerUpHandler>(up, [&](IPointerUpHandler* h) { h->OnPointerUp(data); });
        // Handler objects are compared, not the hits themselves, so pressing on a button's label
        // and releasing on its icon still counts as a click.
        if (pressed && HandlerObject<IPointerClickHandler>(hit.object) == pressed)
            Send<IPointerClickHandler>(pressed, [&](IPointerClickHandler* h) { h->OnPointerClick(data); });
        EndDrag(Input::PointerPosition());
        dragObject_ = nullptr;
    }
}

void PointerEvents::Reset() {
    raycasters_.clear();
    pressObject_ = nullptr;
    upObject_ = nullptr;
    dragObject_ = nullptr;
    dragging_ = false;
    blocked_ = false;
    hoverObject_ = nullptr;
    hoverValid_ = false;
}

GameObject* PointerEvents::HoverObject() {
    return hoverObject_.Get();
}

}  // namespace engine
