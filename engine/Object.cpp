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
    object->destroyRequested_ = true;
    World::Get().QueueDestroy(object);
}

std::vector<ObjectTable::Entry>& ObjectTable::Entries() {
    static std::vector<Entry> entries(1);  // slot 0 is never handed out
    return entries;
}

std::vector<std::uint32_t>& ObjectTable::FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

void ObjectTable::Add(Object* object) {
    auto& entries = Entries();
    auto& free = FreeSlots();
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
    auto& e = Entries()[object->slot_];
    if (e.object != object) return;
    e.object = nullptr;
    ++e.generation;
    if (e.generation == 0) e.generation = 1;
    FreeSlots().push_back(object->slot_);
}

}  // namespace engine
