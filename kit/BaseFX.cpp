// The life clock of a pooled effect.
#include "kit/BaseFX.h"

#include "engine/Time.h"

namespace OrvaneKit {

void BaseFX::OnEnable() {
    _lifeTimer = 0;  // every hand-out enables the effect, so each life starts afresh
}

void BaseFX::Update() {
    if (!AutoDestroy) return;
    _lifeTimer += engine::Time::DeltaTime();
    if (LifeTime <= _lifeTimer) Destroy();
}

}  // namespace OrvaneKit
