// The puff of smoke an extra bottle appears in; a pooled effect that ends by itself.
#pragma once

#include <glm/glm.hpp>

#include "kit/BaseFX.h"
#include "kit/Pool.h"

class NewBottleFX : public OrvaneKit::BaseFX {};

class NewBottleFXFactory : public OrvaneKit::Pool<NewBottleFXFactory, NewBottleFX> {
public:
    std::string TemplatePath() const override { return "Fx/NewBottleFX"; }
    // An effect placed at position (world space), playing; null when the template is missing.
    NewBottleFX* Play(const glm::vec3& position);
};
