// The bottle's shaders: the liquid (bands coloured by world height, cut at a wobbling surface with a
// lighter rim), the glass (transparent, bright at grazing angles, with a vertical highlight stripe)
// and the cork (plain lit colour).
#include "content/Content.h"

#include "engine/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Shader.h"
#include "puzzle/ColorMarks.h"
#include "puzzle/GlassFill.h"

namespace {

// The liquid's vertex stage: the lit one, with the mesh cut at a height of its own (_CutY, in the
// mesh's units): every vertex above it folds onto the ring where the lathe crosses that height
// (_CutRadius), so the wall ends exactly there and what lies above has no area to shade.
//
// The moving variant (GW_LEAN_FOLD) also cuts a leaning glass, whose level surface is a tilted plane in
// the mesh's frame, at the world height _FoldHeight (just above the wave's reach). The lathe's profile
// comes as _Fold0.. (radius, height and the lathe's normal there, a point a vector), _FoldStep is the
// angle between its meridians. Every quad of a lathe is flat, so a vertex above the fold may slide
// along its meridian onto it without changing what any triangle draws below it, as long as
// - every triangle it is in lies wholly above (it and the vertices round it, on this meridian and
//   the next ones, are above): it goes to the meridian's nearest point at that height, or its lowest;
// - or only the quads on one side of it along the meridian reach the water, and the vertex next to it
//   that way is under the surface: it goes to where the edge between the two crosses the height,
//   with the normal blended there as the quads blend it.
// Triangles above the surface then shrink to slivers and only the wave's band is left to discard.
const char* kLiquidVertex = R"(
out vec3 v_World;
out vec3 v_Normal;
out vec3 v_Local;
uniform float _CutY;
uniform float _CutRadius;
#ifdef GW_LEAN_FOLD
uniform float _FoldHeight;
uniform float _FoldPoints;
uniform float _FoldStep;
uniform vec4 _Fold0, _Fold1, _Fold2, _Fold3, _Fold4, _Fold5, _Fold6, _Fold7;
uniform vec4 _Fold8, _Fold9, _Fold10, _Fold11, _Fold12, _Fold13, _Fold14, _Fold15;
#endif
void main() {
    vec3 p = a_Position;
    if (p.y > _CutY) {
        float r = length(p.xz);
        p.xz = r > 1e-6 ? p.xz * (_CutRadius / r) : vec2(0.0);
        p.y = _CutY;
    }
    v_Normal = normalize(mat3(u_Model) * a_Normal);
#ifdef GW_LEAN_FOLD
    if ((u_Model * vec4(p, 1.0)).y > _FoldHeight) {
        vec4 prof[16] = vec4[16](_Fold0, _Fold1, _Fold2, _Fold3, _Fold4, _Fold5, _Fold6, _Fold7,
                                 _Fold8, _Fold9, _Fold10, _Fold11, _Fold12, _Fold13, _Fold14, _Fold15);
        int count = int(_FoldPoints + 0.5);
        float angle = a_UV.x * 6.28318531;
        vec2 dir = vec2(cos(angle), sin(angle));
        // A profile point (radius, height) on a meridian stands kr * radius + ky * height + k0 above
        // the fold; kr for this meridian and the ones on either side.
        vec2 slope = vec2(u_Model[0].y, u_Model[2].y);
        vec3 kr = vec3(dot(slope, dir), dot(slope, vec2(cos(angle - _FoldStep), sin(angle - _FoldStep))),
                       dot(slope, vec2(cos(angle + _FoldStep), sin(angle + _FoldStep))));
        float ky = u_Model[1].y;
        float k0 = u_Model[3].y - _FoldHeight;
        vec2 here = vec2(length(p.xz), p.y);
        int row = 0;
        float nearest = 1e30;
        for (int i = 0; i < 16; ++i) {
            if (i >= count) break;
            float d = distance(prof[i].xy, here);
            if (d < nearest) {
                nearest = d;
                row = i;
            }
        }
        // Which of the rows below, at and above this vertex lie wholly above the fold (on all three
        // meridians), and whether the vertex next to it along this meridian is.
        bool rowAbove[3];
        bool nextAbove[3];
        for (int j = 0; j < 3; ++j) {
            int i = row + j - 1;
            rowAbove[j] = true;
            nextAbove[j] = true;
            if (i < 0 || i >= count) continue;
            vec3 h = kr * prof[i].x + ky * prof[i].y + k0;
            rowAbove[j] = min(h.x, min(h.y, h.z)) > 0.0;
            nextAbove[j] = h.x > 0.0;
        }
        vec3 sides = kr.yzx * here.x + ky * here.y + k0;  // this row on the meridians either side
        bool sidesAbove = min(sides.x, sides.y) > 0.0;
        if (rowAbove[0] && rowAbove[1] && rowAbove[2]) {
            float best = 1e30, lowest = 1e30;
            vec2 at = here, low = here;
            vec2 q0 = prof[0].xy;
            float h0 = kr.x * q0.x + ky * q0.y + k0;
            for (int i = 0; i < 16; ++i) {
                if (i >= count) break;
                vec2 q1 = prof[i].xy;
                float h1 = kr.x * q1.x + ky * q1.y + k0;
                if (h1 < lowest) {
                    lowest = h1;
                    low = q1;
                }
                if (i > 0 && (h0 > 0.0) != (h1 > 0.0)) {
                    vec2 c = mix(q0, q1, h0 / (h0 - h1));
                    float d = distance(c, here);
                    if (d < best) {
                        best = d;
                        at = c;
                    }
                }
                q0 = q1;
                h0 = h1;
            }
            if (best >= 1e30) at = low;
            p = vec3(at.x * dir.x, at.y, at.x * dir.y);
        } else if (sidesAbove && (rowAbove[2] && !nextAbove[0] || rowAbove[0] && !nextAbove[2])) {
            int other = rowAbove[2] && !nextAbove[0] ? row - 1 : row + 1;
            vec4 q0 = prof[row], q1 = prof[other];
            float h0 = kr.x * q0.x + ky * q0.y + k0;
            float h1 = kr.x * q1.x + ky * q1.y + k0;
            float t = h0 / (h0 - h1);
            vec2 at = mix(q0.xy, q1.xy, t);
            p = vec3(at.x * dir.x, at.y, at.x * dir.y);
            // Blended as the quads blend it along that edge, and left unnormalized for the same reason.
            vec3 n0 = normalize(mat3(u_Model) * vec3(q0.z * dir.x, q0.w, q0.z * dir.y));
            vec3 n1 = normalize(mat3(u_Model) * vec3(q1.z * dir.x, q1.w, q1.z * dir.y));
            v_Normal = mix(n0, n1, t);
        }
    }
#endif
    vec4 world = u_Model * vec4(p, 1.0);
    v_World = world.xyz;
    v_Local = p;
    gl_Position = u_Projection * u_View * world;
}
)";

// Shared by the glass and the cork: world position and normal for lighting.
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

// The twelve colour marks as signed distances (negative inside) in a frame where the mark's radius is
// 1, y up: shapes that stay apart when small and do not turn into one another. Only in the marks
// variant, so the plain variant compiles exactly as before.
const char* kMarkShapes = R"(
#ifdef GW_COLOR_MARKS
float MarkBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float MarkTriangle(vec2 p, float r) {
    const float k = 1.7320508;
    p.x = abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0) p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
    p.x -= clamp(p.x, -2.0 * r, 0.0);
    return -length(p) * sign(p.y);
}
float MarkStar(vec2 p, float r, float inner) {
    const vec2 k1 = vec2(0.809016994, -0.587785252);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float MarkHeart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
// Colour codes 1..12: circle, square, triangle, diamond, star, plus, cross, heart, ring, crescent,
// two bars, bow tie. Any other code: nothing (a large distance).
float MarkShape(int code, vec2 p) {
    if (code == 1) return length(p) - 0.82;
    if (code == 2) return MarkBox(p, vec2(0.68));
    if (code == 3) return MarkTriangle(p + vec2(0.0, 0.24), 0.84);
    if (code == 4) return (abs(p.x) + abs(p.y) - 0.95) * 0.7071068;
    if (code == 5) return MarkStar(p, 0.98, 0.42);
    if (code == 6) return min(MarkBox(p, vec2(0.85, 0.26)), MarkBox(p, vec2(0.26, 0.85)));
    if (code == 7) {
        vec2 q = vec2(p.x + p.y, p.x - p.y) * 0.7071068;
        return min(MarkBox(q, vec2(0.95, 0.24)), MarkBox(q, vec2(0.24, 0.95)));
    }
    if (code == 8) return MarkHeart(p / 1.55 + vec2(0.0, 0.55)) * 1.55;
    if (code == 9) return abs(length(p) - 0.66) - 0.2;
    if (code == 10) return max(length(p) - 0.85, -(length(p - vec2(0.4, 0.22)) - 0.68));
    if (code == 11) return min(MarkBox(p - vec2(0.0, 0.4), vec2(0.85, 0.2)), MarkBox(p + vec2(0.0, 0.4), vec2(0.85, 0.2)));
    if (code == 12) return max((abs(p.y) - abs(p.x) * 0.95 - 0.06) * 0.7249, abs(p.x) - 0.88);
    return 10.0;
}
// Draws the mark of code over colour: light ink on dark water, dark ink on light water. aa: a
// pixel's width in the mark's frame, for a soft edge one pixel wide.
vec3 DrawMark(vec3 colour, vec3 water, int code, vec2 p, float aa) {
    float d = MarkShape(code, p);
    bool dark = dot(water, vec3(0.299, 0.587, 0.114)) < 0.55;
    vec3 ink = dark ? vec3(0.98, 0.98, 0.97) : vec3(0.10, 0.09, 0.14);
    return mix(colour, ink, (1.0 - smoothstep(-aa, aa, d)) * 0.92);
}
#endif
)";

// Where the surface is. At rest it is level at _Height, and the mesh, cut there, has nothing above
// it: no clock, no discard, so depth is tested before shading. Moving (a wave, or a glass that leans
// and so cannot be cut level in its own frame) the surface wobbles across the bottle (sideways sine,
// moving with time) in proportion to _WaveFactor, and what lies above it is discarded.
const char* kStillSurface = R"(
    float surface = _Height;
)";
const char* kMovingSurface = R"(
    float wave = _WaveFactor * 0.06 * sin(v_World.x * 7.0 + u_Time * 9.0)
               + _WaveFactor * 0.03 * sin(v_World.z * 5.0 - u_Time * 6.0);
    float surface = _Height + wave;
    if (v_World.y > surface) discard;
)";

// Colour by the layer band the fragment's world height falls in, and the last stretch below the
// surface takes _TopColor so the surface reads from above.
const char* kLiquidFragmentHead = R"(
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
#ifdef GW_COLOR_MARKS
uniform vec4 _Mark1;
uniform vec4 _Mark2;
uniform vec4 _Mark3;
uniform vec4 _Mark4;
#endif
out vec4 fragColor;
void main() {
#ifdef GW_COLOR_MARKS
    // Taken before any branch: derivatives are only sound in uniform control flow.
    vec2 pixel = fwidth(v_World.xy);
#endif
)";
const char* kLiquidFragmentTail = R"(
    vec4 body = _Color4;
    if (v_World.y < _Height3) body = _Color3;
    if (v_World.y < _Height2) body = _Color2;
    if (v_World.y < _Height1) body = _Color1;
#ifdef GW_COLOR_MARKS
    vec4 mark = _Mark4;
    if (v_World.y < _Height3) mark = _Mark3;
    if (v_World.y < _Height2) mark = _Mark2;
    if (v_World.y < _Height1) mark = _Mark1;
#endif
    // A thin rim of surface colour just under the cut, and the back faces (seen through the cut
    // from above) fully in it: that is the top of the water.
    float rim = smoothstep(surface - 0.08, surface - 0.02, v_World.y);
    vec3 colour = mix(body.rgb, _TopColor.rgb, rim);
    if (!gl_FrontFacing) colour = _TopColor.rgb;
#ifdef GW_COLOR_MARKS
    // The mark floats level in its layer, seen on the near side of the water.
    if (gl_FrontFacing && mark.z > 0.0)
        colour = DrawMark(colour, body.rgb, int(mark.w + 0.5), (v_World.xy - mark.xy) / mark.z,
                          max(pixel.x, pixel.y) / mark.z);
#endif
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
    // The power 2.5 as x * x * sqrt(x): the software rasterizer's pow is an exp2 and a log2 a pixel.
    float grazing = 1.0 - abs(dot(n, view));
    float edge = grazing * grazing * sqrt(grazing);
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

// A larger drop of the stream with the poured colour's mark on it: the droplet, and the mark of
// "_Mark" (a colour code) over its middle.
const char* kMarkDropletFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform float _Mark;
out vec4 fragColor;
void main() {
    vec2 q = (v_UV - vec2(0.5)) * 2.0;
    float body = 1.0 - smoothstep(0.82, 1.0, length(q));
    vec2 p = q / 0.6;
    vec2 pixel = fwidth(p);
    vec3 colour = DrawMark(v_Color.rgb, v_Color.rgb, int(_Mark + 0.5), p, max(pixel.x, pixel.y));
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
    // The marked drops exist only while marks are shown, so they always draw the marks.
    drop.state.blend = engine::BlendMode::Alpha;
    drop.keywords = {};
    engine::Shader::Register("Glassworks/MarkDroplet", engine::Shader::PassThroughVertexSource(),
                             std::string("#define GW_COLOR_MARKS\n") + kMarkShapes + kMarkDropletFragment, drop);

    engine::ShaderOptions liquid;
    liquid.renderQueue = engine::RenderQueue::Geometry;
    // Both faces: the inside of the far wall shows as the water's top through the cut.
    liquid.state.cull = engine::CullMode::Off;
    liquid.keywords = {ColorMarks::ShaderKeyword};
    const std::string head = std::string(kMarkShapes) + kLiquidFragmentHead;
    engine::Shader::Register(GlassFill::StillShaderName, kLiquidVertex, head + kStillSurface + kLiquidFragmentTail, liquid);
    engine::Shader::Register(GlassFill::MovingShaderName, std::string("#define GW_LEAN_FOLD\n") + kLiquidVertex,
                             head + kMovingSurface + kLiquidFragmentTail, liquid);

    engine::ShaderOptions glass;
    glass.renderQueue = engine::RenderQueue::Transparent;
    glass.state.blend = engine::BlendMode::Alpha;
    glass.state.depthWrite = false;
    engine::Shader::Register("Glassworks/Glass", kLitVertex, kGlassFragment, glass);

    engine::Shader::Register("Glassworks/Cork", kLitVertex, kCorkFragment, engine::ShaderOptions{});
}
