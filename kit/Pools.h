// Pools of several templates side by side, indexed by a small integer type (a bottle skin, a
// character). One pool per pool type T is recorded class-wide.
#pragma once

#include <string>
#include <vector>

#include "kit/Pool.h"

namespace OrvaneKit {

template <class T, class InstanceType>
class Pools : public PoolBase {
public:
    static T* Instance() { return detail::FindOrCreatePool<T>(instance_); }
    static T* RecordedInstance() { return instance_.Get(); }

    int TypeCount() const { return static_cast<int>(InstanceTemplates.size()); }

    // An active instance of that type; null for an index outside 0..TypeCount-1 or when none can be made.
    InstanceType* CreatePoolInstanceType(int index) {
        if (!InRange(index)) return nullptr;
        auto& stack = StackOf(index);
        InstanceType* inst = nullptr;
        while (!inst && !stack.empty()) {
            inst = stack.back().Get();
            stack.pop_back();
            if (inst && inst->IsDestroyRequested()) inst = nullptr;
        }
        if (!inst) inst = GenerateInstanceType(index);
        if (inst) detail::HandOut(*inst, *mTransform());
        return inst;
    }

    // A new instance of the template at index, owned by this pool; null on failure or a bad index.
    InstanceType* GenerateInstanceType(int index) {
        if (!InRange(index)) return nullptr;
        const std::string& path = InstanceTemplates[static_cast<std::size_t>(index)];
        engine::GameObject* go = path.empty() ? nullptr : engine::Templates::Instantiate(path);
        InstanceType* inst = go ? go->GetComponent<InstanceType>() : nullptr;
        if (!inst) {
            if (go) engine::Object::Destroy(go);
            engine::Log::Warning("Create instance failure");
            return nullptr;
        }
        inst->Type = index;
        inst->SetPool(this);
        return inst;
    }

    // Destroys for good every parked instance of that type.
    void ForceClearTypePool(int index) {
        if (!InRange(index)) return;
        auto& stack = StackOf(index);
        while (!stack.empty()) {
            if (InstanceType* inst = stack.back().Get()) engine::Object::Destroy(inst->gameObject());
            stack.pop_back();
        }
    }

    void DestroyPoolInstance(PoolInstance* poolInstance) override {
        if (!poolInstance) return;
        auto* inst = dynamic_cast<InstanceType*>(poolInstance);
        if (!inst) {
            engine::Object::Destroy(poolInstance->gameObject());
            return;
        }
        if (inst->IsDestroyInPool) return;  // already parked: never stack it twice
        if (!InRange(inst->Type)) {
            engine::Log::Warning("Pool instance of unknown type " + std::to_string(inst->Type) +
                                 " destroyed");
            engine::Object::Destroy(inst->gameObject());
            return;
        }
        detail::Park(*inst, *mTransform(), false);
        StackOf(inst->Type).push_back(inst);
    }

    // Number of parked instances of that type (0 for a bad index).
    int ParkedCount(int index) const {
        if (!InRange(index) || static_cast<std::size_t>(index) >= store_.size()) return 0;
        return static_cast<int>(store_[static_cast<std::size_t>(index)].size());
    }

    std::vector<std::string> InstanceTemplates;  // registered template paths; the index is the type
    int defaultSize = 5;                         // instances parked in advance per type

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
        if (instance_.Get() == static_cast<T*>(this)) instance_ = nullptr;
    }

    // Subclasses fill InstanceTemplates here (calling the base first).
    virtual void OnAwake() {}

    virtual void InitPool() {
        store_.assign(InstanceTemplates.size(), {});
        for (int type = 0; type < TypeCount(); ++type) {
            for (int i = 0; i < defaultSize; ++i) {
                InstanceType* inst = GenerateInstanceType(type);
                if (!inst) break;
                DestroyPoolInstance(inst);
            }
        }
    }

    std::vector<std::vector<engine::Ref<InstanceType>>> store_;  // one stack per type, top at the back

private:
    bool InRange(int index) const { return index >= 0 && index < TypeCount(); }
    // Templates added after start get their stacks on first use.
    std::vector<engine::Ref<InstanceType>>& StackOf(int index) {
        if (store_.size() < InstanceTemplates.size()) store_.resize(InstanceTemplates.size());
        return store_[static_cast<std::size_t>(index)];
    }

    static inline engine::Ref<T> instance_;
};

}  // namespace OrvaneKit
