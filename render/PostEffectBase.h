// The shared base of the game's full-screen camera effects: the shader set on the object and the
// material made from it when first needed.
#pragma once

#include <memory>

#include "engine/render/ImageEffect.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

class PostEffectBase : public engine::ImageEffect {
public:
    engine::Shader* shader = nullptr;  // set where the scene is built

    // The effect's material, made on first use from shader; null (logged once) when the shader is
    // missing or the device cannot build it. A shader set later is tried again.
    engine::Material* material();

protected:
    // A new material on shader, or null with a log line when there is none or it does not build.
    static std::shared_ptr<engine::Material> CheckShaderAndCreateMaterial(engine::Shader* shader);

private:
    std::shared_ptr<engine::Material> mat_;
    engine::Shader* checked_ = nullptr;  // the shader mat_ was made from, or last found wanting
    bool checkedOnce_ = false;
};
