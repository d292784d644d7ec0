// One instance per component type, found in the scene or created on first access. A second instance
// that wakes up while one is recorded removes itself with a warning.
#pragma once

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/TypeName.h"
#include "kit/AdvanceBehaviour.h"

namespace OrvaneKit {

namespace detail {
// Shared by both kinds of singleton: find-or-create, then record.
template <class T, class Record>
T* FindOrCreate(Record& instance, bool persistent) {
    if (T* t = instance.Get()) return t;
    auto found = engine::GameObject::FindObjectsOfType<T>();
    if (!found.empty()) {
        for (std::size_t i = 1; i < found.size(); ++i) engine::Object::Destroy(found[i]);
        instance = found.front();
    } else {
        engine::GameObject* go = engine::GameObject::Create(engine::ShortTypeName<T>());
        engine::Log::Debug("before add component");
        T* created = go->AddComponent<T>();
        instance = created;
        engine::Log::Debug("after add component");
    }
    if (persistent && instance) instance->gameObject()->DontDestroyOnLoad();
    return instance.Get();
}

template <class T, class Record>
void RecordOrRemove(Record& instance, T* self, bool persistent) {
    if (!instance) {
        instance = self;
        if (persistent) self->gameObject()->DontDestroyOnLoad();
    } else if (instance.Get() != self) {
        engine::Log::Warning("Two Instance" + engine::TypeName<T>());
        engine::Object::Destroy(self);
    }
}
}  // namespace detail

template <class T>
class SingletonComponent : public AdvanceBehaviour {
public:
    static T* Instance() { return detail::FindOrCreate<T>(instance_, false); }
    // The recorded instance without finding or creating one (null when there is none).
    static T* RecordedInstance() { return instance_.Get(); }

protected:
    void Awake() override { detail::RecordOrRemove<T>(instance_, static_cast<T*>(this), false); }
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline engine::Ref<T> instance_;
};

template <class T>
class PersistentSingletonComponent : public engine::Component {
public:
    static T* Instance() { return detail::FindOrCreate<T>(instance_, true); }
    static T* RecordedInstance() { return instance_.Get(); }

protected:
    void Awake() override { detail::RecordOrRemove<T>(instance_, static_cast<T*>(this), true); }
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace OrvaneKit
