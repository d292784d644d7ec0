// The bottle's shaders: the liquid (bands coloured by world height, cut at a wobbling surface with a
// lighter rim), the glass (transparent, bright at grazing angles, with a vertical highlight stripe)
// and the cork (plain lit colour).
#include "content/Content.h"

#include "engine/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Shader.h"

namespace {

// Shared by all three: world position and normal for lighting and for the liquid's height bands.
const char* kLitVertex = R"(
out vec3 v_World;
out vec3 v_Normal;
out vec3 v_Local;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Local = a_Position;
    v_Normal = normalize(mat3(u_Model) * a_Normal);
    gl_Position = u_Projection * u_View * world;
}
)";

// Colour by the layer band the fragment's world height falls in; nothing above the surface. The
// surface height wobbles across the bottle (sideways sine, moving with time) in proportion to
// _WaveFactor, and the last stretch below it takes _TopColor so the surface reads from above.
const char* kLiquidFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec3 v_Local;
uniform float _Height1;
uniform float _Height2;
uniform float _Height3;
uniform float _Height4;
uniform float _Height;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec4 _Color3;
uniform vec4 _Color4;
uniform vec4 _TopColor;
uniform float _WaveFactor;
out vec4 fragColor;
void main() {
    float wave = _WaveFactor * 0.06 * sin(v_World.x * 7.0 + u_Time * 9.0)
               + _WaveFactor * 0.03 * sin(v_World.z * 5.0 - u_Time * 6.0);
    float surface = _Height + wave;
    if (v_World.y > surface) discard;
    vec4 body = _Color4;
    if (v_World.y < _Height3) body = _Color3;
    if (v_World.y < _Height2) body = _Color2;
    if (v_World.y < _Height1) body = _Color1;
    // A thin rim of surface colour just under the cut, and the back faces (seen through the cut
    // from above) fully in it: that is the top of the water.
    float rim = smoothstep(surface - 0.08, surface - 0.02, v_World.y);
    vec3 colour = mix(body.rgb, _TopColor.rgb, rim);
    if (!gl_FrontFacing) colour = _TopColor.rgb;
    vec3 n = normalize(gl_FrontFacing ? v_Normal : -v_Normal);
    float light = 0.75 + 0.25 * max(dot(n, normalize(vec3(-0.4, 0.6, -0.7))), 0.0);
    fragColor = vec4(colour * light, 1.0);
}
)";

const char* kGlassFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec3 v_Local;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    vec3 view = normalize(u_CameraPos - v_World);
    float edge = pow(1.0 - abs(dot(n, view)), 2.5);
    // The rounded base curves away from the eye; left alone it would frost the bottom layer and
    // wash its colour towards white, and telling colours apart matters more than the sheen.
    edge *= 1.0 - smoothstep(0.15, 0.6, -n.y);
    // A vertical highlight where the surface faces a light up and to the left.
    float facing = dot(n, normalize(vec3(-0.55, 0.0, -0.85)));
    float stripe = smoothstep(0.80, 0.93, facing) * (1.0 - smoothstep(0.97, 1.0, facing));
    float alpha = clamp(_Color.a + edge * 0.55 + stripe * 0.6, 0.0, 0.95);
    vec3 colour = mix(_Color.rgb, vec3(1.0), clamp(edge * 0.6 + stripe, 0.0, 1.0));
    fragColor = vec4(colour, alpha);
}
)";

const char* kCorkFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec3 v_Local;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    float light = 0.55 + 0.45 * max(dot(n, normalize(vec3(-0.4, 0.7, -0.6))), 0.0);
    // A faint grain around the cork.
    float grain = 0.93 + 0.07 * sin(v_Local.y * 90.0 + sin(v_Local.x * 40.0) * 3.0);
    fragColor = vec4(_Color.rgb * light * grain, 1.0);
}
)";

// A round droplet with a soft edge and a small bright core, drawn from the quad's uv: no texture.
const char* kDropletFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    float d = length(v_UV - vec2(0.5)) * 2.0;
    float body = 1.0 - smoothstep(0.6, 1.0, d);
    float core = 1.0 - smoothstep(0.0, 0.45, length(v_UV - vec2(0.38, 0.62)) * 2.0);
    vec3 colour = mix(v_Color.rgb, vec3(1.0), core * 0.35);
    fragColor = vec4(colour, v_Color.a * body);
}
)";

}  // namespace

std::shared_ptr<engine::Material> Content::ParticleMaterial(bool additive) {
    static std::shared_ptr<engine::Material> alpha, glow;
    auto& slot = additive ? glow : alpha;
    if (!slot) {
        engine::Shader* shader = engine::Shader::Find(additive ? "Glassworks/DropletGlow" : "Glassworks/Droplet");
        slot = std::make_shared<engine::Material>(shader, additive ? "DropletGlow" : "Droplet");
    }
    return slot;
}

void Content::AddParticleRenderer(engine::ParticleSystem* system, bool additive) {
    if (!system) return;
    auto* renderer = system->gameObject()->AddComponent<engine::ParticleRenderer>();
    renderer->SetSharedMaterial(ParticleMaterial(additive));
}

void Content::RegisterLiquidShaders() {
    engine::ShaderOptions drop;
    drop.renderQueue = engine::RenderQueue::Transparent;
    drop.state.blend = engine::BlendMode::Alpha;
    drop.state.depthWrite = false;
    engine::Shader::Register("Glassworks/Droplet", engine::Shader::PassThroughVertexSource(), kDropletFragment, drop);
    drop.state.blend = engine::BlendMode::Additive;
    engine::Shader::Register("Glassworks/DropletGlow", engine::Shader::PassThroughVertexSource(), kDropletFragment, drop);

    engine::ShaderOptions liquid;
    liquid.renderQueue = engine::RenderQueue::Geometry;
    // Both faces: the inside of the far wall shows as the water's top through the cut.
    liquid.state.cull = engine::CullMode::Off;
    engine::Shader::Register("Glassworks/Liquid", kLitVertex, kLiquidFragment, liquid);

    engine::ShaderOptions glass;
    glass.renderQueue = engine::RenderQueue::Transparent;
    glass.state.blend = engine::BlendMode::Alpha;
    glass.state.depthWrite = false;
    engine::Shader::Register("Glassworks/Glass", kLitVertex, kGlassFragment, glass);

    engine::Shader::Register("Glassworks/Cork", kLitVertex, kCorkFragment, engine::ShaderOptions{});
}
