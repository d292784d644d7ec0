// Returning a pooled instance, and its destroy handlers.
#include "kit/PoolInstance.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace OrvaneKit {

void PoolInstance::Destroy() {
    DestroyPoolInstance();
}

void PoolInstance::Reset() {
    engine::Transform* t = mTransform();
    t->SetLocalPosition(glm::vec3(0.f));
    t->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    t->SetLocalScale(glm::vec3(1.f));
}

void PoolInstance::DestroyPoolInstance() {
    PoolBase* pool = pool_.Get();
    if (!pool) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // A second return of a parked instance would fire its handlers again and park it twice.
    if (IsDestroyInPool) return;
    // Handlers may remove themselves (or others) while they run: removals blank the entry, and the
    // list is compacted once nobody is walking it. Handlers added meanwhile wait for the next return.
    ++calling_;
    const std::size_t count = onDestroyPoolInstance_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (onDestroyPoolInstance_[i].handler) {
            DestroyPoolInstanceHandler h = onDestroyPoolInstance_[i].handler;
            h();
        }
    }
    --calling_;
    if (calling_ == 0) std::erase_if(onDestroyPoolInstance_, [](const Entry& e) { return !e.handler; });
    // A handler may have destroyed the pool.
    if (PoolBase* stillThere = pool_.Get())
        stillThere->DestroyPoolInstance(this);
    else
        engine::Object::Destroy(gameObject());
}

int PoolInstance::AddDestroyPoolInstanceHandler(DestroyPoolInstanceHandler handler) {
    if (!handler) return 0;
    const int id = nextHandlerId_++;
    onDestroyPoolInstance_.push_back({id, std::move(handler)});
    return id;
}

void PoolInstance::RemoveDestroyPoolInstanceHandler(int id) {
    for (auto& e : onDestroyPoolInstance_)
        if (e.id == id) e.handler = nullptr;
    if (calling_ == 0) std::erase_if(onDestroyPoolInstance_, [](const Entry& e) { return !e.handler; });
}

}  // namespace OrvaneKit
