// Material on demand for the full-screen effects.
#include "render/PostEffectBase.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

// The result is kept for as long as the shader pointer stays the same, a null result included.
// Callers must handle null, as GaussianBlur does by copying the image through.
engine::Material* PostEffectBase::material() {
    // Asked every frame: check a shader once, not once a frame.
    if (checkedOnce_ && checked_ == shader) return mat_.get();
    // Recorded before the attempt, so a failing shader is tried and logged once until another is
    // assigned.
    checkedOnce_ = true;
    checked_ = shader;
    mat_ = CheckShaderAndCreateMaterial(shader);
    if (!mat_)
        engine::Log::Warning("post effect: no material, the image is copied through: " +
                             gameObject()->Name());
    return mat_.get();
}

std::shared_ptr<engine::Material> PostEffectBase::CheckShaderAndCreateMaterial(engine::Shader* shader) {
    if (!shader) return nullptr;
    // Prepare is reached only for a shader that reports itself supported.
    if (!shader->IsSupported() || !engine::Renderer::Backend().Prepare(*shader)) {
        engine::Log::Warning("post effect: shader not supported: " + shader->Name());
        return nullptr;
    }
    return std::make_shared<engine::Material>(shader, shader->Name());
}
