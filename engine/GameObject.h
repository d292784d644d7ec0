// A scene object: a name, an active flag, a layer, a transform and its components. Created through
// GameObject::Create and owned by the world; destroyed with Object::Destroy at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;

class GameObject final : public Object {
public:
    // A new active object under parent (null: a root of the scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Same, with a transform of the caller's kind (the interface's rectangle transform, say).
    template <class TransformT>
    static GameObject* CreateWith(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return transform_.get(); }
    GameObject* Parent() const;

    bool ActiveSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so the per-frame passes do not climb to the root.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Raised on this object and every one above it whenever the tree below changes shape: a child
    // added, removed or moved among its siblings, an object activated or deactivated, a component
    // added, enabled, disabled or destroyed. A canvas whose stamp has not moved walks nothing.
    std::uint64_t HierarchyStamp() const { return hierarchyStamp_; }
    void MarkHierarchyChanged();

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // A free label for grouping objects ("Untagged" unless set).
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    // Survives World::UnloadScene (a root only; children follow their root).
    void DontDestroyOnLoad() { persistent_ = true; }
    bool IsPersistent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Calls OnMessage on every component of this object.
    void SendMessage(std::string_view method, std::string_view argument = {});

    // The first active object with that name; null when there is none.
    static GameObject* Find(std::string_view name);
    // Every enabled component of type T on an active object, in the order they were added.
    template <class T>
    static std::vector<T*> FindObjectsOfType();
    template <class T>
    static T* FindObjectOfType();
    // Calls fn for every component FindObjectsOfType would return, without building a list.
    template <class T, class F>
    static void ForEachObjectOfType(F&& fn);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    bool ComputeActiveInHierarchy() const;
    void SetActiveInHierarchyInTree(bool active);
    void RefreshComponentsInTree();
    static const std::vector<Component*>& AllComponents();

    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    std::uint64_t hierarchyStamp_ = 0;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

}  // namespace engine

#include "engine/Component.h"

namespace engine {

template <class TransformT>
GameObject* GameObject::CreateWith(std::string name, GameObject* parent) {
    GameObject* go = Create(std::move(name), nullptr);
    go->transform_ = std::make_unique<TransformT>(go);
    if (parent) go->transform_->SetParent(parent->transform(), false);
    return go;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->Children())
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace engine

template <class T>
std::vector<T*> engine::GameObject::FindObjectsOfType() {
    std::vector<T*> out;
    for (Component* c : AllComponents())
        if (c && !c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T, class F>
void engine::GameObject::ForEachObjectOfType(F&& fn) {
    const auto& all = AllComponents();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (Component* c = all[i]; c && !c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) fn(t);
}

template <class T>
T* engine::GameObject::FindObjectOfType() {
    for (Component* c : AllComponents())
        if (c && !c->IsDestroyRequested() && c->IsActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}
