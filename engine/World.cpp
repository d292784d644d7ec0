/*
 * Runs the frame, owns the scene objects and takes them apart again. objects_ owns the game
 * objects and each of these owns its components, while roots_ and components_ are plain pointers
 * for walking. A destroy request only marks and queues; FlushDestroyed frees the queue once the
 * frame's callbacks are over. Destroyed components leave null slots in components_, which
 * CompactComponents squeezes out later. iterating_ is raised from pointer dispatch to the
 * end-of-frame routines and holds off that squeeze and scene unloading.
 */
#include "engine/World.h"

#include <algorithm>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/BackKey.h"
#include "engine/Input.h"
#include "engine/anim/Tween.h"
#include "engine/Log.h"
#include "engine/PointerEvents.h"
#include "engine/Redraw.h"
#include "engine/Time.h"

namespace engine {

// Built on the first call, which C++ makes thread-safe for a local static.
World& World::Get() {
    static World world;
    return world;
}

World::World() {
    // Statics die in the reverse order of their construction. The objects still held at exit leave the
    // slot table as the world's destructor deletes them, so the table is built first to be torn down last.
    ObjectTable::Instance();
}

// A new object starts as a root. The plain pointer is taken first, because the move on the next
// line leaves object null.
void World::AddObject(std::unique_ptr<GameObject> object) {
    roots_.push_back(object.get());
    objects_.push_back(std::move(object));
}

void World::AddComponent(Component* component) {
    components_.push_back(component);
}

void World::QueueDestroy(Object* object) {
    // A destroyed object's subtree stops taking part in the frame at once; memory goes at frame end.
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        go->MarkHierarchyChanged();
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Only flags are set here. OnDisable and OnDestroy wait for DestroyComponentNow.
            g->destroyRequested_ = true;
            for (auto& c : g->components_) {
                c->destroyRequested_ = true;
                c->StopAllRoutines();
            }
            for (Transform* t : g->transform()->Children()) stack.push_back(t->gameObject());
        }
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->StopAllRoutines();
        if (GameObject* owner = c->owner_) owner->MarkHierarchyChanged();
    }
    pendingDestroy_.push_back(object);
}

void World::Frame(float dt) {
    GW_ASSERT(iterating_ == 0, "World::Frame re-entered from inside a frame");
    Time::Advance(dt);
    // A press, a release or a move is drawn on the frame it lands, whatever it turns out to touch.
    if (Input::HasPending()) Redraw::Mark();
    // Pending input is checked above, before this call takes it in.
    Input::NewFrame();
    DeliverMessages();
    ++iterating_;
    // An exception out of a component or routine leaves the frame early; the count must come down
    // anyway, or every later frame would read as re-entered.
    struct Leave {
        int* count;
        // Clearing the pointer makes the second call a no-op, so the explicit Now() at the end of
        // the frame and the destructor lower the count once between them.
        void Now() {
            if (count) --*count;
            count = nullptr;
        }
        ~Leave() { Now(); }
    } leave{&iterating_};
    PointerEvents::Dispatch();
    BackKey::Dispatch();

    // Walked by index with the size read again each time, so components that a Start adds are
    // reached in this same loop, even if the vector reallocates.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && !c->IsDestroyRequested() && c->IsActiveAndEnabled() && c->awoken_) {
            c->started_ = true;
            c->Start();
        }
    }
    // The size is fixed before the pass, so components added by a callback wait for a later pass.
    // Each condition is tested just before the call, as an earlier callback may have disabled or
    // destroyed the component.
    auto each = [this](auto&& call) {
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && !c->IsDestroyRequested() && c->IsActiveAndEnabled()) call(c);
        }
    };
    each([](Component* c) { c->Update(); });
    Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    {
        // Unlike Update, routines are ticked here without asking whether the component is started
        // or enabled.
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = components_[i]; c && !c->IsDestroyRequested())
                c->TickRoutines(Component::Pass::Normal);
    }
    each([](Component* c) { c->LateUpdate(); });
    if (renderHook_) renderHook_();
    {
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = components_[i]; c && !c->IsDestroyRequested())
                c->TickRoutines(Component::Pass::EndOfFrame);
    }

    // The count must be back to zero before CompactComponents, which does nothing while it is
    // raised.
    leave.Now();
    FlushDestroyed();
    CompactComponents();
}

void World::FlushDestroyed() {
    // OnDisable and OnDestroy may queue more objects, so this repeats until a batch adds none. An
    // object queued twice is destroyed once: its second ref is empty by then.
    while (!pendingDestroy_.empty()) {
        // Refs, not pointers: destroying a parent takes its children (and their queued entries) along.
        std::vector<Ref<Object>> batch;
        batch.reserve(pendingDestroy_.size());
        for (Object* o : pendingDestroy_) batch.emplace_back(o);
        pendingDestroy_.clear();
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(o);
    }
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyGameObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponentNow(c);
    else
        delete object;
}

// Callbacks may destroy c themselves, so ref is tested after them. Each flag changes before its
// callback, which keeps a nested destroy from calling it twice. OnDestroy is skipped for a
// component that never awoke.
void World::DestroyComponentNow(Component* c) {
    Ref<Component> ref = c;
    c->destroyRequested_ = true;
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (ref && c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
    }
    if (!ref) return;
    c->StopAllRoutines();
    auto it = std::find(components_.begin(), components_.end(), c);
    // The slot is nulled, not erased, so the index loops of a running frame neither skip a
    // component nor run past the end.
    if (it != components_.end()) *it = nullptr;
    componentsDirty_ = true;
    if (GameObject* owner = c->owner_) {
        owner->MarkHierarchyChanged();
        auto& list = owner->components_;
        auto own = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        // The owner holds the only owning pointer, so c must not be used after this.
        if (own != list.end()) list.erase(own);  // deletes c
    }
}

// Children go first, from a copied list of refs, since each child detaches itself from the
// parent's list as it dies. The object's own components then go from last to first, and the object
// itself last.
void World::DestroyGameObjectNow(GameObject* go) {
    Ref<GameObject> ref = go;
    go->destroyRequested_ = true;
    std::vector<Ref<GameObject>> children;
    for (Transform* t : go->transform()->Children()) children.emplace_back(t->gameObject());
    for (auto& child : children)
        if (child) DestroyGameObjectNow(child.Get());
    if (!ref) return;
    while (!go->components_.empty()) DestroyComponentNow(go->components_.back().get());
    go->transform()->DetachFromParent();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](const auto& p) { return p.get() == go; });
    if (it != objects_.end()) objects_.erase(it);  // deletes go
}

void World::CompactComponents() {
    if (!componentsDirty_ || iterating_) return;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
}

void World::UnloadScene() {
    // Destroying at once from inside a frame would delete the very component whose call is running.
    GW_ASSERT(iterating_ == 0, "World::UnloadScene called inside a frame");
    // Collected first because destruction edits roots_. Only the root's flag counts, so children
    // of a persistent root stay with it.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* root : roots_)
        if (!root->persistent_) doomed.emplace_back(root);
    for (auto& go : doomed)
        if (go) DestroyGameObjectNow(go.Get());
    CompactComponents();
}

void World::Clear() {
    GW_ASSERT(iterating_ == 0, "World::Clear called inside a frame");
    Tweens::KillAll();
    while (!roots_.empty()) DestroyGameObjectNow(roots_.back());
    pendingDestroy_.clear();
    objects_.clear();
    components_.clear();
    componentsDirty_ = false;
    std::lock_guard lock(messagesMutex_);
    messages_.clear();
}

void World::SendFocus(bool hasFocus) {
    // A copy as refs lets a callback add or destroy components. Null slots become empty refs and
    // are skipped.
    std::vector<Ref<Component>> targets(components_.begin(), components_.end());
    for (auto& c : targets)
        if (c && c->IsActiveAndEnabled() && !c->IsDestroyRequested()) c->OnApplicationFocus(hasFocus);
}

void World::SendQuit() {
    std::vector<Ref<Component>> targets(components_.begin(), components_.end());
    for (auto& c : targets)
        if (c && c->IsActiveAndEnabled() && !c->IsDestroyRequested()) c->OnApplicationQuit();
}

// The name is looked up on delivery, so the target may be created after the post.
void World::PostMessage(std::string target, std::string method, std::string argument) {
    std::lock_guard lock(messagesMutex_);
    messages_.push_back({std::move(target), std::move(method), std::move(argument)});
}

void World::DeliverMessages() {
    {
        std::lock_guard lock(messagesMutex_);
        if (messages_.empty()) return;
        // Swapping lets handlers run without the lock. A message posted by a handler lands in
        // messages_ and waits for the next frame.
        delivering_.swap(messages_);
    }
    for (auto& m : delivering_) {
        if (GameObject* go = GameObject::Find(m.target))
            go->SendMessage(m.method, m.argument);
        else
            Log::Warning("message for a missing object: " + m.target + "." + m.method);
    }
    delivering_.clear();
}

}  // namespace engine
