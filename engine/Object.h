// The root of everything the world owns. Each object holds a slot in a generation-counted table, so
// a Ref to it reads as null once the object is gone instead of dangling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Assert.h"

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the run, never reused.
    std::uint64_t InstanceId() const { return id_; }
    // True once Destroy was asked for; the object itself goes at the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // Deferred: the object (and, for a scene object, its children and components) goes at the end of
    // the frame. Null is ignored; asking twice is harmless.
    static void Destroy(Object* object);

protected:
    Object();

private:
    friend class ObjectTable;
    template <class T>
    friend class Ref;
    friend class World;

    std::string name_;
    std::uint64_t id_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyRequested_ = false;
};

// The slot table behind Ref. Internal to the engine. One for the run; the world builds it before
// itself, so it outlives whatever objects the world still holds when the process ends.
class ObjectTable {
public:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static void Add(Object* object);
    static void Remove(Object* object);
    static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
        const auto& e = Instance().entries_;
        return slot < e.size() && e[slot].generation == generation ? e[slot].object : nullptr;
    }

private:
    friend class World;
    static ObjectTable& Instance();

    std::vector<Entry> entries_ = std::vector<Entry>(1);  // slot 0 is never handed out
    std::vector<std::uint32_t> freeSlots_;
};

// A reference that outlives its target safely: Get() and the bool test read null after the target was
// destroyed; -> and * on such a Ref assert.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) {  // NOLINT(google-explicit-constructor): a Ref stands in for a pointer
        if (target) {
            slot_ = static_cast<const Object*>(target)->slot_;
            generation_ = static_cast<const Object*>(target)->generation_;
        }
    }
    T* Get() const {
        return generation_ ? static_cast<T*>(ObjectTable::Lookup(slot_, generation_)) : nullptr;
    }
    // Dereferencing a Ref whose target is gone is a mistake: test it (or Get()) first.
    T* operator->() const {
        T* target = Get();
        GW_ASSERT(target, "Ref dereferenced with its target gone");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        GW_ASSERT(target, "Ref dereferenced with its target gone");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0: never set
};

}  // namespace engine
