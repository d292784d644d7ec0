// Handing out and parking pooled instances, shared by both kinds of pool.
#include "kit/Pool.h"

namespace OrvaneKit::detail {

void HandOut(PoolInstance& instance, engine::Transform& poolTransform) {
    instance.gameObject()->SetActive(true);
    instance.IsDestroyInPool = false;
    instance.transform()->SetParent(&poolTransform, false);
}

void Park(PoolInstance& instance, engine::Transform& poolTransform, bool deactivateFirst) {
    if (deactivateFirst) instance.gameObject()->SetActive(false);
    instance.IsDestroyInPool = true;
    instance.transform()->SetParent(&poolTransform, true);
    instance.Reset();
    if (!deactivateFirst) instance.gameObject()->SetActive(false);
}

}  // namespace OrvaneKit::detail
