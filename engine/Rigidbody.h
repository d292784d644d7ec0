// A body for physics. The game simulates none; the component exists so that code which looks a body
// up (and caches that there is none) has a real type to look for.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class Rigidbody : public Component {
public:
    glm::vec3 velocity{0.f};
    bool isKinematic = true;
};

}  // namespace engine
