// The base of every pooled component, and the interface an instance uses to go back to its pool.
#pragma once

#include <functional>
#include <vector>

#include "engine/Object.h"
#include "kit/AdvanceBehaviour.h"

namespace OrvaneKit {

class PoolInstance;

class PoolBase : public AdvanceBehaviour {
public:
    // Takes poolInstance back (parks it).
    virtual void DestroyPoolInstance(PoolInstance* poolInstance) = 0;
};

class PoolInstance : public AdvanceBehaviour {
public:
    using DestroyPoolInstanceHandler = std::function<void()>;

    void SetPool(PoolBase* pool) { pool_ = pool; }
    // The owning pool; null for an instance placed by hand or once its pool is gone.
    PoolBase* GetPool() const { return pool_.Get(); }

    // Returns this instance to its pool (or destroys it for good when it has none).
    virtual void Destroy();
    // Back to the local origin with no rotation and unit scale; subclasses clear their own state too.
    virtual void Reset();

    void DestroyPoolInstance();

    // Called just before the instance goes back to its pool. The id removes it again.
    int AddDestroyPoolInstanceHandler(DestroyPoolInstanceHandler handler);
    void RemoveDestroyPoolInstanceHandler(int id);

    bool IsDestroyInPool = false;  // true while parked

protected:
    engine::Ref<PoolBase> pool_;

private:
    struct Entry {
        int id;
        DestroyPoolInstanceHandler handler;
    };
    std::vector<Entry> onDestroyPoolInstance_;
    int nextHandlerId_ = 1;
    int calling_ = 0;
};

class PoolInstanceWithType : public PoolInstance {
public:
    int Type = 0;  // index of this instance's template in its Pools
};

}  // namespace OrvaneKit
