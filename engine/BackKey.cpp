// The back key's stack of handlers.
#include "engine/BackKey.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/Time.h"

namespace engine {

int BackKey::Register(Handler handler, Object* owner) {
    const int id = nextId_++;
    // The owned flag tells an entry that never had an owner from one whose owner has since gone;
    // both give a null Get().
    entries_.push_back({id, std::move(handler), owner, owner != nullptr});
    return id;
}

void BackKey::Unregister(int id) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }),
        entries_.end());
}

bool BackKey::BringToTop(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    // Handlers above it slide down one place in order: with ids 1, 2, 3, raising 1 leaves 2, 3, 1.
    std::rotate(it, it + 1, entries_.end());
    return true;
}

bool BackKey::Live(const Entry& e) {
    if (!e.handler) return false;
    if (!e.owned) return true;
    Object* o = e.owner.Get();
    // An owner already marked for destruction is passed over, even while its reference still
    // resolves.
    if (!o || o->IsDestroyRequested()) return false;
    if (auto* c = dynamic_cast<Component*>(o)) return c->IsActiveAndEnabled();
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->ActiveInHierarchy();
    return true;
}

void BackKey::Prune() {
    // Entries with an inactive owner stay, so they can take presses again once it is active.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.owned && !e.owner.Get(); }),
                   entries_.end());
}

int BackKey::Top() {
    Prune();
    // The newest entry sits at the back, hence the reverse walk.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (Live(*it)) return it->id;
    return 0;
}

void BackKey::Dispatch() {
    if (lastFrame_ == Time::FrameCount()) return;
    // Recorded before the key is checked, so the frame's first call decides even when it delivers
    // nothing.
    lastFrame_ = Time::FrameCount();
    if (!Input::KeyDown("Escape") || PointerEvents::Blocked()) return;
    const int id = Top();
    if (!id) return;
    // A copy: the handler usually closes its view, which unregisters it while it runs.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    Handler handler = it->handler;
    handler();
}

void BackKey::Reset() {
    entries_.clear();
    // Ids start over, so one kept from before a reset may match a different handler.
    nextId_ = 1;
    lastFrame_ = -1;
}

}  // namespace engine
