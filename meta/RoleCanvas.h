// Where a character or a teacher sits among the interface's canvases.
#pragma once

#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

namespace RoleCanvas {

// The canvas on the nearest ancestor of t (t's own object included); null when none is above it.
inline engine::Canvas* NearestParentCanvas(const engine::Transform* t) {
    for (; t; t = t->Parent()) {
        if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) return canvas;
    }
    return nullptr;
}

}  // namespace RoleCanvas
