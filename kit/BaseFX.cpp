// The life clock of a pooled effect.
#include "kit/BaseFX.h"

#include "engine/Time.h"

namespace OrvaneKit {

void BaseFX::OnEnable() {
    lifeTimer_ = 0;  // every hand-out enables the effect, so each life starts afresh
}

void BaseFX::Update() {
    if (!AutoDestroy) return;
    lifeTimer_ += engine::Time::DeltaTime();
    if (LifeTime <= lifeTimer_) Destroy();
}

}  // namespace OrvaneKit
