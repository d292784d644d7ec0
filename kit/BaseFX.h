// A pooled effect that returns itself to its pool after a fixed life time.
#pragma once

#include "kit/PoolInstance.h"

namespace OrvaneKit {

class BaseFX : public PoolInstance {
public:
    bool AutoDestroy = true;  // false: the effect stays until its user returns it
    float LifeTime = 2;       // seconds of game time from hand-out to return

protected:
    void OnEnable() override;
    void Update() override;

    float lifeTimer_ = 0;  // seconds since the effect was last enabled
};

}  // namespace OrvaneKit
