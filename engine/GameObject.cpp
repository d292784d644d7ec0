#include "engine/GameObject.h"

#include <algorithm>
#include <deque>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Redraw.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name) : transform_(std::make_unique<Transform>(this)) {
    SetName(std::move(name));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    World::Get().AddObject(std::move(owned));
    if (parent) go->transform_->SetParent(parent->transform(), false);
    return go;
}

GameObject* GameObject::Parent() const {
    return transform_->Parent() ? transform_->Parent()->gameObject() : nullptr;
}

bool GameObject::ComputeActiveInHierarchy() const {
    for (const GameObject* go = this; go; go = go->Parent())
        if (!go->activeSelf_) return false;
    return true;
}

void GameObject::SetActiveInHierarchyInTree(bool active) {
    activeInHierarchy_ = active;
    // Below an object inactive itself nothing changes: it reads inactive either way.
    for (Transform* child : transform_->Children())
        if (GameObject* go = child->gameObject(); go->activeSelf_) go->SetActiveInHierarchyInTree(active);
}

void GameObject::MarkHierarchyChanged() {
    static std::uint64_t next = 0;
    const std::uint64_t stamp = ++next;
    for (GameObject* go = this; go; go = go->Parent()) go->hierarchyStamp_ = stamp;
    Redraw::Mark();
}

bool GameObject::IsPersistent() const {
    const GameObject* root = this;
    while (root->Parent()) root = root->Parent();
    return root->persistent_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    MarkHierarchyChanged();
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    auto& roots = World::Get().roots_;
    const bool isRoot = transform_->Parent() == nullptr;
    auto it = std::find(roots.begin(), roots.end(), this);
    if (isRoot && it == roots.end()) roots.push_back(this);
    if (!isRoot && it != roots.end()) roots.erase(it);

    const bool active = ComputeActiveInHierarchy();
    // Every flag of the subtree first: an OnEnable below may look at an object further down.
    if (active != activeInHierarchy_) SetActiveInHierarchyInTree(active);
    if (wasActive != active) RefreshComponentsInTree();
}

void GameObject::RefreshComponentsInTree() {
    const bool active = ActiveInHierarchy();
    // Components can add or destroy others from OnEnable/OnDisable: walk by index, hold Refs. No list is
    // copied, so that taking pooled objects in and out allocates nothing.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Ref<Component> c = components_[i].get();
        if (!active) c->StopAllRoutines();
        if (c) c->RefreshActiveState();
    }
    for (std::size_t i = 0; i < transform_->Children().size(); ++i) {
        Ref<GameObject> child = transform_->Children()[i]->gameObject();
        if (child && child->activeSelf_) child->RefreshComponentsInTree();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    GW_ASSERT(!IsDestroyRequested(), "component added to a destroyed object");
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    MarkHierarchyChanged();
    World::Get().AddComponent(c);
    c->RefreshActiveState();
}

void GameObject::SendMessage(std::string_view method, std::string_view argument) {
    // The receivers are taken first (a receiver may add or destroy components), into a list kept per
    // nesting depth (a receiver may send a message), so a message allocates nothing once warm. A deque
    // keeps the outer lists in place when a deeper one is added.
    static std::deque<std::vector<Ref<Component>>> lists;
    static std::size_t depth = 0;
    if (lists.size() <= depth) lists.emplace_back();
    std::vector<Ref<Component>>& targets = lists[depth];
    targets.clear();
    for (auto& c : components_) targets.emplace_back(c.get());
    struct Nest {
        Nest() { ++depth; }
        ~Nest() { --depth; }
    } nest;
    for (auto& c : targets)
        if (c && !c->IsDestroyRequested()) c->OnMessage(method, argument);
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& go : World::Get().objects_)
        if (!go->IsDestroyRequested() && go->Name() == name && go->ActiveInHierarchy()) return go.get();
    return nullptr;
}

const std::vector<Component*>& GameObject::AllComponents() {
    return World::Get().components_;
}

}  // namespace engine
