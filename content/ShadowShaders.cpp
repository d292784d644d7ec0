// Shadow shaders. The projector's pass repeats the receiver's vertex maths exactly, so its depth
// equals the receiver's and the depth test passes on the receiver and nowhere in front of it.
#include "content/ShadowShaders.h"

#include "engine/render/Shader.h"
#include "render/FakeShadow.h"

namespace {
const char* kCasterVertex = R"(
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    gl_Position = u_Projection * u_View * world;
}
)";
const char* kCasterFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }
)";

const char* kProjectorVertex = R"(
out vec4 v_Shadow;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_Shadow = u_Projector * world;
    gl_Position = u_Projection * u_View * world;
}
)";
// The map is white where nothing stands and black under a caster. A few taps soften the edge that a
// single texel would leave stepped, as far apart as 1.5 texels of a 1024 map whatever the map's size,
// so that a smaller map keeps the same soft edge; outside the projector's box nothing is shaded.
const char* kProjectorFragment = R"(
in vec4 v_Shadow;
uniform sampler2D _ShadowTex;
uniform vec4 _ShadowLightness;
uniform float _FallOff;
out vec4 fragColor;
void main() {
    vec3 p = v_Shadow.xyz / v_Shadow.w;
    vec3 inside = step(vec3(0.0), p) * step(p, vec3(1.0));
    vec2 texel = vec2(1.0 / 1024.0);
    float lit = texture(_ShadowTex, p.xy).r * 0.4;
    lit += texture(_ShadowTex, p.xy + vec2(texel.x, 0.0) * 1.5).r * 0.15;
    lit += texture(_ShadowTex, p.xy - vec2(texel.x, 0.0) * 1.5).r * 0.15;
    lit += texture(_ShadowTex, p.xy + vec2(0.0, texel.y) * 1.5).r * 0.15;
    lit += texture(_ShadowTex, p.xy - vec2(0.0, texel.y) * 1.5).r * 0.15;
    float shade = (1.0 - lit) * inside.x * inside.y * inside.z;
    // With fall-off the shadow fades away towards the far end of the projection.
    shade *= mix(1.0, 1.0 - p.z, step(0.5, _FallOff));
    fragColor = vec4(mix(vec3(1.0), _ShadowLightness.rgb, shade), 1.0);
}
)";

const char* kCatcherFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
}  // namespace

void ShadowShaders::Register() {
    // Silhouettes only: no depth in the map, both faces of thin props.
    engine::ShaderOptions caster;
    caster.state.cull = engine::CullMode::Off;
    caster.state.depthTest = engine::CompareFunction::Disabled;
    caster.state.depthWrite = false;
    engine::Shader::Register(FakeShadow::CasterShaderName, kCasterVertex, kCasterFragment, caster);

    // After the opaque receivers, before anything transparent stands over them.
    engine::ShaderOptions projector;
    projector.renderQueue = engine::RenderQueue::AlphaTest;
    projector.state.blend = engine::BlendMode::Multiply;
    projector.state.depthWrite = false;
    projector.state.cull = engine::CullMode::Off;
    engine::Shader::Register(FakeShadow::ProjectorShaderName, kProjectorVertex, kProjectorFragment, projector);

    // A receiver that leaves the picture as it is and keeps no depth: the shadow falls on whatever an
    // earlier camera drew there.
    engine::ShaderOptions catcher;
    catcher.state.depthWrite = false;
    catcher.state.cull = engine::CullMode::Off;
    engine::Shader::Register(CatcherName, kCasterVertex, kCatcherFragment, catcher);
}
