// Projects a material onto what lies in its volume: each camera that draws an opaque renderer on a
// layer the projector does not ignore, inside that volume, draws it a second time with the
// projector's material, right after the opaque pass. The shader reads u_Projector, which takes a
// world point into the projector's texture space: x and y 0..1 across its view, z 0..1 from its
// near to its far plane (outside 0..1: not under the projector). A projector looks along its
// transform's +z, as a camera does.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/render/Bounds.h"

namespace engine {

class Material;

class Projector : public Component {
public:
    Projector();
    ~Projector() override;

    bool orthographic = false;
    float orthographicSize = 10;  // half the projected height, world units
    float fieldOfView = 60;       // vertical, degrees
    float aspectRatio = 1;        // width / height
    float nearClipPlane = 0.1f;   // may be negative for an orthographic one (behind its position)
    float farClipPlane = 100;
    unsigned ignoreLayers = 0;  // bit n: objects on layer n are left alone
    std::shared_ptr<Material> material;

    // World to the projector's clip space.
    glm::mat4 ViewProjection() const;
    // World to its texture space (u_Projector).
    glm::mat4 TextureMatrix() const;
    // Whether the world box reaches into the projector's volume.
    bool Touches(const Bounds& world) const;
    // Whether it projects onto objects of layer.
    bool AffectsLayer(int layer) const { return layer >= 0 && layer < 32 && !(ignoreLayers & (1u << layer)); }

    // Every projector that exists, in order of creation.
    static const std::vector<Projector*>& All();
};

}  // namespace engine
