// A shader with its property values and render state. Copying a material makes an independent
// instance (a bottle's own liquid colours); properties are addressed by ids from Shader::PropertyToID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Redraw.h"
#include "engine/render/RenderState.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

class Material {
public:
    // A null shader draws with the magenta error shader.
    explicit Material(Shader* shader, std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Shader* GetShader() const { return shader_; }
    // Takes the new shader's queue and render state; property values stay.
    void SetShader(Shader* shader);

    // The first Set of an id on this material stores it; later Sets overwrite in place and allocate
    // nothing. Gets of an id never set return 0, black, the zero vector or null.
    void SetFloat(int id, float v);
    void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
    void SetColor(int id, const Color& c);
    void SetVector(int id, const glm::vec4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    glm::vec4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }
    // The stored value of id, or null.
    const ShaderValue* Find(int id) const;
    // Every stored (id, value), in the order first set.
    const std::vector<std::pair<int, ShaderValue>>& Values() const { return values_; }

    // By name, for setup code; per-frame code resolves the id once instead.
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
    void SetVector(std::string_view name, const glm::vec4& v) { SetVector(Shader::PropertyToID(name), v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(name), std::move(t));
    }

    // "_Color" and "_MainTex", the properties most shaders have.
    Color GetMainColor() const;
    void SetMainColor(const Color& c);
    void SetMainTexture(std::shared_ptr<Texture> t);

    int RenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) {
        renderQueue_ = queue;
        Changed();
    }
    bool IsTransparent() const { return renderQueue_ >= engine::RenderQueue::TransparentFrom; }

    // Raised with every change through a setter (not with state, which has none).
    std::uint64_t Version() const { return version_; }

    RenderState state;
    // From the "_Stencil", "_StencilComp", "_StencilOp", "_StencilReadMask" and "_StencilWriteMask"
    // properties (the interface's masks set them); with none set, no stencil test. "_PassOp", when
    // set, is the pass operation in place of "_StencilOp", and without "_StencilComp" the test passes
    // always (a full-screen image that clears the stencil).
    StencilState Stencil() const;
    // The colour channels drawn, from "_ColorMask": red 8, green 4, blue 2, alpha 1; all (15) when
    // unset, none (0) for a shape that only writes the stencil.
    int ColorMask() const;

private:
    ShaderValue& Slot(int id, ShaderValue::Type type);
    void Changed() {
        Redraw::Mark();
        version_ = Redraw::NewVersion();
    }

    std::string name_;
    Shader* shader_;
    int renderQueue_;
    std::vector<std::pair<int, ShaderValue>> values_;
    std::uint64_t version_ = Redraw::NewVersion();
};

}  // namespace engine
