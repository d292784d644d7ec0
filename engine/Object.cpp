/*
 * Gives each object an id and a table slot for its lifetime, and passes destroy requests to the
 * world's queue.
 */
#include "engine/Object.h"

#include "engine/World.h"

namespace engine {
namespace {
std::uint64_t gNextId = 1;
}

Object::Object() : id_(gNextId++) {
    ObjectTable::Add(this);
}
Object::~Object() {
    ObjectTable::Remove(this);
}

void Object::Destroy(Object* object) {
    if (!object || object->destroyRequested_) return;
    // Set before queueing, so a second request returns early and the object is queued once.
    object->destroyRequested_ = true;
    World::Get().QueueDestroy(object);
}

ObjectTable& ObjectTable::Instance() {
    static ObjectTable table;
    return table;
}

void ObjectTable::Add(Object* object) {
    auto& entries = Instance().entries_;
    auto& free = Instance().freeSlots_;
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries.size());
        entries.push_back({});
    }
    entries[slot].object = object;
    object->slot_ = slot;
    object->generation_ = entries[slot].generation;
}

void ObjectTable::Remove(Object* object) {
    ObjectTable& table = Instance();
    auto& e = table.entries_[object->slot_];
    if (e.object != object) return;
    e.object = nullptr;
    // Outdates existing Refs even after the slot is reused: one holding generation 1 fails against
    // 2.
    ++e.generation;
    // On wraparound 0 is skipped, since a Ref reads it as never set.
    if (e.generation == 0) e.generation = 1;
    table.freeSlots_.push_back(object->slot_);
}

}  // namespace engine
