// The character as authored content: a cartoon schoolchild of flat shapes, one shader source drawing
// every shape from its signed distance (with a soft outline and a cel shade), twelve stages per gender
// that grow and change clothes and school, the poses of every reaction, and the spot behind the table.
//
// Sections: the part shader; the stage looks; building a puppet; poses and controllers; the puppet's
// frame; registration and placement.
#include "content/RoleScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "kit/DataManager.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "meta/ThinkBehavior.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "render/CameraAdapt.h"

namespace {

// ---- the part shader ----

// p is the fragment in the part's own units (the quad's centre at the origin). Every shape is a
// distance (negative inside); the colour is the fill, a darker rim inside the edge and a shade band on
// the side away from the light (up and to the left), then "_CoverColor" over all.
//
// The shape is PART_SHAPE, fixed when the source is built: the rasterizer runs a block of pixels
// through both sides of any branch some pixel takes, so a branch on a uniform would pay for every
// shape at every pixel. The shapes that fill most of the figure (ellipse, box, hair) are each a shader
// of their own (RoleScene::ShaderName), built on its first draw; a box with a v-neck, pleats or a
// stripe is one more (PART_BOX_TRIM), so the many plain boxes (limbs, socks, straps) skip them. The
// small shapes cover few pixels, and a program costs the driver far more memory than their branches
// cost time: they share one (PART_SMALL), which picks the shape by the _Shape uniform.
const char* kPartVertex = R"(
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = u_Projection * u_View * u_Model * vec4(a_Position, 1.0);
}
)";

// The main function turns the uv into p, in part units, and takes h as half the quad less the
// margin. A distance then decides everything: coverage, rim and shade band. SHAPE is a constant in
// the single-shape builds and the _Shape uniform in the small one, and its numbers must match
// RoleScene::PartShape, because MakeMaterial and Register write the enum's value. The ellipse has
// no branch of its own; it is what shapeDistance returns when no other shape matched. The eye is
// worked out in main, since it picks colours as well as a distance.
const char* kPartFragment = R"(
in vec2 v_UV;
uniform vec4 _Size;
uniform vec4 _Color;
uniform vec4 _Color2;
uniform vec4 _Params;
uniform vec4 _Params2;
uniform float _Outline;
uniform float _Alpha;
uniform vec4 _CoverColor;
out vec4 fragColor;

#if PART_SMALL
uniform int _Shape;
#define SHAPE _Shape
#else
#define SHAPE PART_SHAPE
#endif

const float kPad = 0.05;

float sdEllipse(vec2 p, vec2 r) {
    // Scaled circle: close enough to a true distance for the round, gently stretched shapes drawn here.
    float k = length(p / r);
    return (k - 1.0) * min(r.x, r.y);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdStar(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
// A curved band: its centre line sags by curve (positive: a smile, the middle low), thickness grows
// towards the middle with open; tips are round.
float sdCurveBand(vec2 p, vec2 h, float curve, float thick, float open) {
    float x = clamp(p.x, -h.x, h.x);
    float u = x / h.x;
    float centre = -curve * h.y * 0.55 * (1.0 - u * u) + curve * h.y * 0.3;
    float t = thick + open * h.y * 0.9 * sqrt(max(1.0 - u * u, 0.0));
    float dy = abs(p.y - centre) - t;
    return max(dy, abs(p.x) - h.x - thick * 0.5) ;
}

// PART_SHAPE: 0 ellipse, 1 tapered round box (params: corner, top width scale, v-neck depth, v-neck
// half width), 2 mouth, 3 eye, 4 brow, 5 fringe, 6 tie, 7 star, 8 drop, 9 cloud, 10 board, 11 v.
float shapeDistance(vec2 p, vec2 h) {
#if PART_SHAPE == 1
    if (SHAPE == 1) {
        float t = clamp((p.y / h.y + 1.0) * 0.5, 0.0, 1.0);
        float w = h.x * mix(1.0, _Params.y, t);
        float d = sdRoundBox(p, vec2(w, h.y), min(_Params.x, min(w, h.y)));
#ifdef PART_BOX_TRIM
        if (_Params.z > 0.0) {
            float y0 = h.y - _Params.z;
            float dv = abs(p.x) - _Params.w * clamp((p.y - y0) / _Params.z, 0.0, 1.5);
            if (p.y > y0) d = max(d, -dv);
        }
#endif
        return d;
    }
#endif
#if PART_SHAPE == 2 || PART_SMALL
    if (SHAPE == 2) return sdCurveBand(p, h * vec2(0.92, 0.7), _Params.x, 0.035, _Params.y);
#endif
#if PART_SHAPE == 4 || PART_SMALL
    if (SHAPE == 4) return sdCurveBand(p, h * vec2(0.9, 0.6), _Params.x, h.y * 0.38, 0.0);
#endif
#if PART_SHAPE == 5
    if (SHAPE == 5) {
        // The hair over the head: an ellipse, cut along a line of points (the fringe) at param.x of
        // the height, param.y deep, param.z points across, shifted by param.w (a side parting).
        float d = sdEllipse(p, h);
        float u = (p.x / h.x) * _Params.z * 3.14159 + _Params.w;
        float edge = h.y * _Params.x + _Params.y * h.y * (1.0 - abs(sin(u)));
        // Sides come down lower than the middle, framing the face.
        edge -= h.y * 0.55 * smoothstep(0.55, 1.0, abs(p.x / h.x));
        return max(d, edge - p.y);
    }
#endif
#if PART_SHAPE == 6 || PART_SMALL
    if (SHAPE == 6) {
        float knot = sdRoundBox(p - vec2(0.0, h.y * 0.78), vec2(h.x * 0.55, h.y * 0.2), h.x * 0.2);
        float q = (h.y * 0.62 - p.y) / (h.y * 1.62);
        float halfW = h.x * (0.5 + 0.5 * clamp(q * 1.6, 0.0, 1.0));
        float blade = abs(p.x) - halfW * (1.0 - smoothstep(0.82, 1.0, q)) ;
        blade = max(blade, p.y - h.y * 0.62);
        blade = max(blade, -h.y - p.y);
        return min(knot, blade);
    }
#endif
#if PART_SHAPE == 7 || PART_SMALL
    if (SHAPE == 7) return sdStar(p, min(h.x, h.y), 0.45);
#endif
#if PART_SHAPE == 8 || PART_SMALL
    if (SHAPE == 8) {
        float r = h.x;
        float circle = length(p - vec2(0.0, -h.y + r)) - r;
        float cone = abs(p.x) - r * clamp((h.y - p.y) / (2.0 * h.y - r), 0.0, 1.0);
        return min(circle, max(cone, max(p.y - h.y, -h.y + r - p.y)));
    }
#endif
#if PART_SHAPE == 9 || PART_SMALL
    if (SHAPE == 9) {
        float d = sdEllipse(p - vec2(0.0, -h.y * 0.1), h * vec2(0.95, 0.7));
        d = min(d, length(p - vec2(-h.x * 0.45, h.y * 0.25)) - h.y * 0.55);
        d = min(d, length(p - vec2(h.x * 0.35, h.y * 0.3)) - h.y * 0.65);
        return d;
    }
#endif
#if PART_SHAPE == 10 || PART_SMALL
    if (SHAPE == 10) return (abs(p.x) / h.x + abs(p.y) / h.y - 1.0) * min(h.x, h.y) * 0.7;
#endif
#if PART_SHAPE == 11 || PART_SMALL
    if (SHAPE == 11) {
        float t = clamp((h.y - p.y) / (2.0 * h.y), 0.0, 1.0);
        return max(abs(p.x) - h.x * (1.0 - t), abs(p.y) - h.y);
    }
#endif
    return sdEllipse(p, h);
}

void main() {
    vec2 size = _Size.xy;
    vec2 p = (v_UV - 0.5) * size;
    vec2 h = max(size * 0.5 - kPad, vec2(0.01));
    vec3 fill = _Color.rgb;
    float d;
    vec3 inner = fill;
    float rimWidth = _Outline;
#if PART_SHAPE == 3 || PART_SMALL
    if (SHAPE == 3) {
        // The eye: white under a lid that closes from the top, a pupil that looks along params.zw,
        // and a glint; happy (params.y) turns it into a smiling arc.
        vec2 r = h;
        float open = clamp(_Params.x, 0.0, 1.0);
        if (_Params.y > 0.5) {
            d = sdCurveBand(p, r * vec2(0.95, 0.6), -0.9, r.y * 0.16, 0.0);
            fill = _Color2.rgb;
            inner = fill;
            rimWidth = 0.0;
        } else {
            float eye = sdEllipse(p, r);
            float lid = r.y * (2.0 * open - 1.0);
            d = max(eye, p.y - lid);
            vec2 pc = vec2(_Params.z * r.x * 0.42, _Params.w * r.y * 0.35);
            float pr = r.x * 0.62;
            float pupil = length((p - pc) * vec2(1.0, 0.92)) - pr;
            float glint = length(p - pc - vec2(-pr * 0.35, pr * 0.4)) - pr * 0.3;
            float px = fwidth(pupil) + 1e-4;
            inner = mix(fill, _Color2.rgb, 1.0 - smoothstep(-px, px, pupil));
            inner = mix(inner, vec3(1.0), 1.0 - smoothstep(-px, px, glint));
            if (open < 0.2) {
                // Shut: only the lash line is left.
                d = abs(p.y + r.y * 0.1) - r.y * 0.12;
                d = max(d, abs(p.x) - r.x);
                inner = _Color2.rgb;
                fill = _Color2.rgb;
                rimWidth = 0.0;
            }
        }
    } else
#endif
    {
        d = shapeDistance(p, h);
    }
#if PART_SHAPE == 2 || PART_SMALL
    if (SHAPE == 2) {
        // Inside an open mouth the lower half is tongue.
        float open = _Params.y;
        float tongue = length((p - vec2(0.0, -h.y * 0.55)) * vec2(0.8, 1.4)) - h.y * 0.5;
        float px = fwidth(tongue) + 1e-4;
        inner = mix(fill, _Color2.rgb, (1.0 - smoothstep(-px, px, tongue)) * step(0.25, open));
        rimWidth = 0.0;
    }
#endif
#if PART_SHAPE == 1 && defined(PART_BOX_TRIM)
    {
        if (_Params2.x > 0.0) {
            // Pleats or stripes: darker vertical lines at param2.x spacing.
            float s = abs(fract(p.x / _Params2.x + 0.5) - 0.5) * _Params2.x;
            inner = mix(fill * 0.8, fill, smoothstep(0.008, 0.02, s));
        }
        if (_Params2.y > 0.0) {
            // A band of the second colour across the middle (a T-shirt stripe).
            float band = abs(p.y - _Params2.z) - _Params2.y;
            float px = fwidth(band) + 1e-4;
            inner = mix(inner, _Color2.rgb, 1.0 - smoothstep(-px, px, band));
        }
    }
#endif
    float aa = fwidth(d) + 1e-4;
    float coverage = 1.0 - smoothstep(-aa, aa, d);
    if (coverage <= 0.0) discard;
    vec3 colour = inner;
#if PART_SHAPE != 3 && PART_SHAPE != 2
    if (SHAPE != 3 && SHAPE != 2 && rimWidth > 0.0) {
        // Cel shade: what lies near the edge away from the light is a shade darker.
        float away = shapeDistance(p + vec2(-0.05, 0.06), h);
        colour *= mix(1.0, 0.86, smoothstep(-aa, aa, away));
    }
#endif
    if (rimWidth > 0.0) {
        vec3 rim = _Color.rgb * vec3(0.42, 0.36, 0.40);
        colour = mix(rim, colour, smoothstep(-rimWidth - aa, -rimWidth + aa, -d));
    }
    colour = mix(colour, _CoverColor.rgb, _CoverColor.a);
    fragColor = vec4(colour, coverage * _Color.a * _Alpha);
}
)";

// The part shader's shapes, named as the scene names them.
using Shape = RoleScene::PartShape;
using enum RoleScene::PartShape;
// Relies on Vee staying the last enumerator of PartShape. A shape added after it would fail the
// range check in ShaderName.
constexpr int kShapeCount = static_cast<int>(Vee) + 1;
// The shapes drawn on small quads (the face, the tie and collar, stars, the tear, the bubble and the
// cap's board), which share the branching shader.
constexpr bool IsSmallShape(Shape shape) { return shape != Ellipse && shape != Box && shape != Fringe; }

// The shader finds a shape's half size by taking this margin off the quad, while Part and Pair add
// it twice to the size. If the two constants differed, the shapes would be drawn larger or smaller
// than their specs say.
constexpr float kPad = 0.05f;         // the quad's margin around its shape, as in the shader
constexpr float kOutline = 0.035f;    // rim width, puppet units
// The builder gives the n-th part the depth -n * kLayerStep, so part 40 stands 0.48 units in front
// of the puppet's own plane.
constexpr float kLayerStep = 0.012f;  // depth between two parts, towards the camera

// ---- the stage looks ----

enum class Top { TShirt, ShirtTie, Vest, Blazer, Hoodie, Gown };
// Shorts and both skirts leave the legs bare, which also adds socks; trousers colour the legs
// instead.
enum class Bottom { Shorts, Trousers, Skirt, Pleated };
enum class Hair { BoyShort, BoyPart, BoyQuiff, Pigtails, Bob, Ponytail, Long };

// What BuildPuppet reads to choose parts and colours. LookOf sets tie only for the tops that show
// one (ShirtTie, Vest, Blazer, Gown), so a part that uses it must stay behind a test of top.
struct Look {
    float grow = 0;  // 0 first year of primary .. 1 last year of college
    Top top = Top::TShirt;
    Bottom bottom = Bottom::Shorts;
    Hair hair = Hair::BoyShort;
    engine::Color shirt, trim, bottomColour, tie, hairColour, accent;
    bool backpack = false;
    bool emblem = false;  // a star on the T-shirt
    bool stripe = false;  // a band across the T-shirt
    bool cap = false;     // mortarboard
    bool glasses = false;
};

// Takes 0xRRGGBB. The casts to a byte cut off the higher bits: 0xF2594B gives 242, 89 and 75.
engine::Color Hex(unsigned rgb) {
    return engine::Color::FromBytes(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                    static_cast<std::uint8_t>(rgb));
}

// Scales the colour and keeps its alpha. Nothing is clamped, so k is meant to be between 0 and 1.
engine::Color Shade(const engine::Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Stages fall into groups that share an outfit: 0-2, 3-5, 6-8, 9-10 and 11. Inside a group the
// small tables are indexed by the stage less the group's first one, so a group cannot gain a stage
// without a new entry in each of its tables. BuildPuppet and ModelHeight both start here, which
// keeps the drawn figure and its reported height in step.
Look LookOf(RoleStage stage, GenderType gender) {
    // The clamp keeps the table indices below in range and means that the default case is reached
    // by stage 11 alone.
    const int s = std::clamp(static_cast<int>(stage), 0, 11);
    const bool girl = gender == GenderType::Female;
    Look k;
    // Runs evenly from 0 to 1 over the twelve stages; stage 5 gets 5 / 11, about 0.45.
    k.grow = static_cast<float>(s) / 11.f;
    k.hairColour = girl ? Hex(0x5A3222) : Hex(0x4B3226);
    switch (s) {
        case 0:
        case 1:
        case 2: {
            static const unsigned boyShirts[] = {0xF2594B, 0x3FA7E8, 0x5CC36B};
            static const unsigned girlShirts[] = {0xFF7AA8, 0xFFC43D, 0xB58CF0};
            static const unsigned packs[] = {0xFFC93C, 0xE8544E, 0x3FB8AF};
            k.top = Top::TShirt;
            k.shirt = Hex(girl ? girlShirts[s] : boyShirts[s]);
            k.trim = Hex(0xFFFFFF);
            k.bottom = girl ? Bottom::Skirt : Bottom::Shorts;
            k.bottomColour = girl ? Hex(s == 1 ? 0x4C6FD8 : 0x8E5BD8) : Hex(s == 1 ? 0xC9A66B : 0x2F4A7A);
            k.backpack = true;
            k.accent = Hex(packs[s]);
            // The star and the band are never worn together: stage 1 has the band, stages 0 and 2
            // the star.
            k.emblem = s != 1;
            k.stripe = s == 1;
            k.hair = girl ? Hair::Pigtails : Hair::BoyShort;
            break;
        }
        case 3:
        case 4:
        case 5: {
            static const unsigned ties[] = {0xD64045, 0x3D6FD9, 0xD64045};
            // The first two stages of the group show the shirt with its tie; stage 5 adds the
            // vest, and trim is the vest's colour.
            k.top = s == 5 ? Top::Vest : Top::ShirtTie;
            k.shirt = Hex(0xFAFAF7);
            k.trim = Hex(0x27345E);  // the vest
            k.tie = Hex(ties[s - 3]);
            k.bottom = girl ? Bottom::Pleated : Bottom::Trousers;
            k.bottomColour = Hex(s == 4 ? 0x5C6270 : 0x27345E);
            k.hair = girl ? Hair::Bob : Hair::BoyPart;
            k.accent = Hex(ties[s - 3]);
            break;
        }
        case 6:
        case 7:
        case 8: {
            static const unsigned blazers[] = {0x26335F, 0x7A2E3A, 0x2F5D50};
            static const unsigned ties[] = {0xC8383E, 0x2A3A6E, 0xE0B040};
            k.top = Top::Blazer;
            k.shirt = Hex(0xFAFAF7);
            // For a blazer, trim is the blazer's own cloth. BuildPuppet uses it for the sleeves
            // too, while shirt stays the white that shows in the neck.
            k.trim = Hex(blazers[s - 6]);
            k.tie = Hex(ties[s - 6]);
            k.bottom = girl ? Bottom::Pleated : Bottom::Trousers;
            k.bottomColour = girl ? Hex(0x5B5F6E) : Hex(0x474C5A);
            k.hair = girl ? Hair::Ponytail : Hair::BoyQuiff;
            k.accent = Hex(ties[s - 6]);
            // Glasses appear on boys only, here at stage 8 and again at stage 10.
            k.glasses = s == 8 && !girl;
            break;
        }
        case 9:
        case 10: {
            static const unsigned hoodies[] = {0xF28C28, 0x2A9D8F};
            k.top = Top::Hoodie;
            k.shirt = Hex(hoodies[s - 9]);
            k.trim = Hex(0xFFFFFF);
            k.bottom = girl ? Bottom::Skirt : Bottom::Trousers;
            k.bottomColour = Hex(0x3B5B8C);
            k.hair = girl ? Hair::Long : Hair::BoyQuiff;
            k.accent = Hex(0xFFD166);
            k.glasses = s == 10 && !girl;
            break;
        }
        default:
            k.top = Top::Gown;
            k.shirt = Hex(0x232A4D);
            k.trim = Hex(0xFAFAF7);
            k.tie = Hex(0xE8B83A);  // the stole
            k.bottom = Bottom::Trousers;
            k.bottomColour = Hex(0x232A4D);
            k.hair = girl ? Hair::Long : Hair::BoyQuiff;
            k.accent = Hex(0xE8B83A);
            k.cap = true;
            break;
    }
    return k;
}

// Sizes of a stage, puppet units: the body grows faster than the head.
struct Sizes {
    // All but scale are lengths before scaling, with the feet at y 0. BuildPuppet puts scale on
    // the whole puppet at the end, and ModelHeight multiplies by it.
    float legLen, torsoH, torsoW, headR, armLen, scale;
    float shoulderY() const { return legLen + torsoH; }
    // The face's half height is 0.96 of headR, more than the 0.8 it is raised by, so the chin
    // reaches 0.16 of headR below the shoulder line and no gap opens at the neck.
    float headCentre() const { return headR * 0.8f; }  // above the neck
};

// The values are in the order of the fields. From the first stage to the last the shoulders rise
// from 1.10 to 1.90 while the head radius shrinks from 0.60 to 0.53, and the overall scale goes
// from 0.88 to 1.10.
Sizes SizesOf(const Look& look) {
    const float t = look.grow;
    return {0.40f + 0.46f * t, 0.70f + 0.34f * t, 0.80f + 0.14f * t,
            0.60f - 0.07f * t, 0.56f + 0.30f * t, 0.88f + 0.22f * t};
}

// ---- building a puppet ----


struct Ids {
    // PropIds fills these by position, so a field added or moved here needs the same change in its
    // list.
    int size, color, color2, params, params2, outline, alpha, cover, shape;
};
const Ids& PropIds() {
    // Looked up once, on the first use, because Apply needs the ids at every pose.
    static const Ids ids{engine::Shader::PropertyToID("_Size"),     engine::Shader::PropertyToID("_Color"),
                         engine::Shader::PropertyToID("_Color2"),   engine::Shader::PropertyToID("_Params"),
                         engine::Shader::PropertyToID("_Params2"),  engine::Shader::PropertyToID("_Outline"),
                         engine::Shader::PropertyToID("_Alpha"),    engine::Shader::PropertyToID("_CoverColor"),
                         engine::Shader::PropertyToID("_Shape")};
    return ids;
}

// The specs in BuildPuppet are written by position, so the order of these fields is part of the
// contract. A member left off the end takes the default given here, but an explicit empty pair of
// braces does not: it gives a plain default Color or a zero vector. That is why specs that must
// reach outline or rotation name kOutline in full.
struct PartSpec {
    Shape shape = Ellipse;
    glm::vec2 centre{0.f};
    glm::vec2 size{0.1f};  // the shape's own size; the quad adds the margin
    engine::Color colour;
    engine::Color colour2{0.15f, 0.1f, 0.12f, 1.f};
    glm::vec4 params{0.f};
    glm::vec4 params2{0.f};
    float outline = kOutline;
    float rotation = 0;  // degrees
};

// Every shaded pixel costs, and most shapes fill well under their quad: a part is drawn on a convex
// polygon that holds the shape grown by the quad's own margin (so the anti-aliased edge keeps the room
// the quad gave it), cut to the quad. Its uvs are the quad's, so the shader sees the same fragment
// wherever the polygon covers it. Shapes whose outline moves with the pose (mouth, eye, brow) or that
// are small or mostly hidden keep the quad.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points) {
    // The points are sorted by x, then y. One pass from left to right builds the lower chain and
    // one back builds the upper chain, giving the hull anticlockwise. The test against zero also
    // drops duplicates and points in the middle of a straight edge. At least one point is
    // required, because the second pass counts down from size() - 1.
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Each point is added at most once in each pass, so twice the count is always room enough.
    std::vector<glm::vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // lower is one more than the length of the finished lower chain, which stops the second pass
    // from popping points that belong to the first.
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The second pass ends on the point the first one started from; the repeat is cut off. A
    // single point stays as it is.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

// Cuts a convex polygon to the half plane dot(p, n) <= limit.
std::vector<glm::vec2> CutPolygon(const std::vector<glm::vec2>& poly, glm::vec2 n, float limit) {
    // Walks the edges and keeps each corner that is inside, adding a new corner wherever an edge
    // crosses the line. An edge from x 0 to x 1 cut at 0.6 has da -0.6 and db 0.4, so the new
    // corner is at -0.6 / -1.0, which is 0.6 along it. An empty polygon gives an empty result.
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float da = glm::dot(a, n) - limit, db = glm::dot(b, n) - limit;
        if (da <= 0) out.push_back(a);
        // Both ends must be strictly on opposite sides. A corner exactly on the line has already
        // been kept by the test above and must not be added a second time.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// The circumscribed polygon of an ellipse, in part units.
void AddEllipse(std::vector<glm::vec2>& points, glm::vec2 radii) {
    constexpr int kSides = 16;
    // Corners placed on the ellipse itself would let the straight sides cut into it. Pushing them
    // out by 1 / cos(180 / 16 degrees), about 1.02, makes the sides touch it instead.
    const float out = 1.f / std::cos(glm::pi<float>() / kSides);
    for (int i = 0; i < kSides; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kSides;
        points.push_back(radii * out * glm::vec2(std::cos(a), std::sin(a)));
    }
}

// The polygon the part is drawn on, in part units (the quad's centre at the origin), before the cut to
// the quad; empty for the whole quad. h is the shape's half size as the shader works it out.
std::vector<glm::vec2> FittedOutline(const PartSpec& spec, glm::vec2 h) {
    std::vector<glm::vec2> pts;
    // Shapes whose distance is scaled by the shorter half size need the margin scaled back by it.
    const float m = std::min(h.x, h.y);
    switch (spec.shape) {
        case Ellipse:
        case Fringe: {
            // The shader's ellipse distance is the scaled circle's times the shorter radius.
            AddEllipse(pts, h * (1.f + kPad / m));
            // Only the fringe has nothing to draw in the lower part of its ellipse, so only it
            // loses that part of the polygon.
            if (spec.shape == Fringe) {
                // The hair starts no lower than the fringe line's lowest reach, at the sides.
                const float lowest = h.y * (spec.params.x + std::min(spec.params.y, 0.f) - 0.55f) - kPad;
                // With the normal pointing down, the limit -lowest keeps what lies above lowest.
                // The short boys' hair has params 0.28 and 0.2, so the cut is at -0.27 of the half
                // height, less the margin.
                return CutPolygon(ConvexHull(pts), {0, -1}, -lowest);
            }
            break;
        }
        case Box: {
            // The round box's distance is never less than how far a point lies outside the taper.
            const float bottom = h.x + kPad, top = h.x * spec.params.y + kPad, y = h.y + kPad;
            // The shader clamps the taper to the box's own height, so above and below it the width
            // no longer changes. Each side therefore has two upright ends joined by the slanted
            // edge, four points in all.
            for (float sx : {-1.f, 1.f}) {
                pts.push_back({sx * bottom, -y});
                pts.push_back({sx * bottom, -h.y});
                pts.push_back({sx * top, h.y});
                pts.push_back({sx * top, y});
            }
            break;
        }
        case Star: {
            // The star's distance is true; its hull is the pentagon of its points.
            const float r = m + kPad / std::cos(glm::pi<float>() / 5.f);
            // The first point is straight up, as in the shader. Adding kPad / cos(36 degrees),
            // about 0.062, to the radius moves the pentagon's sides out by exactly kPad.
            for (int i = 0; i < 5; ++i) {
                const float a = glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / 5.f;
                pts.push_back(r * glm::vec2(std::cos(a), std::sin(a)));
            }
            break;
        }
        case Board: {
            // Each edge moved out by the margin.
            const float grow = 1.f + kPad * std::sqrt(1.f / (h.x * h.x) + 1.f / (h.y * h.y));
            // The diamond's edge lies at 1 / sqrt(1/hx^2 + 1/hy^2) from the centre. Scaling by
            // grow adds kPad to that distance, so all four sides move out by the margin.
            pts = {{-h.x * grow, 0}, {0, -h.y * grow}, {h.x * grow, 0}, {0, h.y * grow}};
            break;
        }
        case Vee: {
            const float y = h.y + kPad;
            // The shape narrows to a point at the bottom, so the polygon is only one margin wide
            // on either side there and full width at the top.
            for (float sx : {-1.f, 1.f}) {
                pts.push_back({sx * (h.x + kPad), y});
                pts.push_back({sx * (h.x + kPad), h.y});
                pts.push_back({sx * kPad, -y});
            }
            break;
        }
        default:
            // Empty tells UnitOutline to use the whole quad. The mouth, eye, brow, tie, drop and
            // cloud end here.
            return {};
    }
    return ConvexHull(std::move(pts));
}

// The part's polygon in the quad's own units (-0.5 .. 0.5 across).
std::vector<glm::vec2> UnitOutline(const PartSpec& spec, glm::vec2 quad) {
    // Must stay the same formula as h in the shader's main, with the same lower limit of 0.01, or
    // the polygon would be fitted to another size than the one drawn.
    const glm::vec2 h = glm::max(quad * 0.5f - kPad, glm::vec2(0.01f));
    std::vector<glm::vec2> poly = FittedOutline(spec, h);
    if (poly.empty()) poly = {{-quad.x, -quad.y}, {quad.x, -quad.y}, {quad.x, quad.y}, {-quad.x, quad.y}};
    // A fitted outline may be wider than the quad: the torso's top is 1.08 times its base. The uv
    // must not leave 0..1, so the excess is cut off here, and off the top and bottom next.
    for (const glm::vec2 n : {glm::vec2(1, 0), glm::vec2(-1, 0)}) poly = CutPolygon(poly, n, quad.x * 0.5f);
    for (const glm::vec2 n : {glm::vec2(0, 1), glm::vec2(0, -1)}) poly = CutPolygon(poly, n, quad.y * 0.5f);
    for (glm::vec2& p : poly) p /= quad;
    return poly;
}

// A mesh of the part's polygon placed at each of places (the parent's units; a place is a centre and
// degrees), each with the quad's uvs. One place at the origin gives the unit polygon that the part's
// transform places.
struct Place {
    glm::vec2 at{0.f};
    float degrees = 0;
    // Multiplies the unit polygon before it is turned. Pair puts the quad's size in here, while a
    // single part leaves it at 1 and lets its transform carry the size.
    glm::vec2 scale{1.f};
};
// Every place gets its own copy of the polygon in one mesh, so several copies cost a single draw.
// Each copy is scaled, then turned, then moved.
std::shared_ptr<engine::Mesh> PartMesh(const std::vector<glm::vec2>& unit, std::initializer_list<Place> places) {
    auto mesh = std::make_shared<engine::Mesh>("RolePart");
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (const Place& place : places) {
        // The indices of a copy count from its own first vertex; without the offset a second copy
        // would draw the first one again.
        const auto first = static_cast<std::uint32_t>(positions.size());
        const float a = glm::radians(place.degrees), c = std::cos(a), s = std::sin(a);
        for (const glm::vec2 u : unit) {
            const glm::vec2 q = u * place.scale;
            positions.push_back({place.at + glm::vec2(c * q.x - s * q.y, s * q.x + c * q.y), 0.f});
            normals.push_back({0, 0, -1});
            // Taken from the polygon before it is scaled and turned, so each copy shows the shape
            // in the same orientation and none is mirrored.
            uvs.push_back(u + 0.5f);
        }
        // A fan from the first corner, which fills the outline only because it is convex. Four
        // corners give the triangles 0 1 2 and 0 2 3; fewer than three give none.
        for (std::uint32_t i = 1; i + 1 < unit.size(); ++i)
            indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetIndices(indices);
    return mesh;
}

std::shared_ptr<engine::Mesh> PartMesh(const PartSpec& spec, glm::vec2 quad) {
    return PartMesh(UnitOutline(spec, quad), {Place{}});
}

// Creates the parts of one puppet and enters each in the role's RoleRenders. One counter runs
// through all of them, so the order of the calls in BuildPuppet is the order from back to front: a
// part made later lies over the earlier ones, whichever group it hangs from.
class PuppetBuilder {
public:
    PuppetBuilder(Role& role, engine::GameObject* root) : role_(role), root_(root) {}

    // An empty object that serves as a pivot. It stays at depth 0 and does not advance the
    // counter, so parts in different groups remain on one depth scale.
    engine::GameObject* Group(const char* name, engine::GameObject* parent, glm::vec2 at) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition({at, 0.f});
        return go;
    }

    // Makes one shape with its own object, mesh and materials. The mesh is in unit size; position,
    // size and turn all come from the transform.
    engine::MeshRenderer* Part(const char* name, engine::GameObject* parent, const PartSpec& spec) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        // The margin is added on both sides: a shape 0.07 across gets a quad of 0.17, and the
        // shader takes the 0.1 off again.
        const glm::vec2 quad = spec.size + glm::vec2(2 * kPad);
        // The counter goes up before it is used, so even the first part stands one step in front
        // of its group.
        go->transform()->SetLocalPosition({spec.centre, -kLayerStep * static_cast<float>(++order_)});
        go->transform()->SetLocalScale({quad, 1.f});
        if (spec.rotation != 0) go->transform()->SetLocalEulerAngles({0, 0, spec.rotation});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = PartMesh(spec, quad);
        Dress(r, spec, quad, name);
        return r;
    }

    // Gives the part two materials that differ only in their depth test, one for the level and one
    // for a canvas, and starts it with the one for the level. Both are kept in the role's list
    // with the renderer they belong to, which is what lets the role change all parts over.
    void Dress(engine::MeshRenderer* r, const PartSpec& spec, glm::vec2 quad, const char* name) {
        Role::RenderInfo info;
        info.GameMat = MakeMaterial(spec, quad, true, name);
        info.UIMat = MakeMaterial(spec, quad, false, name);
        info.Target = r;
        r->SetSharedMaterial(info.GameMat);
        r->gameObject()->SetLayer(info.GameLayer);
        role_.RoleRenders.push_back(std::move(info));
    }

    // A part and its mirror image across the parent's middle (the other ear, shoe or cheek) in one
    // draw: the shape keeps its own orientation, only the place and the turn are mirrored. For
    // parts that nothing moves apart and that do not overlap each other.
    engine::MeshRenderer* Pair(const char* name, engine::GameObject* parent, const PartSpec& spec) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        const glm::vec2 quad = spec.size + glm::vec2(2 * kPad);
        // Only the depth goes on the transform. The sideways place, size and turn are in the mesh,
        // because they differ between the two copies.
        go->transform()->SetLocalPosition({0.f, 0.f, -kLayerStep * static_cast<float>(++order_)});
        const std::vector<glm::vec2> unit = UnitOutline(spec, quad);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        // The second copy negates x and the angle: the stole at -0.2 turned by 6 degrees gets its
        // partner at 0.2 turned by -6.
        r->mesh = PartMesh(unit, {Place{spec.centre, spec.rotation, quad},
                                  Place{{-spec.centre.x, spec.centre.y}, -spec.rotation, quad}});
        Dress(r, spec, quad, name);
        return r;
    }

    // The number of parts made so far, shared by Part and Pair.
    int order_ = 0;

    // Static, so that RoleScene::UIPart can make the same material for a shape that belongs to no
    // role.
    static std::shared_ptr<engine::Material> MakeMaterial(const PartSpec& spec, glm::vec2 quad, bool inGame,
                                                          const char* name) {
        const Ids& id = PropIds();
        // Must name the same three values the shader tests for its v-neck, pleats and band. A box
        // using one of them without being counted here would get the plain box shader, which
        // ignores them.
        const bool trim =
            spec.shape == Box && (spec.params.z > 0 || spec.params2.x > 0 || spec.params2.y > 0);
        auto m = std::make_shared<engine::Material>(engine::Shader::Find(RoleScene::ShaderName(spec.shape, trim)),
                                                    name);
        m->SetInt(id.shape, static_cast<int>(spec.shape));
        // The whole quad with its margin, not the shape's own size: the shader maps the uv over
        // the quad and subtracts the margin itself.
        m->SetVector(id.size, {quad, 0, 0});
        m->SetColor(id.color, spec.colour);
        m->SetColor(id.color2, spec.colour2);
        m->SetVector(id.params, spec.params);
        m->SetVector(id.params2, spec.params2);
        m->SetFloat(id.outline, spec.outline);
        m->SetFloat(id.alpha, 1.f);
        // The shader mixes this colour in by its alpha, so 0 leaves the part's own colours alone.
        m->SetColor(id.cover, engine::Color(1, 1, 1, 0));
        m->SetRenderQueue(engine::RenderQueue::Transparent);
        m->state.blend = engine::BlendMode::Alpha;
        m->state.depthWrite = false;
        m->state.cull = engine::CullMode::Off;
        // In the game the table and the bottles in front hide it; on a canvas only the order counts.
        m->state.depthTest = inGame ? engine::CompareFunction::LessEqual : engine::CompareFunction::Disabled;
        return m;
    }

    Role& role_;
    engine::GameObject* root_;
};

const engine::Color kSkin = Hex(0xFFD6B8);
const engine::Color kInk = Hex(0x3A2A2E);

// Puts the figure together from the back to the front and leaves in puppet the pivots and
// renderers that Apply moves. The feet are at y 0 and the middle at x 0. Moving a call changes
// what covers what, so the order below is as much a part of the look as the sizes are.
void BuildPuppet(Role& role, engine::GameObject* puppetGo, RolePuppet& puppet, RoleStage stage,
                 GenderType gender) {
    const Look k = LookOf(stage, gender);
    const Sizes b = SizesOf(k);
    const bool girl = gender == GenderType::Female;
    PuppetBuilder pb(role, puppetGo);
    const float sy = b.shoulderY();
    const float hipY = b.legLen;
    const float hw = b.torsoW * 0.5f;

    // The pivot of all movement of the whole figure. It is at the feet, so squashing the body
    // keeps the soles on the ground.
    engine::GameObject* body = pb.Group("Body", puppetGo, {0, 0});
    puppet.body = body->transform();

    // Long hair and pigtails hang behind everything.
    engine::GameObject* headBack = pb.Group("HeadBack", body, {0, sy});
    const float R = b.headR, hc = b.headCentre();
    if (k.hair == Hair::Pigtails) {
        pb.Pair("Pigtails", headBack,
                {Ellipse,
                 {-R * 1.02f, hc - R * 0.25f},
                 {R * 0.55f, R * 0.85f},
                 k.hairColour,
                 {},
                 {},
                 {},
                 kOutline,
                 18});
    } else if (k.hair == Hair::Bob) {
        pb.Part("BobBack", headBack,
                {Box, {0, hc - R * 0.2f}, {R * 2.3f, R * 1.9f}, k.hairColour, {}, {R * 0.8f, 1.f, 0, 0}});
    } else if (k.hair == Hair::Ponytail) {
        pb.Part("Ponytail", headBack,
                {Ellipse,
                 {R * 1.05f, hc - R * 0.35f},
                 {R * 0.6f, R * 1.25f},
                 k.hairColour,
                 {},
                 {},
                 {},
                 kOutline,
                 -25});
    } else if (k.hair == Hair::Long) {
        pb.Part("LongBack", headBack,
                {Box, {0, hc - R * 0.55f}, {R * 2.25f, R * 2.4f}, k.hairColour, {}, {R * 0.9f, 1.f, 0, 0}});
    }
    if (k.backpack) {
        // Wider than the torso, 1.22 times, so that its sides still show after the torso has been
        // drawn over it.
        pb.Part("Backpack", body,
                {Box,
                 {0, hipY + b.torsoH * 0.55f},
                 {b.torsoW * 1.22f, b.torsoH * 0.9f},
                 k.accent,
                 {},
                 {0.16f, 0.92f, 0, 0}});
    }
    if (k.top == Top::Hoodie) {
        pb.Part("Hood", body, {Ellipse, {0, sy - 0.02f}, {b.torsoW * 0.95f, 0.36f}, Shade(k.shirt, 0.88f)});
    }

    // Legs and shoes.
    const bool bareLegs =
        k.bottom == Bottom::Shorts || k.bottom == Bottom::Skirt || k.bottom == Bottom::Pleated;
    const engine::Color legColour = bareLegs ? kSkin : k.bottomColour;
    const float legW = bareLegs ? 0.18f + 0.03f * k.grow : 0.24f + 0.03f * k.grow;
    const float legX = 0.17f + 0.03f * k.grow;
    // The box is centred 0.06 above the middle of the leg: with a hip at 0.40 it spans 0.06 to
    // 0.46. The upper end slips under whatever covers the hips, so no seam shows.
    pb.Pair("Legs", body,
            {Box, {-legX, (0.06f + hipY + 0.06f) * 0.5f}, {legW, hipY}, legColour, {}, {legW * 0.5f, 1.f, 0, 0}});
    if (bareLegs)
        pb.Pair("Socks", body, {Box, {-legX, 0.16f}, {legW * 1.02f, 0.14f}, Hex(0xFFFFFF), {}, {0.04f, 1.f, 0, 0}});
    pb.Pair("Shoes", body,
            {Ellipse,
             {-(legX + 0.05f), 0.07f},
             {0.34f + 0.04f * k.grow, 0.17f},
             k.cap ? Hex(0x1E1E24) : (girl ? Hex(0xC2415B) : Hex(0x3A3F58))});
    // What covers the hips.
    if (k.bottom == Bottom::Shorts) {
        pb.Part(
            "Shorts", body,
            {Box, {0, hipY - 0.02f}, {b.torsoW * 0.96f, 0.34f}, k.bottomColour, {}, {0.08f, 1.05f, 0, 0}});
    } else if (k.bottom == Bottom::Skirt || k.bottom == Bottom::Pleated) {
        // A spacing of 0 draws no pleats and leaves the skirt on the plain box shader; 0.12 draws
        // a line every 0.12 units and needs the trimmed one.
        const bool pleat = k.bottom == Bottom::Pleated;
        pb.Part("Skirt", body,
                {Box,
                 {0, hipY - 0.06f},
                 {b.torsoW * 1.3f, 0.42f + 0.06f * k.grow},
                 k.bottomColour,
                 {},
                 {0.08f, 0.68f, 0, 0},
                 {pleat ? 0.12f : 0.f, 0, 0, 0}});
    } else {
        // Trousers have no garment over the hips, so a box in their colour joins the two legs. The
        // gown's wearer gets one as well, under the gown.
        pb.Part("Hips", body,
                {Box, {0, hipY + 0.02f}, {b.torsoW * 0.92f, 0.24f}, k.bottomColour, {}, {0.08f, 1.f, 0, 0}});
    }

    // The torso and what is worn on it.
    const float torsoY = hipY + b.torsoH * 0.5f;
    const glm::vec2 torsoSize{b.torsoW, b.torsoH + 0.06f};
    if (k.top == Top::Gown) {
        // The centre and height work out to a span from 0.2 to 0.04 above the shoulders, which
        // leaves the shoes and the ends of the trousers visible. The top is 0.72 of the hem's
        // width.
        pb.Part("Gown", body,
                {Box,
                 {0, (0.2f + sy + 0.04f) * 0.5f},
                 {b.torsoW * 1.02f, sy - 0.16f},
                 k.shirt,
                 {},
                 {0.18f, 0.72f, 0, 0},
                 {0.16f, 0, 0, 0}});
        pb.Part("Collar", body, {Vee, {0, sy - 0.1f}, {0.34f, 0.28f}, k.trim});
        pb.Pair("Stoles", body,
                {Box,
                 {-0.2f, sy - b.torsoH * 0.42f},
                 {0.14f, b.torsoH * 0.86f},
                 k.tie,
                 {},
                 {0.04f, 1.f, 0, 0},
                 {},
                 kOutline,
                 6.f});
    } else {
        const bool tailored = k.top == Top::ShirtTie || k.top == Top::Vest || k.top == Top::Blazer;
        glm::vec4 stripe{0.f};
        // The band is 0.14 high, since the shader takes 0.07 as its half height, and lies a little
        // above the torso's middle. Its colour is the torso's second colour, trim.
        if (k.stripe) stripe = {0, 0.07f, b.torsoH * 0.05f, 0};
        pb.Part("Torso", body, {Box, {0, torsoY}, torsoSize, k.shirt, k.trim, {0.2f, 1.08f, 0, 0}, stripe});
        if (tailored) {
            // Drawn before the vest and the blazer, whose v-necks then uncover just the upper part
            // of it.
            pb.Part("Tie", body, {Tie, {0, sy - b.torsoH * 0.36f}, {0.17f, b.torsoH * 0.68f}, k.tie});
            if (k.top == Top::ShirtTie)
                pb.Part(
                    "CollarTips", body,
                    {Vee, {0, sy - 0.02f}, {0.36f, 0.14f}, Hex(0xFFFFFF), {}, {}, {}, kOutline * 0.8f, 180});
        }
        // The third and fourth params cut the neck: 0.55 of the torso's height deep and 0.2 wide
        // to each side at the top.
        if (k.top == Top::Vest)
            pb.Part("Vest", body,
                    {Box,
                     {0, torsoY - 0.03f},
                     {torsoSize.x * 0.9f, torsoSize.y * 0.86f},
                     k.trim,
                     {},
                     {0.18f, 1.05f, b.torsoH * 0.55f, 0.2f}});
        if (k.top == Top::Blazer) {
            // The same v-neck as the vest's but deeper, 0.72 of the torso's height, on a box 1.04
            // times the torso's width so that no shirt shows at the sides.
            pb.Part("Blazer", body,
                    {Box,
                     {0, torsoY - 0.01f},
                     {torsoSize.x * 1.04f, torsoSize.y},
                     k.trim,
                     {},
                     {0.2f, 1.1f, b.torsoH * 0.72f, 0.19f}});
            for (int i = 0; i < 2; ++i)
                pb.Part("Button", body,
                        {Ellipse,
                         {0.02f, hipY + b.torsoH * (0.14f + 0.16f * static_cast<float>(i))},
                         {0.07f, 0.07f},
                         Hex(0xE8C15A),
                         {},
                         {},
                         {},
                         0.015f});
            pb.Part("Badge", body,
                    {Star,
                     {-b.torsoW * 0.26f, sy - b.torsoH * 0.3f},
                     {0.13f, 0.13f},
                     Hex(0xF2C94C),
                     {},
                     {},
                     {},
                     0.015f});
        }
        if (k.top == Top::Hoodie) {
            pb.Part("Pocket", body,
                    {Box,
                     {0, hipY + b.torsoH * 0.22f},
                     {b.torsoW * 0.62f, b.torsoH * 0.3f},
                     Shade(k.shirt, 0.9f),
                     {},
                     {0.08f, 0.8f, 0, 0}});
            pb.Pair("Strings", body,
                    {Box, {-0.1f, sy - 0.2f}, {0.035f, 0.3f}, k.trim, {}, {0.017f, 1.f, 0, 0}, {}, 0.f});
        }
        if (k.emblem)
            pb.Part("Emblem", body,
                    {Star, {0, torsoY + 0.02f}, {0.26f, 0.26f}, Hex(0xFFFFFF), {}, {}, {}, 0.02f});
    }
    if (k.backpack) {
        // The straps come after the torso and the pack before it, which is what makes the pack
        // look worn.
        pb.Pair("Straps", body,
                {Box,
                 {-hw * 0.52f, sy - b.torsoH * 0.3f},
                 {0.09f, b.torsoH * 0.62f},
                 Shade(k.accent, 0.8f),
                 {},
                 {0.04f, 1.f, 0, 0},
                 {},
                 0.02f});
    }

    // Arms hang from the shoulders; the pose swings them from there.
    const bool longSleeve = k.top != Top::TShirt && k.top != Top::ShirtTie;
    // A blazer's cloth is held in trim; for the hoodie, vest and gown the sleeve takes the shirt
    // colour.
    const engine::Color sleeve = k.top == Top::Blazer ? k.trim : k.shirt;
    // The arms are separate groups and not a Pair because the poses swing each on its own. All
    // their parts hang at negative y, so turning the group swings the arm about the shoulder. The
    // left arm, at negative x, comes first.
    for (int side = -1; side <= 1; side += 2) {
        engine::GameObject* arm =
            pb.Group(side < 0 ? "ArmL" : "ArmR", body, {static_cast<float>(side) * (hw - 0.02f), sy - 0.1f});
        const float armW = 0.18f + 0.03f * k.grow;
        if (longSleeve) {
            pb.Part("Sleeve", arm,
                    {Box,
                     {0, -b.armLen * 0.45f},
                     {armW + 0.02f, b.armLen * 0.95f},
                     sleeve,
                     {},
                     {armW * 0.5f, 0.95f, 0, 0}});
        } else {
            pb.Part(
                "Arm", arm,
                {Box, {0, -b.armLen * 0.48f}, {armW, b.armLen * 0.96f}, kSkin, {}, {armW * 0.5f, 1.f, 0, 0}});
            pb.Part("Sleeve", arm, {Box, {0, -0.06f}, {armW + 0.1f, 0.3f}, k.shirt, {}, {0.1f, 1.f, 0, 0}});
        }
        // Last in the arm, at its full length, so the hand covers the end of the sleeve.
        pb.Part("Hand", arm,
                {Ellipse, {0, -b.armLen}, {0.2f + 0.02f * k.grow, 0.21f + 0.02f * k.grow}, kSkin});
        (side < 0 ? puppet.armL : puppet.armR) = arm->transform();
    }

    // The head turns about the neck.
    engine::GameObject* head = pb.Group("Head", body, {0, sy});
    puppet.head = head->transform();
    // Apply sets the head's position outright instead of adding to it, so the resting height has
    // to be remembered here.
    puppet.headRestY = sy;
    // Made before the face, which covers their inner halves.
    pb.Pair("Ears", head, {Ellipse, {-R * 0.98f, hc - 0.04f}, {R * 0.36f, R * 0.46f}, kSkin});
    pb.Part("Face", head, {Ellipse, {0, hc}, {R * 2.04f, R * 1.92f}, kSkin});
    // The eyes take up less of the face with age: the factor falls from 1.12 to 0.96.
    const float eyeScale = 1.12f - 0.16f * k.grow;
    // Each cheek is drawn before the eye above it; a cheek and the other side's eye are apart.
    puppet.cheekL = pb.Pair("Cheeks", head,
                            {Ellipse,
                             {-R * 0.6f, hc - R * 0.34f},
                             {R * 0.42f, R * 0.24f},
                             Hex(0xFF8A8A),
                             {},
                             {},
                             {},
                             0.f});
    // Both eyes are in one renderer, so eyeL is the only one set and one write of _Params in Apply
    // moves them together. Since Pair does not mirror the shape, both pupils look the same way.
    puppet.eyeL = pb.Pair("Eye", head,
                          {Eye,
                           {-R * 0.37f, hc - R * 0.02f},
                           {R * 0.38f * eyeScale, R * 0.48f * eyeScale},
                           Hex(0xFFFFFF),
                           Hex(0x2B2230),
                           {1, 0, 0, 0}});
    if (k.glasses) {
        // Drawn over the eyes with an alpha of 0.25, which applies to the rim as well as the
        // glass, so the eyes stay visible through them.
        pb.Pair("Lenses", head,
                {Ellipse,
                 {-R * 0.37f, hc - R * 0.02f},
                 {R * 0.62f, R * 0.58f},
                 engine::Color(0.85f, 0.92f, 1.f, 0.25f),
                 {},
                 {},
                 {},
                 0.03f});
    }
    // The curve of 0.5 lasts until the first pose; from then on Apply writes the mouth's params.
    puppet.mouth = pb.Part("Mouth", head,
                           {Mouth,
                            {0, hc - R * 0.45f},
                            {R * 0.56f, R * 0.42f},
                            Hex(0x7A2B34),
                            Hex(0xF2727F),
                            {0.5f, 0, 0, 0}});
    // Hair over the forehead, then brows drawn over the hair's edge.
    switch (k.hair) {
        case Hair::BoyShort:
            // The params of a fringe are its height, the depth of its points, how many there are
            // and a sideways shift. Here the edge runs between 0.28 and 0.48 of the half height in
            // the middle, and up to 0.55 lower at the sides of the face.
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.12f, R * 1.95f},
                     k.hairColour,
                     {},
                     {0.28f, 0.2f, 2.5f, 0.0f}});
            break;
        case Hair::BoyPart:
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.14f, R * 1.95f},
                     k.hairColour,
                     {},
                     {0.3f, 0.28f, 0.6f, 1.2f}});
            break;
        case Hair::BoyQuiff:
            // Made before the hair proper, so the fringe covers its lower edge and only the tuft
            // stands out on top.
            pb.Part("Quiff", head,
                    {Ellipse,
                     {R * 0.2f, hc + R * 0.9f},
                     {R * 1.3f, R * 0.55f},
                     k.hairColour,
                     {},
                     {},
                     {},
                     kOutline,
                     -12});
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.14f, R * 1.95f},
                     k.hairColour,
                     {},
                     {0.38f, 0.22f, 0.7f, 0.9f}});
            break;
        case Hair::Pigtails:
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.12f},
                     {R * 2.16f, R * 1.98f},
                     k.hairColour,
                     {},
                     {0.26f, 0.08f, 3.f, 0.0f}});
            pb.Pair("Ties", head,
                    {Ellipse, {-R * 0.86f, hc + R * 0.32f}, {R * 0.3f, R * 0.3f}, k.accent, {}, {}, {}, 0.025f});
            break;
        case Hair::Bob:
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.2f, R * 2.0f},
                     k.hairColour,
                     {},
                     {0.22f, 0.06f, 4.f, 0.0f}});
            // One star on one side, hence a Part: Pair would put another on the other side.
            pb.Part("Clip", head,
                    {Star, {-R * 0.62f, hc + R * 0.6f}, {R * 0.34f, R * 0.34f}, k.accent, {}, {}, {}, 0.02f});
            break;
        case Hair::Ponytail:
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.16f, R * 1.98f},
                     k.hairColour,
                     {},
                     {0.36f, 0.2f, 0.6f, 1.1f}});
            pb.Part(
                "Band", head,
                {Ellipse, {R * 0.9f, hc + R * 0.2f}, {R * 0.26f, R * 0.26f}, k.accent, {}, {}, {}, 0.02f});
            break;
        case Hair::Long:
            pb.Part("Hair", head,
                    {Fringe,
                     {0, hc + R * 0.1f},
                     {R * 2.2f, R * 2.0f},
                     k.hairColour,
                     {},
                     {0.3f, 0.16f, 0.5f, 1.4f}});
            pb.Part(
                "Clip", head,
                {Ellipse, {R * 0.62f, hc + R * 0.58f}, {R * 0.3f, R * 0.2f}, k.accent, {}, {}, {}, 0.02f});
            break;
    }
    const float browY = hc + R * 0.38f;
    // Each brow has its own group, with the shape at the group's middle, so that a pose can lift
    // it and turn it about its own centre. The two need opposite turns, which a Pair in one mesh
    // could not make.
    engine::GameObject* browL = pb.Group("BrowL", head, {-R * 0.38f, browY});
    engine::GameObject* browR = pb.Group("BrowR", head, {R * 0.38f, browY});
    pb.Part(
        "Brow", browL,
        {Brow, {0, 0}, {R * 0.4f, R * 0.16f}, Shade(k.hairColour, 0.7f), {}, {-0.5f, 0, 0, 0}, {}, 0.f});
    pb.Part(
        "Brow", browR,
        {Brow, {0, 0}, {R * 0.4f, R * 0.16f}, Shade(k.hairColour, 0.7f), {}, {-0.5f, 0, 0, 0}, {}, 0.f});
    puppet.browL = browL->transform();
    puppet.browR = browR->transform();
    puppet.browRestY = browY;
    if (k.cap) {
        pb.Part("CapBase", head,
                {Box, {0, hc + R * 0.82f}, {R * 1.5f, R * 0.42f}, Hex(0x1E2038), {}, {0.06f, 0.9f, 0, 0}});
        // The board comes after the cap's base and hides its upper edge; the tassel then hangs
        // over both.
        pb.Part("Board", head, {Board, {0, hc + R * 1.05f}, {R * 2.6f, R * 0.62f}, Hex(0x23264A)});
        pb.Part("Tassel", head,
                {Box,
                 {R * 0.95f, hc + R * 0.72f},
                 {0.05f, R * 0.7f},
                 k.accent,
                 {},
                 {0.025f, 1.f, 0, 0},
                 {},
                 0.015f});
        pb.Part("TasselEnd", head,
                {Ellipse, {R * 0.95f, hc + R * 0.36f}, {0.12f, 0.16f}, k.accent, {}, {}, {}, 0.015f});
    }
    // The tear, the stars and the thought bubble, hidden until a pose calls for them.
    engine::GameObject* tear = pb.Group("Tear", head, {R * 0.5f, hc - R * 0.32f});
    pb.Part("Drop", tear, {Drop, {0, 0}, {0.13f, 0.2f}, Hex(0x7CC8F2), {}, {}, {}, 0.02f});
    puppet.tear = tear->transform();
    // Centred on the head, so scaling the group moves the four stars out from the middle of the
    // face as they grow.
    engine::GameObject* stars = pb.Group("Sparkle", head, {0, hc});
    const glm::vec2 starAt[] = {
        {-R * 1.45f, R * 0.6f}, {R * 1.5f, R * 0.85f}, {-R * 1.2f, -R * 0.55f}, {R * 1.3f, -R * 0.35f}};
    const float starSize[] = {0.3f, 0.36f, 0.22f, 0.26f};
    const unsigned starColour[] = {0xFFD166, 0xFF8FB1, 0x7FD1FF, 0xFFD166};
    for (int i = 0; i < 4; ++i)
        pb.Part("Star", stars,
                {Star, starAt[i], {starSize[i], starSize[i]}, Hex(starColour[i]), {}, {}, {}, 0.02f});
    puppet.sparkle = stars->transform();
    // Hangs from the body so that it does not tip with the head. Its origin is on the figure's
    // centre line and its parts lie to the right, so a negative x scale carries the whole bubble
    // to the other side.
    engine::GameObject* bubble = pb.Group("Thought", body, {0, sy + hc + R * 1.15f});
    pb.Part("Dot", bubble,
            {Ellipse, {R * 0.75f, -R * 0.55f}, {0.1f, 0.1f}, Hex(0xFFFFFF), {}, {}, {}, 0.02f});
    pb.Part("Dot", bubble,
            {Ellipse, {R * 0.95f, -R * 0.25f}, {0.16f, 0.16f}, Hex(0xFFFFFF), {}, {}, {}, 0.025f});
    pb.Part("Cloud", bubble, {Cloud, {R * 1.45f, R * 0.3f}, {0.9f, 0.6f}, Hex(0xFFFFFF), {}, {}, {}, 0.03f});
    for (int i = 0; i < 3; ++i)
        pb.Part("Dot", bubble,
                {Ellipse,
                 {R * 1.45f + (static_cast<float>(i) - 1.f) * 0.2f, R * 0.26f},
                 {0.1f, 0.1f},
                 Hex(0x8A7F99),
                 {},
                 {},
                 {},
                 0.f});
    puppet.thought = bubble->transform();
    puppet.bodyRestY = 0;
    // Put on the outer object and not on the body, whose scale Apply overwrites at every pose.
    puppetGo->transform()->SetLocalScale(glm::vec3(b.scale));
}

// ---- poses and controllers ----

struct Key {
    float t, v;
};
// Eased at every key: pose to pose, settling into each.
engine::Curve Keys(std::initializer_list<Key> keys) {
    std::vector<engine::Keyframe> frames;
    // The zeros are the slopes on either side of the key. With flat ends the curve never
    // overshoots the two values it runs between.
    for (const Key& k : keys) frames.push_back({k.t, k.v, 0, 0});
    return engine::Curve(std::move(frames));
}

// Both the clips and the setters in RoleScene::Register take their names from here; a name made
// any other way would find no setter.
std::string Binding(RolePuppet::Channel c) {
    return "RolePuppet." + std::string(RolePuppet::ChannelNames[c]);
}

using ClipPtr = std::shared_ptr<engine::AnimationClip>;

// The length is set outright because the last key of a curve may come earlier: the hop in Happy
// ends at 0.86 of its 1.1 seconds.
ClipPtr NewClip(const char* name, float length, engine::ClipWrap wrap = engine::ClipWrap::Once) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->SetLength(length);
    clip->wrapMode = wrap;
    return clip;
}
// A clip need not key every channel. Each LateUpdate puts all channels back to their resting
// values after use, so a channel the clip leaves out simply rests.
void Curve(const ClipPtr& clip, RolePuppet::Channel c, std::initializer_list<Key> keys) {
    clip->SetCurve("", Binding(c), Keys(keys));
}

struct Clips {
    ClipPtr stand, happy, sad, celebrate, pull, selected, cancel, thinkIn[2], think[2];
};

// Built on the first call and then shared by both controllers, so a change to a clip reaches every
// puppet.
const Clips& AllClips() {
    static const Clips clips = [] {
        using C = RolePuppet;
        Clips c;
        c.stand = NewClip("Stand", 2.4f, engine::ClipWrap::Loop);
        // A loop must end on the value it began with or it would jump: every curve of this clip
        // returns to its first value at 2.4.
        Curve(c.stand, C::BodySquash, {{0, 1}, {1.2f, 1.018f}, {2.4f, 1}});
        Curve(c.stand, C::HeadTilt, {{0, 1.5f}, {1.2f, -1.5f}, {2.4f, 1.5f}});
        Curve(c.stand, C::ArmL, {{0, 6}, {1.2f, 9}, {2.4f, 6}});
        Curve(c.stand, C::ArmR, {{0, 6}, {1.2f, 9}, {2.4f, 6}});

        // A dip, a jump to 0.32 at 0.3 seconds and a smaller hop to 0.1. The arm, mouth and blush
        // curves begin and end on the values RestValue gives, so the change to and from standing
        // shows no jump.
        c.happy = NewClip("Happy", 1.1f);
        Curve(c.happy, C::BodyY,
              {{0, 0}, {0.08f, -0.04f}, {0.3f, 0.32f}, {0.52f, 0}, {0.7f, 0.1f}, {0.86f, 0}});
        Curve(c.happy, C::BodySquash,
              {{0, 1}, {0.08f, 0.9f}, {0.3f, 1.06f}, {0.52f, 0.94f}, {0.66f, 1.02f}, {0.86f, 1}});
        Curve(c.happy, C::ArmL, {{0, 6}, {0.25f, 145}, {0.55f, 125}, {0.8f, 140}, {1.1f, 6}});
        Curve(c.happy, C::ArmR, {{0, 6}, {0.25f, 145}, {0.55f, 125}, {0.8f, 140}, {1.1f, 6}});
        Curve(c.happy, C::MouthCurve, {{0, 0.6f}, {0.15f, 1}, {0.95f, 1}, {1.1f, 0.6f}});
        Curve(c.happy, C::MouthOpen, {{0, 0}, {0.18f, 0.85f}, {0.85f, 0.85f}, {1.1f, 0}});
        // The shader turns the eye into an arc as soon as the value passes 0.5, so there is
        // nothing to fade. Two keys 0.01 seconds apart make a clean switch.
        Curve(c.happy, C::EyeHappy, {{0, 1}, {0.95f, 1}, {0.96f, 0}});
        Curve(c.happy, C::BrowLift, {{0, 0}, {0.2f, 0.06f}, {0.9f, 0.06f}, {1.1f, 0}});
        Curve(c.happy, C::Blush, {{0, 0.4f}, {0.2f, 0.9f}, {0.9f, 0.9f}, {1.1f, 0.4f}});

        c.sad = NewClip("Sad", 1.5f);
        Curve(c.sad, C::HeadTilt, {{0, 0}, {0.3f, -9}, {1.2f, -7}, {1.5f, 0}});
        Curve(c.sad, C::HeadY, {{0, 0}, {0.3f, -0.07f}, {1.2f, -0.07f}, {1.5f, 0}});
        Curve(c.sad, C::BodySquash, {{0, 1}, {0.3f, 0.95f}, {1.2f, 0.96f}, {1.5f, 1}});
        Curve(c.sad, C::BodyTilt, {{0, 0}, {0.3f, -3}, {1.2f, -3}, {1.5f, 0}});
        Curve(c.sad, C::ArmL, {{0, 6}, {0.3f, -4}, {1.2f, -4}, {1.5f, 6}});
        Curve(c.sad, C::ArmR, {{0, 6}, {0.3f, -4}, {1.2f, -4}, {1.5f, 6}});
        Curve(c.sad, C::MouthCurve, {{0, 0.6f}, {0.2f, -0.9f}, {1.25f, -0.9f}, {1.5f, 0.6f}});
        Curve(c.sad, C::MouthOpen, {{0, 0}, {0.2f, 0.12f}, {1.25f, 0.12f}, {1.5f, 0}});
        Curve(c.sad, C::BrowTilt, {{0, 0}, {0.2f, 1}, {1.25f, 1}, {1.5f, 0}});
        Curve(c.sad, C::EyeOpen, {{0, 1}, {0.25f, 0.72f}, {1.25f, 0.72f}, {1.5f, 1}});
        // Added to the resting gaze of -0.35 this gives -1.15, which Apply limits to -1: the eyes
        // look down as far as they go.
        Curve(c.sad, C::LookUp, {{0, 0}, {0.25f, -0.8f}, {1.25f, -0.8f}, {1.5f, 0}});
        Curve(c.sad, C::Tear, {{0, 0}, {0.35f, 1}, {1.1f, 1}, {1.4f, 0}});
        Curve(c.sad, C::Blush, {{0, 0.4f}, {0.3f, 0.1f}, {1.2f, 0.1f}, {1.5f, 0.4f}});

        c.celebrate = NewClip("Celebrate", 2.6f);
        // Three jumps, the last the highest, with their tops at 0.35, 0.95 and 1.55. The squash
        // curve stretches at the same times and flattens at the landings, so the two must be
        // retimed together.
        Curve(c.celebrate, C::BodyY,
              {{0, 0},
               {0.1f, -0.05f},
               {0.35f, 0.42f},
               {0.6f, 0},
               {0.7f, -0.04f},
               {0.95f, 0.42f},
               {1.2f, 0},
               {1.3f, -0.04f},
               {1.55f, 0.5f},
               {1.85f, 0},
               {2.6f, 0}});
        Curve(c.celebrate, C::BodySquash,
              {{0, 1},
               {0.1f, 0.9f},
               {0.35f, 1.07f},
               {0.6f, 0.92f},
               {0.7f, 0.92f},
               {0.95f, 1.07f},
               {1.2f, 0.92f},
               {1.3f, 0.92f},
               {1.55f, 1.08f},
               {1.85f, 0.94f},
               {2.1f, 1}});
        Curve(c.celebrate, C::BodyTilt, {{0, 0}, {0.35f, 6}, {0.95f, -6}, {1.55f, 0}, {2.6f, 0}});
        // The arms work against each other: at 0.2 seconds the left is at 160 while the right is
        // at 130, and at 0.5 they have changed over.
        Curve(c.celebrate, C::ArmL,
              {{0, 6},
               {0.2f, 160},
               {0.5f, 130},
               {0.8f, 165},
               {1.1f, 130},
               {1.4f, 165},
               {1.8f, 140},
               {2.3f, 150},
               {2.6f, 6}});
        Curve(c.celebrate, C::ArmR,
              {{0, 6},
               {0.2f, 130},
               {0.5f, 165},
               {0.8f, 130},
               {1.1f, 165},
               {1.4f, 130},
               {1.8f, 150},
               {2.3f, 140},
               {2.6f, 6}});
        Curve(c.celebrate, C::MouthCurve, {{0, 0.6f}, {0.15f, 1}, {2.4f, 1}, {2.6f, 0.6f}});
        Curve(c.celebrate, C::MouthOpen, {{0, 0}, {0.15f, 1}, {2.3f, 0.9f}, {2.6f, 0}});
        Curve(c.celebrate, C::EyeHappy, {{0, 1}, {2.45f, 1}, {2.46f, 0}});
        Curve(c.celebrate, C::BrowLift, {{0, 0}, {0.2f, 0.08f}, {2.4f, 0.08f}, {2.6f, 0}});
        Curve(c.celebrate, C::Sparkle, {{0, 0}, {0.3f, 1}, {2.2f, 1}, {2.6f, 0}});
        Curve(c.celebrate, C::Blush, {{0, 0.4f}, {0.3f, 1}, {2.3f, 1}, {2.6f, 0.4f}});

        // A fist pulled down: "yes!".
        c.pull = NewClip("Pull", 1.2f);
        // The fist goes up to 165 and down to 70, then again from 150. The squash curve below dips
        // at the same moments, 0.42 and 0.82.
        Curve(c.pull, C::ArmR, {{0, 6}, {0.2f, 165}, {0.42f, 70}, {0.62f, 150}, {0.82f, 70}, {1.2f, 6}});
        Curve(c.pull, C::BodySquash,
              {{0, 1}, {0.2f, 1.04f}, {0.42f, 0.94f}, {0.62f, 1.03f}, {0.82f, 0.95f}, {1.2f, 1}});
        Curve(c.pull, C::BodyTilt, {{0, 0}, {0.42f, 4}, {0.82f, 4}, {1.2f, 0}});
        Curve(c.pull, C::MouthCurve, {{0, 0.6f}, {0.15f, 1}, {1.0f, 1}, {1.2f, 0.6f}});
        Curve(c.pull, C::MouthOpen, {{0, 0}, {0.2f, 0.7f}, {1.0f, 0.7f}, {1.2f, 0}});
        Curve(c.pull, C::EyeHappy, {{0, 0}, {0.3f, 0}, {0.31f, 1}, {1.0f, 1}, {1.01f, 0}});
        Curve(c.pull, C::Sparkle, {{0, 0}, {0.4f, 0.8f}, {0.9f, 0.8f}, {1.2f, 0}});

        // A wave hello.
        c.selected = NewClip("Selected", 1.2f);
        // Only the right arm is keyed; the left keeps its resting 6 degrees.
        Curve(c.selected, C::ArmR,
              {{0, 6}, {0.2f, 145}, {0.4f, 115}, {0.6f, 145}, {0.8f, 115}, {0.95f, 140}, {1.2f, 6}});
        Curve(c.selected, C::BodyY, {{0, 0}, {0.15f, 0.12f}, {0.35f, 0}, {1.2f, 0}});
        Curve(c.selected, C::HeadTilt, {{0, 0}, {0.3f, 6}, {1.0f, 6}, {1.2f, 0}});
        Curve(c.selected, C::MouthCurve, {{0, 0.6f}, {0.15f, 1}, {1.05f, 1}, {1.2f, 0.6f}});
        Curve(c.selected, C::MouthOpen, {{0, 0}, {0.2f, 0.55f}, {1.0f, 0.55f}, {1.2f, 0}});
        Curve(c.selected, C::BrowLift, {{0, 0}, {0.2f, 0.08f}, {1.0f, 0.08f}, {1.2f, 0}});

        c.cancel = NewClip("CancelSelect", 0.6f);
        Curve(c.cancel, C::BodySquash, {{0, 1}, {0.2f, 0.96f}, {0.6f, 1}});
        Curve(c.cancel, C::HeadTilt, {{0, 0}, {0.2f, -4}, {0.6f, 0}});
        Curve(c.cancel, C::MouthCurve, {{0, 0.6f}, {0.2f, 0.15f}, {0.6f, 0.6f}});

        // Thinking: the head tips to the side the bubble floats to, the eyes roll up.
        for (int dir = 0; dir < 2; ++dir) {
            // The sign goes with ThinkDir in the same way as in Apply, where it mirrors the
            // bubble. Direction 0 tips the head by +8 degrees, direction 1 by -8.
            const float side = dir == 0 ? -1.f : 1.f;
            c.thinkIn[dir] = NewClip(dir == 0 ? "ThinkIn0" : "ThinkIn1", 0.4f);
            // Each curve ends on the value with which the holding clip below starts (tilt 8, gaze
            // 0.85, bubble 1, brows -0.4, arms 4), so one passes into the other without a jump.
            // Change them in pairs.
            Curve(c.thinkIn[dir], C::HeadTilt, {{0, 0}, {0.4f, 8 * -side}});
            Curve(c.thinkIn[dir], C::LookUp, {{0, 0}, {0.4f, 0.85f}});
            Curve(c.thinkIn[dir], C::MouthCurve, {{0, 0.6f}, {0.4f, 0.05f}});
            Curve(c.thinkIn[dir], C::Thought, {{0, 0}, {0.4f, 1}});
            Curve(c.thinkIn[dir], C::BrowTilt, {{0, 0}, {0.4f, -0.4f}});
            Curve(c.thinkIn[dir], C::ArmL, {{0, 6}, {0.4f, 4}});
            Curve(c.thinkIn[dir], C::ArmR, {{0, 6}, {0.4f, 4}});
            c.think[dir] = NewClip(dir == 0 ? "Think0" : "Think1", 3.f, engine::ClipWrap::Loop);
            Curve(c.think[dir], C::HeadTilt, {{0, 8 * -side}, {1.5f, 11 * -side}, {3, 8 * -side}});
            // A curve that stays level still has a purpose: without it the channel would fall back
            // to rest while the pose is held.
            Curve(c.think[dir], C::LookUp, {{0, 0.85f}, {3, 0.85f}});
            Curve(c.think[dir], C::MouthCurve, {{0, 0.05f}, {3, 0.05f}});
            // Swells the bubble by 6 percent and back, once in each three-second loop.
            Curve(c.think[dir], C::Thought, {{0, 1}, {1.5f, 1.06f}, {3, 1}});
            Curve(c.think[dir], C::BrowTilt, {{0, -0.4f}, {3, -0.4f}});
            Curve(c.think[dir], C::ArmL, {{0, 4}, {3, 4}});
            Curve(c.think[dir], C::ArmR, {{0, 4}, {3, 4}});
        }
        return c;
    }();
    return clips;
}

// Adds the six reactions to a controller; the caller must have added Stand, to which they return.
// Each name is both the trigger and the state.
void AddReactions(engine::AnimatorController& ac, const Clips& c) {
    struct Reaction {
        const char* trigger;
        const char* state;
        ClipPtr clip;
    };
    const Reaction reactions[] = {{"Happy", "Happy", c.happy},
                                  {"Sad", "Sad", c.sad},
                                  {"Celebrate", "Celebrate", c.celebrate},
                                  {"Pull", "Pull", c.pull},
                                  {"Selected", "Selected", c.selected},
                                  {"CancelSelect", "CancelSelect", c.cancel}};
    for (const Reaction& r : reactions) {
        ac.AddTrigger(r.trigger);
        ac.AddState(r.state, r.clip);
        // Leaving from any state lets a reaction break into thinking or into another reaction. Its
        // clip then plays to the end before Stand follows, and from there thinking can begin again
        // if its flag is still set.
        ac.AddAnyStateTransition(r.state).If(r.trigger);
        ac.AddTransition(r.state, "Stand").ExitTime(1);
    }
}

// Both controllers have the same parameters, since Apply reads LookAt, Blend and ThinkDir
// whichever one is in use. Only the one for the level gets the thinking states; on the screens the
// flag has no effect.
std::shared_ptr<engine::AnimatorController> BuildController(bool inGame) {
    const Clips& c = AllClips();
    auto ac = std::make_shared<engine::AnimatorController>();
    ac->AddFloat("LookAt", Role::LookAhead);
    ac->AddFloat("Blend", 0);
    ac->AddInt("ThinkDir", 0);
    ac->AddBool("IsThinking", false);
    ac->AddState("Stand", c.stand);
    AddReactions(*ac, c);
    if (inGame) {
        for (int dir = 0; dir < 2; ++dir) {
            const std::string in = dir == 0 ? "ThinkIn0" : "ThinkIn1";
            const std::string hold = dir == 0 ? "Think0" : "Think1";
            ac->AddState(in, c.thinkIn[dir]);
            ac->AddState(hold, c.think[dir]);
            // Both conditions must hold, so a ThinkDir other than 0 or 1 leaves the figure
            // standing. No transition joins the two sides: changing the clip's direction means
            // passing through Stand.
            ac->AddTransition("Stand", in).If("IsThinking").Equals("ThinkDir", dir);
            ac->AddTransition(in, hold).ExitTime(1);
            // Lets thinking be called off while the head is still on its way, without waiting for
            // the hold.
            ac->AddTransition(in, "Stand").IfNot("IsThinking");
            ac->AddTransition(hold, "Stand").IfNot("IsThinking");
        }
    }
    return ac;
}

const std::shared_ptr<engine::AnimatorController>& GameController() {
    // Made on first use and kept until the program ends, so the address can serve RolePuppet as a
    // mark of which controller it last posed from.
    static auto ac = BuildController(true);
    return ac;
}
const std::shared_ptr<engine::AnimatorController>& UIController() {
    static auto ac = BuildController(false);
    return ac;
}

// Builds one character: the Role on the outer object and the puppet, its animator and the thinking
// behaviour together on an inner one. They have to share that object, because RolePuppet looks for
// the Animator on its own object. The Role must exist before BuildPuppet runs, which fills its
// list of renderers.
engine::GameObject* BuildRole(engine::GameObject* parent, RoleStage stage, GenderType gender) {
    const std::string name =
        std::string(gender == GenderType::Female ? "Girl_" : "Boy_") + std::string(RoleStageName(stage));
    engine::GameObject* root = engine::GameObject::Create(name, parent);
    auto* role = root->AddComponent<Role>();
    engine::GameObject* puppetGo = engine::GameObject::Create("Puppet", root);
    auto* puppet = puppetGo->AddComponent<RolePuppet>();
    // Shifts the blink clock so that figures side by side do not blink together. A girl at stage 5
    // gets 1.85 + 1.3 = 3.15 seconds.
    puppet->blinkPhase =
        0.37f * static_cast<float>(static_cast<int>(stage)) + (gender == GenderType::Female ? 1.3f : 0.f);
    BuildPuppet(*role, puppetGo, *puppet, stage, gender);
    auto* animator = puppetGo->AddComponent<engine::Animator>();
    role->GameAnim = GameController();
    role->UIAnim = UIController();
    animator->SetController(role->GameAnim);
    puppetGo->AddComponent<ThinkBehavior>();
    // Framing of the host rectangle on the screens: a box around the feet-up model, bigger for the
    // older (taller) stages, so every stage fills its frame alike.
    const float h = RoleScene::ModelHeight(stage, gender);
    role->GamePos.HostOffsetMin = {-60, 0};
    role->GamePos.HostOffsetMax = {60, 0};
    role->GamePos.HostScale = glm::vec3(70.f);
    role->MainMenuPos.HostOffsetMin = {-120, -40};
    role->MainMenuPos.HostOffsetMax = {120, 0};
    // Dividing by the model's height makes each stage 320 units tall in its frame: the first boy,
    // 1.94 high, is scaled by about 165 and the last, 3.37 high, by about 95.
    role->MainMenuPos.HostScale = glm::vec3(320.f / h);
    role->RoleMenuPos = role->MainMenuPos;
    return root;
}

}  // namespace

// ---- the puppet's frame ----

float RolePuppet::RestValue(Channel channel) {
    // These are also the values at which most reaction curves begin and end, so a change here
    // calls for the same change in the clips.
    switch (channel) {
        case BodySquash:
        case EyeOpen:
            return 1;
        case ArmL:
        case ArmR:
            return 6;
        case MouthCurve:
            return 0.6f;
        case Blush:
            return 0.4f;
        default:
            return 0;
    }
}

// Clears what the last clip wrote. Without it a channel that the next clip does not key would stay
// where it was, such as a tear after Sad.
void RolePuppet::ResetChannels() {
    for (int c = 0; c < ChannelCount; ++c)
        channels[static_cast<std::size_t>(c)] = RestValue(static_cast<Channel>(c));
}

bool RolePuppet::EyesShut(float clock) {
    // A blink every few seconds, and a wink-free double blink now and then.
    const float cycle = std::fmod(clock, 3.7f);
    // The eyes are shut for the last 0.14 seconds of every 3.7. The longer cycle is three of
    // those, 11.1, and adds a second blink from 3.8 to 3.92, a tenth of a second after the first
    // one ends.
    return cycle > 3.56f || (std::fmod(clock, 11.1f) > 3.8f && std::fmod(clock, 11.1f) < 3.92f);
}

// Answers whether the pose on screen may stay for another frame. Every test that fails asks for a
// new pose; only an idle loop with unchanged parameters and eyes gets as far as true.
bool RolePuppet::PoseStands(float now) const {
    const auto* a = gameObject()->GetComponent<engine::Animator>();
    // A negative appliedAt_ means that nothing has been posed yet, and a time before it means that
    // the clock went back. The 1e-3 lets a frame that comes a hair early count as due instead of
    // putting the pose off by one more frame.
    if (!a || !a->Controller() || appliedAt_ < 0 || now < appliedAt_ ||
        now - appliedAt_ >= 1.f / IdleRate - 1e-3f)
        return false;
    // A new state (a reaction, or back to standing) poses on its first frame.
    if (a->Controller().get() != posedController_ || a->CurrentStateName() != posedState_) return false;
    // Only a looping state is idle motion; a reaction plays once, every frame of it.
    const engine::AnimatorState* state = a->Controller()->FindState(posedState_);
    // A state that cannot be found or has no clip is posed every frame, the cautious answer.
    if (!state || !state->clip || state->clip->wrapMode != engine::ClipWrap::Loop) return false;
    // The glance at a lifted or poured bottle tweens the look while standing: every frame of it.
    if (a->GetFloat("LookAt") != posedLook_ || a->GetFloat("Blend") != posedBlend_ ||
        a->GetInteger("ThinkDir") != posedThinkDir_)
        return false;
    // A blink is shorter than an idle pose: it shuts and opens the eyes on its own frames.
    return EyesShut(engine::Time::GameTime() + blinkPhase) == shutApplied_;
}

void RolePuppet::LateUpdate() {
    // The idle loops are slow breathing: posed at IdleRate rather than every frame, a screen at rest
    // (home, role or a level) draws a few frames a second. Anything that changes poses at once.
    const float now = engine::Time::UnscaledTime();
    if (PoseStands(now)) {
        // The channels are put back even when the pose is kept, so the next pose starts from
        // resting values just as it would after Apply. Transforms and materials are left
        // untouched.
        ResetChannels();
        return;
    }
    // Unscaled time, while the blink runs on game time: the idle rate therefore does not follow a
    // change of game speed.
    appliedAt_ = now;
    Apply();
}

// Turns the channels into transforms and material values. Positions and angles are set outright
// from the stored resting places, never added to the last frame's, so skipped frames and repeated
// calls cannot make the pose drift. It also notes what it posed from, for PoseStands to compare
// with.
void RolePuppet::Apply() {
    const auto ch = [this](Channel c) { return channels[static_cast<std::size_t>(c)]; };
    const Ids& id = PropIds();
    float look = Role::LookAhead;
    int thinkDir = 0;
    float blend = 0;
    // Cleared first, so that a puppet without an animator does not keep the mark of an earlier
    // one.
    posedController_ = nullptr;
    posedState_ = {};
    if (auto* a = gameObject()->GetComponent<engine::Animator>()) {
        look = a->GetFloat("LookAt");
        thinkDir = a->GetInteger("ThinkDir");
        blend = a->GetFloat("Blend");
        posedController_ = a->Controller().get();
        posedState_ = a->CurrentStateName();
    }
    posedLook_ = look;
    posedBlend_ = blend;
    posedThinkDir_ = thinkDir;
    const float side = thinkDir == 0 ? -1.f : 1.f;
    if (body) {
        body->SetLocalPosition({0, bodyRestY + ch(BodyY), 0});
        // The width makes up for the height: a squash of 0.9 makes the body 1.1 wide, a stretch of
        // 1.06 makes it 0.94.
        body->SetLocalScale({2.f - ch(BodySquash), ch(BodySquash), 1});
        body->SetLocalEulerAngles({0, 0, ch(BodyTilt)});
    }
    // The eyes turn with look (0 far left .. 1 far right) and rest a little low, on the table; the
    // head follows a touch so the glance reads from afar.
    const float lookX = std::clamp((look - 0.5f) * 2.f, -1.f, 1.f);
    if (head) {
        // Thinking blends between a slight and a full tip of the head.
        const float tilt = ch(HeadTilt) * (ch(Thought) > 0.01f ? 0.7f + 0.3f * blend : 1.f);
        head->SetLocalPosition({lookX * 0.04f, headRestY + ch(HeadY), 0});
        // A glance fully to one side turns the head by 3 degrees on top of the pose. While
        // thinking, a Blend of 0 keeps 0.7 of the tilt, so 8 degrees become 5.6.
        head->SetLocalEulerAngles({0, 0, tilt - lookX * 3.f});
    }
    // The sign differs from the right arm's so that one value means the same for both: 0 hangs
    // straight down and a larger angle swings the arm outwards and up.
    if (armL) armL->SetLocalEulerAngles({0, 0, -ch(ArmL)});
    if (armR) armR->SetLocalEulerAngles({0, 0, ch(ArmR)});
    const float clock = engine::Time::GameTime() + blinkPhase;
    const float blink = EyesShut(clock) ? 0.f : 1.f;
    // PoseStands compares this with the clock, so a blink gets a pose on the frame it starts and
    // on the frame it ends.
    shutApplied_ = blink == 0.f;
    // In order: how far the lid is open, the smiling arc, and the gaze across and up. An opening
    // of 0.72 puts the lid at 0.44 of the eye's half height, and below 0.2 only the lash line is
    // drawn. Thinking lifts the gaze from -0.35 to 0.5.
    const glm::vec4 eyeParams{ch(EyeOpen) * blink, ch(EyeHappy), lookX,
                              std::clamp(-0.35f + ch(LookUp), -1.f, 1.f)};
    for (engine::MeshRenderer* eye : {eyeL, eyeR})
        if (eye)
            if (engine::Material* m = eye->material()) m->SetVector(id.params, eyeParams);
    if (mouth)
        if (engine::Material* m = mouth->material())
            m->SetVector(id.params, {ch(MouthCurve), ch(MouthOpen), 0, 0});
    // The resting blush of 0.4 gives an alpha of 0.47. The cheeks never fade out altogether: the
    // least is 0.25.
    for (engine::MeshRenderer* cheek : {cheekL, cheekR})
        if (cheek)
            if (engine::Material* m = cheek->material())
                m->SetFloat(id.alpha, 0.25f + 0.55f * std::clamp(ch(Blush), 0.f, 1.f));
    const float browUp = ch(BrowLift);
    const float worry = ch(BrowTilt);
    if (browL) {
        // The x set by BuildPuppet is read back and kept; only the height comes from the pose.
        browL->SetLocalPosition({browL->LocalPosition().x, browRestY + browUp, 0});
        // A positive value turns the two brows so that their inner ends rise, the worried look of
        // Sad at 16 degrees. Thinking uses -0.4, which lowers the inner ends by 6.4 degrees.
        browL->SetLocalEulerAngles({0, 0, worry * 16.f});
    }
    if (browR) {
        browR->SetLocalPosition({browR->LocalPosition().x, browRestY + browUp, 0});
        browR->SetLocalEulerAngles({0, 0, -worry * 16.f});
    }
    // A hidden group is switched off as well: a part of no size still costs its draw.
    const auto showScaled = [](engine::Transform* t, float s) {
        if (!t) return;
        // Negative values count as 0, and what is left below 0.01 is taken as hidden, so the tail
        // of an eased curve does not keep a speck on screen.
        const float k = std::max(s, 0.f);
        t->SetLocalScale(glm::vec3(k < 0.01f ? 0.f : k));
        t->gameObject()->SetActive(k >= 0.01f);
    };
    showScaled(tear, ch(Tear));
    showScaled(sparkle, ch(Sparkle));
    // Rocks the stars by 8 degrees to either side, once in about 2.1 seconds, even while the pose
    // holds their size.
    if (sparkle) sparkle->SetLocalEulerAngles({0, 0, std::sin(clock * 3.f) * 8.f});
    if (thought) {
        // Settles first whether the bubble shows and how large it is. The mirrored scale must come
        // after it, because the helper writes the same positive scale to all three axes.
        showScaled(thought, ch(Thought));
        // Mirrored for the other side: the bubble floats over the shoulder the head tips to.
        if (ch(Thought) > 0.01f) thought->SetLocalScale({ch(Thought) * side, ch(Thought), 1});
    }
    // Last, since everything above reads the channels. The animator's next values are then laid
    // over a resting figure.
    ResetChannels();
}

// ---- registration and placement ----

engine::MeshRenderer* RoleScene::UIPart(engine::GameObject* parent, const char* name, const PartLook& look,
                                        int order) {
    // PartSpec is filled by position, so its fields and this list have to be kept in the same
    // order.
    const PartSpec spec{look.shape, look.centre, look.size, look.colour, look.colour2,
                        look.params, look.params2, look.outline, look.rotation};
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    const glm::vec2 quad = spec.size + glm::vec2(2 * kPad);
    // The caller's number takes the place of the builder's counter and sets both the depth and the
    // sorting order, so the two agree about which part lies in front.
    go->transform()->SetLocalPosition({spec.centre, -kLayerStep * static_cast<float>(order)});
    go->transform()->SetLocalScale({quad, 1.f});
    if (spec.rotation != 0) go->transform()->SetLocalEulerAngles({0, 0, spec.rotation});
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = PartMesh(spec, quad);
    // The canvas version without a depth test: on a canvas it is the order that puts one part over
    // another.
    r->SetSharedMaterial(PuppetBuilder::MakeMaterial(spec, quad, false, name));
    r->sortingOrder = order;
    go->SetLayer(Role::RenderInfo{}.UILayer);
    return r;
}

// The one place that ties a shape to its shader. Register and MakeMaterial both ask here, so a
// part cannot look for a name that was registered differently.
std::string RoleScene::ShaderName(PartShape shape, bool trim) {
    GW_ASSERT(static_cast<int>(shape) >= 0 && static_cast<int>(shape) < kShapeCount, "no such part shape");
    GW_ASSERT(!trim || shape == Box, "only a box has trim");
    if (IsSmallShape(shape)) return "Glassworks/RolePart_Small";
    switch (shape) {
        case Box:
            return trim ? "Glassworks/RolePart_BoxTrim" : "Glassworks/RolePart_Box";
        case Fringe:
            return "Glassworks/RolePart_Fringe";
        // Only the ellipse gets here, as the small shapes have already returned.
        default:
            return "Glassworks/RolePart";
    }
}

// BuildRole gives the object the same name without the leading folder, so the two should be
// changed together.
std::string RoleScene::TemplatePath(RoleStage stage, GenderType gender) {
    return std::string(gender == GenderType::Female ? "Role/Girl_" : "Role/Boy_") +
           std::string(RoleStageName(stage));
}

// Works the height out from the same look and sizes as BuildPuppet, without building anything. The
// top is 1.05 head radii above the head's centre, or 1.4 with the cap. The first stage comes to
// 2.21 * 0.88, about 1.94, and the last to 3.07 * 1.1, about 3.37.
float RoleScene::ModelHeight(RoleStage stage, GenderType gender) {
    const Look k = LookOf(stage, gender);
    const Sizes b = SizesOf(k);
    return (b.shoulderY() + b.headCentre() + b.headR * (k.cap ? 1.4f : 1.05f)) * b.scale;
}

// Registers the shaders, the channel setters and the templates. Materials look their shaders up by
// name when a puppet is built, so all this has to be done before the first character is made. The
// last step reads the male and female configs, which must be available by then.
void RoleScene::Register() {
    engine::ShaderOptions options;
    options.renderQueue = engine::RenderQueue::Transparent;
    options.state.blend = engine::BlendMode::Alpha;
    options.state.depthWrite = false;
    options.state.cull = engine::CullMode::Off;
    // The same source is built once for each shape, with the defines placed in front to choose the
    // code that stays in.
    for (Shape shape : {Ellipse, Box, Fringe}) {
        GW_ASSERT(!IsSmallShape(shape), "a small shape has no shader of its own");
        engine::Shader::Register(ShaderName(shape), kPartVertex,
                                 "#define PART_SHAPE " + std::to_string(static_cast<int>(shape)) +
                                     "\n#define PART_SMALL 0\n" + kPartFragment,
                                 options);
    }
    engine::Shader::Register(ShaderName(Box, true), kPartVertex,
                             "#define PART_SHAPE 1\n#define PART_SMALL 0\n#define PART_BOX_TRIM\n" +
                                 std::string(kPartFragment),
                             options);
    // No shape fixed (PART_SHAPE matches none): the small shapes' branches, picked by _Shape.
    engine::Shader::Register(ShaderName(Mouth), kPartVertex,
                             "#define PART_SHAPE -1\n#define PART_SMALL 1\n" + std::string(kPartFragment), options);

    // One setter for each channel, under the name the clips use. The channel's number is captured
    // by value, so each setter keeps its own.
    for (int c = 0; c < RolePuppet::ChannelCount; ++c) {
        engine::AnimationBindings::Register(Binding(static_cast<RolePuppet::Channel>(c)),
                                            [c](engine::GameObject& target, float value) {
                                                // An object without a RolePuppet is passed over in
                                                // silence.
                                                if (auto* p = target.GetComponent<RolePuppet>())
                                                    p->channels[static_cast<std::size_t>(c)] = value;
                                            });
    }

    // Our own paths, then any other path the shipped records name for a stage.
    for (GenderType gender : {GenderType::Male, GenderType::Female}) {
        for (RoleStage stage : AllRoleStages()) {
            engine::Templates::Register(
                TemplatePath(stage, gender),
                [stage, gender](engine::GameObject* parent) { return BuildRole(parent, stage, gender); });
        }
    }
    const auto alsoRegister = [](const std::vector<RoleConfigItem>& items, GenderType gender) {
        for (const RoleConfigItem& item : items) {
            // A path that is already registered is left alone, so the paths above win over the
            // records, and of several records with the same path the first one counts.
            if (item.RoleTemplate.empty() || engine::Templates::Has(item.RoleTemplate)) continue;
            const RoleStage stage = item.Stage;
            engine::Templates::Register(item.RoleTemplate, [stage, gender](engine::GameObject* parent) {
                return BuildRole(parent, stage, gender);
            });
        }
    };
    // The boys go first: a path found in both lists builds a boy.
    alsoRegister(DataManager::MaleConfig().AllMale, GenderType::Male);
    alsoRegister(DataManager::FemaleConfig().AllFemale, GenderType::Female);
}

// Returns the place where the character stands, created on the first call. It is put on the
// camera's reference view and scaled so that a puppet set at its origin, with its feet at y 0,
// needs no further placing.
engine::Transform* RoleScene::TableSpot(engine::Camera* camera) {
    static engine::Ref<engine::GameObject> spot;
    // A spot that still exists is returned as it is, without looking at the camera given. One that
    // is gone or about to be destroyed is made anew.
    if (engine::GameObject* go = spot.Get(); go && !go->IsDestroyRequested()) return go->transform();
    engine::GameObject* go = engine::GameObject::Create("RoleLocation");
    spot = go;
    if (!camera) camera = engine::Camera::Main();
    if (!camera) {
        engine::Log::Warning("role spot without a camera");
        return go->transform();
    }
    // Behind the back row (which stands at z = 5), its feet just over the back row's lips (71 % of the
    // screen's height), so the bottles stay clear and the eldest stage still ends below the top edge.
    const glm::vec3 behind{0, 0, 9};
    const glm::vec3 camPos = camera->transform()->Position();
    // The distance along the camera's view and not the straight line to the point, as a depth for
    // ScreenToWorldPoint has to be.
    const float depth = glm::dot(behind - camPos, camera->transform()->Forward());
    constexpr float feetUp = 0.728f;  // of the reference screen's height
    glm::vec3 feet = camera->ScreenToWorldPoint(
        {engine::kReferenceScreenWidth * 0.5f, engine::kReferenceScreenHeight * feetUp, depth});
    // Both are measured on the reference view, not on this screen's: a taller or wider screen sees more
    // around the table, and the character keeps its place and size behind the back row.
    float referenceSize = camera->orthographicSize;
    // A camera with a CameraAdapt keeps its reference size there; the current size may already
    // have been changed to suit the screen.
    if (auto* adapt = camera->gameObject()->GetComponent<CameraAdapt>(); adapt && adapt->originSizeH > 0)
        referenceSize = adapt->originSizeH;
    // An orthographic camera shows its size above and below the centre, so a height of 0.728 of
    // the screen is 0.456 sizes above it. With a size of 10 the feet are 4.56 units up. The point
    // found through the screen stays in use for a perspective camera only.
    if (camera->orthographic)
        feet = camPos + camera->transform()->Forward() * depth +
               camera->transform()->Up() * ((feetUp * 2.f - 1.f) * referenceSize);
    go->transform()->SetPosition(feet);
    // Turned like the camera, so the flat figure faces it squarely.
    go->transform()->SetRotation(camera->transform()->Rotation());
    // World units per puppet unit: the eldest stage stands about a quarter of the screen tall.
    const float unitsPerScreen = camera->orthographic ? referenceSize * 2.f : 17.f;
    // The last stage is 3.37 puppet units tall, and 3.37 * 0.078 is about 0.26 of the screen; the
    // first, at 1.94, takes about 0.15.
    go->transform()->SetLocalScale(glm::vec3(unitsPerScreen * 0.078f));
    return go->transform();
}

// Replaces the character of a level: the old one goes, the factory makes the new one, and it is
// placed on the table spot and switched to its in-game look and action. Returns null when the
// factory has none to give.
Role* RoleScene::Build(PlayController* play, engine::Camera* camera, Role* previous) {
    if (previous) previous->Destroy();
    Role* role = RoleFactory::Instance()->NewRole();
    // Done before the null check on purpose of order: when no character was made the controller is
    // given null and does not keep pointing at the one just destroyed.
    if (play) play->SetRole(role);
    if (!role) {
        engine::Log::Warning("no character for this level");
        return nullptr;
    }
    engine::Transform* spot = TableSpot(camera);
    role->mTransform()->SetParent(spot, false);
    // The spot already holds position, turn and scale, so everything local is set to neutral. The
    // quaternion is written w first, which makes it the identity.
    role->mTransform()->SetLocalPosition({0, 0, 0});
    role->mTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    role->mTransform()->SetLocalScale(glm::vec3(1));
    role->ChangeToGameShow();
    role->ChangeToGameAction();
    // An alpha of 0 takes any cover colour off the parts.
    role->ChangeCoverColor(engine::Color(1, 1, 1, 0));
    role->Init();
    return role;
}
