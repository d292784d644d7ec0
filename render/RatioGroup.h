// Three side-by-side cells sharing their parent's width by ratio: each spans the full height, the
// left one from 0 to x/s, the middle one to (x+y)/s, the right one to the end (s = x + y + z). Laid
// out by anchors, so the cells follow the parent's width on any screen.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
}

class RatioGroup : public engine::Component {
public:
    engine::RectTransform *LeftRect = nullptr, *MiddleRect = nullptr, *RightRect = nullptr;  // the cells (children of this object's rect)
    glm::vec3 Ratio{1, 1, 1};  // relative widths of the left, middle and right cells

    // Anchors the three cells by Ratio. A ratio that sums to nothing (or below) logs and leaves them.
    void Stretch();
    // Spans rect horizontally from startR to endR of its parent (0..1), full height, no offsets.
    static void AnchorByRatio(engine::RectTransform* rect, float startR, float endR);

protected:
    void Start() override { Stretch(); }
};
