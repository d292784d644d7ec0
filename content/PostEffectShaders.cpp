// Full-screen effect shaders: drawn on a clip-space quad with identity matrices, so the built-in
// pass-through vertex stage serves both.
#include "content/PostEffectShaders.h"

#include "engine/render/Shader.h"

namespace {
// The frame's colour multiplied by the mask colour, by the mask's alpha: alpha 0 leaves it alone.
const char* kGreyFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MaskColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    fragColor = vec4(c.rgb * mix(vec3(1.0), _MaskColor.rgb, _MaskColor.a), c.a);
}
)";

// One direction of a separable Gaussian: seven taps _offsets.xy texels apart, weights summing to 1 so
// the image keeps its brightness.
const char* kBlurFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _offsets;
out vec4 fragColor;
void main() {
    vec2 d = _offsets.xy / vec2(textureSize(_MainTex, 0));
    vec4 c = texture(_MainTex, v_UV) * 0.4;
    c += (texture(_MainTex, v_UV + d) + texture(_MainTex, v_UV - d)) * 0.15;
    c += (texture(_MainTex, v_UV + 2.0 * d) + texture(_MainTex, v_UV - 2.0 * d)) * 0.10;
    c += (texture(_MainTex, v_UV + 3.0 * d) + texture(_MainTex, v_UV - 3.0 * d)) * 0.05;
    fragColor = c;
}
)";
}  // namespace

void PostEffectShaders::Register() {
    // Every pixel of the destination is written once: no blending, depth or culling.
    engine::ShaderOptions full;
    full.renderQueue = engine::RenderQueue::Overlay;
    full.state = {engine::BlendMode::Opaque, engine::CompareFunction::Disabled, false, engine::CullMode::Off};
    engine::Shader::Register(GreyName, engine::Shader::PassThroughVertexSource(), kGreyFragment, full);
    engine::Shader::Register(BlurName, engine::Shader::PassThroughVertexSource(), kBlurFragment, full);
}
