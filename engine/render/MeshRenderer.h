// Draws a mesh with its materials, for every camera whose culling mask includes the object's layer.
#pragma once

#include <memory>

#include "engine/render/RenderComponent.h"

namespace engine {

class MeshRenderer : public RenderComponent {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds WorldBounds() const override;
    const Mesh* PrepareForCamera(const Camera& camera, glm::mat4& model) override;
};

}  // namespace engine
