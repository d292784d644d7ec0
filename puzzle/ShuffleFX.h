// The whirl shown around a bottle being shuffled; a pooled effect that ends by itself.
#pragma once

#include <glm/glm.hpp>

#include "kit/BaseFX.h"
#include "kit/Pool.h"

class ShuffleFX : public OrvaneKit::BaseFX {};

class ShuffleFXFactory : public OrvaneKit::Pool<ShuffleFXFactory, ShuffleFX> {
public:
    std::string TemplatePath() const override { return "FX/ShuffleFX"; }
    // An effect placed at position (world space), playing; null when the template is missing.
    ShuffleFX* Play(const glm::vec3& position);
};
