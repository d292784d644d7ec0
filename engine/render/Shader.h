// Shaders by name, the global table of property ids, and the global shader values and keywords that
// apply where a material sets nothing.
//
// A shader is GLSL ES 3.00 source without a #version line. The backend puts in front of both stages:
//   #version 300 es, a #define for every enabled keyword the shader declares, precision highp float,
//   uniform mat4 u_Model, u_View, u_Projection; uniform float u_Time (game seconds);
//   uniform vec3 u_CameraPos (world space); uniform mat4 u_Projector (a projector's draw: world to the
//   projector's texture space, engine/render/Projector.h);
// and, in the vertex stage only, the inputs a_Position (vec3), a_Normal (vec3), a_UV (vec2) and
// a_Color (vec4, white when the mesh has no colours). Any other uniform is a material property of
// the same name ("_Color", "_MainTex"): float, vec2..vec4, int or sampler2D.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/render/GpuResource.h"
#include "engine/render/RenderState.h"

namespace engine {

class Texture;

// What a material made from the shader starts with.
struct ShaderOptions {
    int renderQueue = RenderQueue::Geometry;
    RenderState state;
    std::vector<std::string> keywords;  // the keywords the source tests with #ifdef
};

// A value a material or the global table holds for one property id.
struct ShaderValue {
    enum class Type : std::uint8_t { None, Float, Vector, Texture };
    Type type = Type::None;
    glm::vec4 value{0.f};  // a float in x; a colour as r, g, b, a; an int as a float
    std::shared_ptr<Texture> texture;
};

class Shader : public GpuResource {
public:
    // Registers (or replaces, keeping the same object) the shader of that name.
    static Shader* Register(std::string name, std::string vertexSource, std::string fragmentSource,
                            ShaderOptions options = {});
    // The shader of that name; null with a warning when none is registered.
    static Shader* Find(std::string_view name);
    // The magenta shader drawn in place of a missing or broken one.
    static Shader* Error();
    // The built-in vertex stage that passes uv and vertex colour through (sprites, particles).
    static const char* PassThroughVertexSource();

    // Ids are small integers handed out on first use and never change for the run.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);  // "" for an unknown id

    static void SetGlobalFloat(int id, float v);
    static void SetGlobalColor(int id, const Color& c);
    static void SetGlobalVector(int id, const glm::vec4& v);
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> t);
    static void SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(PropertyToID(name), v); }
    static void SetGlobalColor(std::string_view name, const Color& c) {
        SetGlobalColor(PropertyToID(name), c);
    }
    static void SetGlobalVector(std::string_view name, const glm::vec4& v) {
        SetGlobalVector(PropertyToID(name), v);
    }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetGlobalTexture(PropertyToID(name), std::move(t));
    }
    static float GetGlobalFloat(int id);
    static Color GetGlobalColor(int id);
    static glm::vec4 GetGlobalVector(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    // The global value of id; null when never set.
    static const ShaderValue* GlobalValue(int id);

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);

    // Forgets every global value and keyword (tests, a new run); shaders and ids stay.
    static void ResetGlobals();

    const std::string& Name() const { return name_; }
    const std::string& VertexSource() const { return vertex_; }
    const std::string& FragmentSource() const { return fragment_; }
    const ShaderOptions& Options() const { return options_; }
    // Bit k set when the shader's k-th declared keyword is enabled now (the variant to draw).
    std::uint32_t ActiveKeywordMask() const;
    // False once the backend failed to build it; draws then use Error().
    bool IsSupported() const { return supported_; }
    void SetSupported(bool ok) { supported_ = ok; }

    Shader(std::string name, std::string vertex, std::string fragment, ShaderOptions options);
    ~Shader() override;

private:
    std::string name_, vertex_, fragment_;
    ShaderOptions options_;
    std::vector<int> keywordIds_;
    bool supported_ = true;
};

}  // namespace engine
