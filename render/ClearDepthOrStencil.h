// Switches the stencil operation of a full-screen interface image: replace (clear the stored masks)
// or keep. Works on a private copy of the image's material so other images keep theirs.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Image;
class Material;
}  // namespace engine

class ClearDepthOrStencil : public engine::Component {
public:
    static constexpr int PassReplace = 2;
    static constexpr int PassKeep = 0;

    engine::Ref<engine::Image> TargetImg;  // null: the image on this object

    // "_PassOp" of the private material: PassReplace when isOn, else PassKeep.
    void ClearStencil(bool isOn);
    // The private copy, made once (null, logged, without an image).
    engine::Material* Mat();

protected:
    void Start() override;

private:
    std::shared_ptr<engine::Material> mat_;
};
