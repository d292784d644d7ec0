// A pool of one object template: parked (inactive) instances wait under the pool and are handed out
// on request, most recently parked first. One pool per pool type T is recorded class-wide.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Templates.h"
#include "engine/TypeName.h"
#include "kit/PoolInstance.h"

namespace OrvaneKit {

namespace detail {
// The recorded pool, else the first active one in the scene (others removed), else a new one.
template <class T>
T* FindOrCreatePool(engine::Ref<T>& instance) {
    if (T* t = instance.Get(); t && !t->IsDestroyRequested()) return t;
    auto found = engine::GameObject::FindObjectsOfType<T>();
    std::erase_if(found, [](T* t) { return t->IsDestroyRequested(); });
    if (!found.empty()) {
        for (std::size_t i = 1; i < found.size(); ++i) engine::Object::Destroy(found[i]);
        instance = found.front();
        return found.front();
    }
    engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
    T* created = go->AddComponent<T>();
    instance = created;
    return created;
}

// True when self may become the recorded pool: there is none, or the recorded one is on its way out.
template <class T>
bool TakeRecord(engine::Ref<T>& instance, T* self) {
    T* recorded = instance.Get();
    if (recorded && recorded != self && !recorded->IsDestroyRequested()) return false;
    instance = self;
    return true;
}

// Activates a parked instance and places it under the pool keeping its local values.
void HandOut(PoolInstance& instance, engine::Transform& poolTransform);
// Parks an instance under the pool keeping its world position; Reset runs while it is still active
// (deactivateFirst false) or after it went inactive (true), as each kind of pool does it.
void Park(PoolInstance& instance, engine::Transform& poolTransform, bool deactivateFirst);
}  // namespace detail

template <class T, class InstanceType>
class Pool : public PoolBase {
public:
    static T* Instance() { return detail::FindOrCreatePool<T>(instance_); }
    // The recorded pool without finding or creating one.
    static T* RecordedInstance() { return instance_.Get(); }

    // An active instance: the most recently parked, else a new one; null when none can be made.
    InstanceType* CreatePoolInstance() {
        InstanceType* inst = nullptr;
        while (!inst && !store_.empty()) {
            inst = store_.back().Get();
            store_.pop_back();
            if (inst && inst->IsDestroyRequested()) inst = nullptr;  // destroyed for good while parked
        }
        if (!inst) inst = GeneratePoolInstance();
        if (inst) detail::HandOut(*inst, *mTransform());
        return inst;
    }

    // A new instance of the template owned by this pool (active, not parked); null on failure.
    InstanceType* GeneratePoolInstance() {
        engine::GameObject* go =
            InstanceTemplate.empty() ? nullptr : engine::Templates::Instantiate(InstanceTemplate);
        InstanceType* inst = go ? go->GetComponent<InstanceType>() : nullptr;
        if (!inst) {
            if (go) engine::Object::Destroy(go);  // a template without the pooled component is no use
            engine::Log::Warning("create instance failure");
            return nullptr;
        }
        inst->SetPool(this);
        return inst;
    }

    void DestroyPoolInstance(PoolInstance* poolInstance) override {
        if (!poolInstance) return;
        auto* inst = dynamic_cast<InstanceType*>(poolInstance);
        if (!inst) {
            engine::Object::Destroy(poolInstance->gameObject());
            return;
        }
        if (inst->IsDestroyInPool) return;  // already parked: never stack it twice
        detail::Park(*inst, *mTransform(), true);
        store_.push_back(inst);
    }

    // Number of parked instances.
    int ParkedCount() const { return static_cast<int>(store_.size()); }

    // The template's path in the registry; "" here, the effect factories name theirs.
    virtual std::string TemplatePath() const { return ""; }

    std::string InstanceTemplate;  // registered template path; the scene may set it before the pool wakes
    int defaultSize = 5;           // instances parked in advance

protected:
    void Awake() override {
        if (!detail::TakeRecord<T>(instance_, static_cast<T*>(this))) {
            engine::Object::Destroy(this);
            return;
        }
        OnAwake();
        InitPool();
    }
    void OnDestroy() override {
        // A record left pointing at a dead pool would hand out nothing until the next scene.
        if (instance_.Get() == static_cast<T*>(this)) instance_ = nullptr;
    }

    // Takes the template from TemplatePath; a pool without one keeps what the scene set.
    virtual void OnAwake() {
        std::string path = TemplatePath();
        if (!path.empty()) InstanceTemplate = std::move(path);
    }

    virtual void InitPool() {
        store_.clear();
        store_.reserve(static_cast<std::size_t>(defaultSize > 0 ? defaultSize : 0));
        for (int i = 0; i < defaultSize; ++i) {
            InstanceType* inst = GeneratePoolInstance();
            if (!inst) break;  // the template is missing: one warning is enough, the rest would fail too
            inst->Destroy();
        }
    }

    std::vector<engine::Ref<InstanceType>> store_;  // the top is the back

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace OrvaneKit
