// The transform of an interface element: a rectangle placed by anchors (fractions of the parent's
// rectangle), an anchored position, a size delta and a pivot, in reference pixels.
#pragma once

#include <glm/glm.hpp>

#include "engine/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    using Transform::Transform;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 pivot{0.5f, 0.5f};
};

}  // namespace engine
