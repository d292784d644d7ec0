// A bare stack of reusable scene objects (EasyPool<>) or components of one type (EasyPool<T>), with
// no template and no owner: whoever fills it hands the entries out again.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace OrvaneKit {

template <class T = engine::GameObject>
class EasyPool {
public:
    bool IsEmpty() const { return pool.empty(); }

    // The top entry, activated; null (with a warning) when the pool holds nothing alive.
    T* GetInstance() {
        while (!pool.empty()) {
            T* t = pool.back().Get();
            pool.pop_back();
            if (!t || t->IsDestroyRequested()) continue;  // destroyed while it waited here
            engine::GameObject* go = ObjectOf(t);
            if (!go->ActiveSelf()) go->SetActive(true);
            return t;
        }
        engine::Log::Warning("EasyPool is empty");
        return nullptr;
    }

    // Deactivates instance and pushes it.
    void AddInstance(T* instance) {
        if (!instance) return;
        engine::GameObject* go = ObjectOf(instance);
        if (go->ActiveSelf()) go->SetActive(false);
        pool.push_back(instance);
    }
    // Same, first moving it under root (keeping its world position).
    void AddInstance(T* instance, engine::Transform* root) {
        if (!instance) return;
        ObjectOf(instance)->transform()->SetParent(root, true);
        AddInstance(instance);
    }

    // Destroys every entry's scene object for good.
    void Clear() {
        while (!pool.empty()) {
            if (T* t = pool.back().Get()) engine::Object::Destroy(ObjectOf(t));
            pool.pop_back();
        }
    }

    std::vector<engine::Ref<T>> pool;  // the top is the back

private:
    static engine::GameObject* ObjectOf(T* t) {
        if constexpr (std::is_same_v<T, engine::GameObject>)
            return t;
        else
            return t->gameObject();
    }
};

}  // namespace OrvaneKit
