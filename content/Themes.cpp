// The eight background themes: each a flat surface seen from above with a few props by the screen's
// corners, and a painted interface background for the band above the surface's far edge. Everything
// is procedural: meshes built here, surfaces painted by fragment shaders from the world position.
//
// Sections: shaders; mesh and prop helpers; the scenes; the backgrounds; registration and Build.
#include "content/ThemeScene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/ShadowShaders.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "kit/DataManager.h"
#include "kit/ThemeConfig.h"
#include "meta/Theme.h"
#include "meta/ThemeController.h"
#include "meta/ThemeLight.h"
#include "meta/ThemeUIBg.h"
#include "render/CameraAdapt.h"
#include "render/FakeShadow.h"

namespace {

using engine::Color;
using glm::vec3;

// --- Shaders -----------------------------------------------------------------------------------------

const char* kWorldVertex = R"(
out vec3 v_World;
out vec3 v_Local;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Local = a_Position;
    v_Normal = mat3(u_Model) * a_Normal;
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = u_Projection * u_View * world;
}
)";

// Shared by every painted surface: value noise, and the calm middle where the bottles stand.
const char* kPaintPrelude = R"(
in vec3 v_World;
in vec3 v_Local;
out vec4 fragColor;
// How much of a moving layer shows over a still picture's pixel; the still variants (STILL) set it.
float g_Mask = 1.0;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), f.x), f.y);
}
float fbm(vec2 p) {
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; i++) { v += a * noise(p); p = p * 2.03 + 1.7; a *= 0.5; }
    return v;
}
// 0 in the middle of the table, 1 towards its rim: patterns fade down where the glass must read.
float rim(vec2 p) { return smoothstep(1.2, 4.2, length(p * vec2(0.9, 0.42) - vec2(0.0, -0.2))); }
)";

// Surfaces: the horizontal plane, x to the right and z to the top of the screen.
const char* kSurfaceTail = R"(
uniform float _Edge;
vec3 finish(vec3 c, vec2 p) {
    // A soft shade along the far edge, where the surface meets what stands behind it.
    c *= mix(0.72, 1.0, smoothstep(0.0, 0.55, _Edge - p.y));
    c *= 1.0 - 0.06 * smoothstep(0.25, 0.0, _Edge - p.y);
    // A light pool on the bottles, a little dimmer towards the corners.
    c *= 0.86 + 0.18 * (1.0 - smoothstep(0.0, 7.0, length(p * vec2(1.0, 0.55))));
    return c;
}
)";

// Fireflies drifting low over the grass, kept to the rim: 0..1 of the glow at p.
const char* kFirefly = R"(
float firefly(vec2 p) {
    vec2 cell = floor(p / 1.1);
    vec2 local = fract(p / 1.1) - 0.5;
    float h = hash(cell);
    vec2 off = vec2(sin(u_Time * (0.5 + h) + h * 20.0), cos(u_Time * (0.4 + h) + h * 9.0)) * 0.25;
    float glow = smoothstep(0.13, 0.0, length(local - off)) * step(0.72, h) * rim(p);
    return glow * (0.6 + 0.4 * sin(u_Time * 2.0 + h * 30.0));
}
)";
// The cell size must equal the 1.1 that firefly divides by. FireflyCells lays its quads on this
// grid and passes the cell's index to the vertex shader, which hashes that index where the
// fragment shader hashes floor(p / 1.1). With two different sizes the quads would be kept or
// dropped for the wrong cells.
constexpr float kFireflyCell = 1.1f, kFireflyReach = 0.4f;  // a firefly strays 0.25 and glows 0.13 round

// One painted picture as pieces of GLSL. The pieces are joined in different ways: PaintSource
// makes the complete picture or its still variant, LayerSource the moving part over a baked
// picture, and UnderSurfaceSource the same part beneath a baked surface. A new picture therefore
// needs an entry in one of the tables below and no registration code of its own.
struct SurfaceShader {
    // The registered shader name, also the key that FindPainting compares and the stem that
    // StillName, LayerName and UnderSurfaceName extend.
    const char* name;
    // The body is compiled after the prelude, so it may call hash, noise, fbm and rim. A surface
    // may also read _Edge, as the sand does for its wet strip; a backdrop gets no such uniform and
    // would not compile with it.
    const char* body;  // defines vec3 paint(vec2 p); what moves in it is left out under STILL
    // Only for a picture with something moving: what the body and the layer share (before the body),
    // the moving layer drawn over the still picture (vec3 layer(vec2 p, vec4 still), still's alpha
    // the body's g_Mask there), and the rectangle of the picture's plane the layer covers.
    const char* moving = nullptr;
    // Null for the night meadow, whose motion comes from the separate Fireflies shader. A backdrop
    // that sets moving must set this too, because LayerSource appends both to a std::string and
    // appending a null pointer is undefined.
    const char* layer = nullptr;
    // Corners as x0, y0, x1, y1 in the picture's own units, read by RectXY. It has to enclose the
    // places where the mask lets the layer show. For the garden the hedge's top is at least 5.3 -
    // 0.25 = 5.05, so a lower side at 4.8 misses no sky; for the beach the upper side is the
    // horizon itself, 5.6.
    glm::vec4 layerRect{0.f};
};

// Here p is world x and z, not a texture coordinate, so a surface stretched for a wide screen
// shows more of its pattern instead of a wider pattern. The entries without a third piece have
// nothing moving, and their one shader serves for the bake as well.
const SurfaceShader kSurfaces[] = {
    {"Glassworks/Theme/Maple", R"(
vec3 paint(vec2 p) {
    float w = 1.3;
    float idx = floor(p.x / w + 0.5);
    float f = fract(p.x / w + 0.5);
    float seam = smoothstep(0.0, 0.025, f) * smoothstep(1.0, 0.975, f);
    float grain = sin(p.x * 21.0 + fbm(vec2(p.x * 1.5 + idx * 9.0, p.y * 0.25)) * 9.0);
    float tone = 0.93 + 0.07 * hash(vec2(idx, 3.0));
    vec3 c = vec3(0.86, 0.67, 0.45) * tone * (0.95 + 0.04 * grain) * (0.94 + 0.08 * fbm(p * vec2(0.6, 0.15)));
    return c * mix(0.72, 1.0, seam);
})"},
    {"Glassworks/Theme/Gingham", R"(
vec3 paint(vec2 p) {
    vec2 g = smoothstep(0.46, 0.54, abs(fract(p / 0.7) - 0.5) * 2.0);
    float bands = g.x + g.y;
    float weave = 0.96 + 0.04 * sin(p.x * 90.0) * sin(p.y * 90.0);
    float strength = mix(0.35, 0.85, rim(p));
    vec3 c = mix(vec3(0.98, 0.96, 0.92), vec3(0.80, 0.24, 0.26), bands * 0.5 * strength);
    return c * weave;
})"},
    {"Glassworks/Theme/Bench", R"(
vec3 paint(vec2 p) {
    float w = 1.05;
    float idx = floor(p.y / w);
    float f = fract(p.y / w);
    float gap = smoothstep(0.0, 0.05, f) * smoothstep(0.9, 0.85, f);
    vec3 grass = mix(vec3(0.18, 0.33, 0.14), vec3(0.28, 0.45, 0.18), noise(p * 14.0));
    float grain = sin(p.y * 30.0 + fbm(vec2(p.x * 0.3 + idx * 5.0, p.y * 2.0)) * 8.0);
    float wear = smoothstep(0.55, 0.75, fbm(p * vec2(0.8, 2.5) + idx));
    vec3 teak = vec3(0.74, 0.55, 0.36) * (0.92 + 0.08 * hash(vec2(idx, 1.0)));
    vec3 wood = mix(teak, vec3(0.62, 0.60, 0.55), wear * 0.35 * rim(p)) * (0.96 + 0.03 * grain);
    // The slat's rounded edge catches the light on top and falls into shade below.
    wood *= 0.9 + 0.12 * smoothstep(0.85, 0.7, f) * smoothstep(0.0, 0.2, f);
    return mix(grass * 0.7, wood, gap);
})"},
    {"Glassworks/Theme/Sand", R"(
vec3 paint(vec2 p) {
    float ripple = sin(p.y * 5.0 + fbm(p * 0.7) * 5.0 + p.x * 0.6);
    float grain = hash(floor(p * 60.0));
    vec3 c = vec3(0.93, 0.83, 0.62) * (0.95 + 0.05 * ripple * mix(0.4, 1.0, rim(p)));
    c *= 0.96 + 0.06 * grain;
    c = mix(c, vec3(0.86, 0.74, 0.55), 0.35 * smoothstep(0.55, 0.8, fbm(p * 0.5)));
    // Wet sand where the waves reach.
    c = mix(c, vec3(0.72, 0.62, 0.46), smoothstep(-0.6, 0.4, p.y - _Edge + 0.9) * 0.6);
    return c;
})"},
    {"Glassworks/Theme/NightMeadow", R"(
vec3 paint(vec2 p) {
    vec3 c = mix(vec3(0.06, 0.10, 0.16), vec3(0.10, 0.17, 0.22), fbm(p * 0.6));
    c *= 0.9 + 0.15 * noise(p * 18.0);
    float glow = 0.0;
#ifndef STILL
    glow = firefly(p);
#endif
    // A blanket spread under the bottles.
    vec2 q = abs(p - vec2(0.0, -0.3)) - vec2(3.1, 2.9);
    float blanket = smoothstep(0.05, -0.05, max(q.x, q.y));
    vec2 t = floor(p / 0.5);
    vec3 check = mix(vec3(0.17, 0.20, 0.36), vec3(0.21, 0.25, 0.42), mod(t.x + t.y, 2.0));
    c = mix(c, check, blanket);
    return c + vec3(0.95, 0.9, 0.45) * glow;
})", kFirefly},
    {"Glassworks/Theme/Sill", R"(
vec3 paint(vec2 p) {
    float w = 0.9;
    float f = fract(p.y / w);
    float seam = smoothstep(0.0, 0.03, f) * smoothstep(1.0, 0.97, f);
    vec3 c = vec3(0.80, 0.83, 0.86) * (0.97 + 0.03 * fbm(vec2(p.x * 0.4, p.y * 6.0)));
    c *= mix(0.85, 1.0, seam);
    // A knitted runner along the middle, cream with winter-red stripes at its edges.
    float band = smoothstep(2.45, 2.35, abs(p.x));
    float knit = 0.93 + 0.07 * abs(sin(p.x * 22.0)) * (0.8 + 0.2 * sin(p.y * 14.0));
    float stripe = smoothstep(0.09, 0.0, abs(abs(p.x) - 2.1)) + smoothstep(0.05, 0.0, abs(abs(p.x) - 1.85));
    vec3 runner = mix(vec3(0.86, 0.80, 0.70), vec3(0.70, 0.18, 0.20), clamp(stripe, 0.0, 1.0)) * knit;
    return mix(c, runner, band);
})"},
    {"Glassworks/Theme/ReadingDesk", R"(
vec3 paint(vec2 p) {
    float grain = sin(p.y * 16.0 + fbm(vec2(p.x * 2.0, p.y * 0.4)) * 10.0);
    vec3 walnut = vec3(0.36, 0.22, 0.14) * (0.92 + 0.06 * grain) * (0.9 + 0.15 * fbm(p * 0.5));
    vec2 q = abs(p - vec2(0.0, -0.6)) - vec2(3.15, 3.6);
    float d = max(q.x, q.y);
    float inlay = smoothstep(0.03, -0.03, d);
    vec3 leather = vec3(0.14, 0.21, 0.34) * (0.9 + 0.1 * fbm(p * 3.0)) * (0.95 + 0.05 * noise(p * 40.0));
    float tool = smoothstep(0.035, 0.0, abs(d + 0.18));
    vec3 c = mix(walnut, leather, inlay);
    return mix(c, vec3(0.78, 0.62, 0.30), tool * inlay);
})"},
    {"Glassworks/Theme/ParkPath", R"(
vec3 paint(vec2 p) {
    vec3 grass = mix(vec3(0.33, 0.42, 0.17), vec3(0.45, 0.50, 0.20), fbm(p * 1.2));
    // Paving stones in offset rows, each its own shade.
    vec2 s = p / vec2(1.2, 0.8);
    s.x += 0.5 * mod(floor(s.y), 2.0);
    vec2 id = floor(s), f = fract(s);
    float joint = smoothstep(0.0, 0.06, f.x) * smoothstep(1.0, 0.94, f.x) * smoothstep(0.0, 0.08, f.y) * smoothstep(1.0, 0.92, f.y);
    vec3 stone = vec3(0.70, 0.66, 0.60) * (0.9 + 0.1 * hash(id)) * (0.95 + 0.05 * noise(p * 9.0));
    stone = mix(mix(stone, vec3(0.38, 0.35, 0.30), mix(0.45, 1.0, rim(p))), stone, joint);
    float path = smoothstep(3.0, 2.85, abs(p.x + 0.15 * sin(p.y * 0.7)));
    vec3 c = mix(grass, stone, path);
    // Fallen leaves, mostly at the sides.
    vec2 cell = floor(p / 0.55);
    vec2 l = fract(p / 0.55) - 0.5;
    float h = hash(cell + 4.0);
    float a = h * 6.283;
    vec2 r = mat2(cos(a), -sin(a), sin(a), cos(a)) * l;
    float leaf = smoothstep(0.02, -0.02, length(r * vec2(1.0, 2.2)) - 0.2);
    float keep = step(mix(0.92, 0.55, rim(p)), hash(cell + 9.0));
    vec3 leafC = mix(vec3(0.85, 0.35, 0.10), vec3(0.93, 0.68, 0.16), hash(cell + 2.0));
    return mix(c, leafC * (0.85 + 0.15 * r.x), leaf * keep);
})"},
};

// Interface backgrounds: the picture's own xy plane, y up, centred on the background camera with the
// same 7-unit half-height as the theme camera, so the band above the surface edge (y > 3.8) shows.
const SurfaceShader kBackdrops[] = {
    {"Glassworks/ThemeBG/Classroom", R"(
vec3 paint(vec2 p) {
    vec3 wall = vec3(0.93, 0.87, 0.74) * (0.96 + 0.04 * fbm(p * 2.0));
    vec2 q = abs(p - vec2(0.0, 5.4)) - vec2(3.1, 1.35);
    float d = max(q.x, q.y);
    vec3 board = vec3(0.16, 0.30, 0.24) * (0.9 + 0.1 * fbm(p * 1.5));
    // Chalk: a few written lines and a little sun in the corner.
    float line = 0.0;
    for (int i = 0; i < 3; i++) {
        float y = 6.2 - float(i) * 0.45;
        float len = 2.2 - float(i) * 0.5;
        float wave = y + 0.05 * sin(p.x * 14.0 + float(i) * 2.0) * step(0.35, fract(p.x * 1.6 + float(i) * 0.3));
        line += smoothstep(0.03, 0.0, abs(p.y - wave)) * step(-2.7, p.x) * step(p.x, -2.7 + len);
    }
    float sun = smoothstep(0.035, 0.0, abs(length(p - vec2(2.2, 5.8)) - 0.35));
    float chalk = clamp(line + sun, 0.0, 1.0) * (0.6 + 0.4 * noise(p * 30.0));
    board = mix(board, vec3(0.9), chalk * 0.8);
    vec3 frame = vec3(0.60, 0.40, 0.22);
    vec3 c = mix(wall, frame, smoothstep(0.02, -0.02, d - 0.14));
    c = mix(c, board, smoothstep(0.02, -0.02, d));
    return c;
})"},
    {"Glassworks/ThemeBG/Kitchen", R"(
vec3 paint(vec2 p) {
    vec2 t = p / 0.62;
    vec2 f = abs(fract(t) - 0.5);
    float grout = smoothstep(0.47, 0.44, max(f.x, f.y));
    vec3 tile = vec3(0.95, 0.95, 0.92) * (0.97 + 0.05 * hash(floor(t)));
    float border = step(abs(p.y - 4.65), 0.31);
    tile = mix(tile, mix(vec3(0.25, 0.45, 0.70), vec3(0.95), step(0.3, abs(max(f.x, f.y) - 0.2))), border);
    vec3 c = mix(vec3(0.78, 0.78, 0.74), tile, grout);
    // A window at the top with a blue sky.
    vec2 q = abs(p - vec2(-1.6, 6.2)) - vec2(1.2, 0.9);
    float win = smoothstep(0.02, -0.02, max(q.x, q.y));
    vec3 sky = mix(vec3(0.62, 0.82, 0.96), vec3(0.85, 0.93, 1.0), smoothstep(7.0, 5.4, p.y));
    float bar = smoothstep(0.05, 0.03, abs(p.x + 1.6)) + smoothstep(0.05, 0.03, abs(p.y - 6.2));
    sky = mix(sky, vec3(0.95), clamp(bar, 0.0, 1.0));
    return mix(c, sky, win);
})"},
    {"Glassworks/ThemeBG/Garden", R"(
vec3 paint(vec2 p) {
    vec3 sky = mix(vec3(0.56, 0.78, 0.95), vec3(0.80, 0.91, 0.98), smoothstep(7.0, 4.5, p.y));
#ifndef STILL
    sky = mix(sky, vec3(1.0), cloud(p) * 0.8);
#endif
    float top = 5.3 + 0.25 * sin(p.x * 2.1) + 0.2 * fbm(p * 2.0);
    vec3 hedge = mix(vec3(0.16, 0.38, 0.16), vec3(0.30, 0.55, 0.22), fbm(p * 5.0));
    vec2 cell = floor(p / 0.35);
    float flower = step(0.85, hash(cell)) * smoothstep(0.1, 0.04, length(fract(p / 0.35) - 0.5));
    hedge = mix(hedge, mix(vec3(0.98, 0.55, 0.65), vec3(1.0, 0.95, 0.55), hash(cell + 1.0)), flower);
    float h = smoothstep(0.03, -0.03, p.y - top);
    g_Mask = 1.0 - h;
    return mix(sky, hedge, h);
})", R"(
float cloud(vec2 p) { return smoothstep(0.55, 0.75, fbm(vec2(p.x * 0.5 + u_Time * 0.02, p.y * 1.2))); }
)", R"(
vec3 layer(vec2 p, vec4 still) { return mix(still.rgb, vec3(1.0), cloud(p) * 0.8 * still.a); }
)", {-15.f, 4.8f, 15.f, 12.f}},
    {"Glassworks/ThemeBG/Beach", R"(
vec3 paint(vec2 p) {
    vec3 sky = mix(vec3(0.45, 0.72, 0.95), vec3(0.85, 0.93, 0.98), smoothstep(7.0, 5.6, p.y));
    float sun = smoothstep(0.42, 0.38, length(p - vec2(2.4, 6.3)));
    sky = mix(sky, vec3(1.0, 0.95, 0.70), sun);
    return mix(sky, seaAt(p), step(p.y, kHorizon));
})", R"(
const float kHorizon = 5.6;
vec3 seaAt(vec2 p) {
    float depth = clamp((kHorizon - p.y) / 1.8, 0.0, 1.0);
    vec3 sea = mix(vec3(0.10, 0.42, 0.62), vec3(0.25, 0.72, 0.78), depth);
    float wave = sin(p.x * 5.0 + u_Time * 1.2 + sin(p.y * 9.0) * 1.5) * sin(p.y * 18.0 - u_Time * 0.8);
    sea += vec3(0.10) * smoothstep(0.6, 1.0, wave) * (1.0 - depth * 0.5);
    // Foam where the sea runs up the sand.
    float shore = 3.95 + 0.12 * sin(p.x * 1.7 + u_Time * 0.9) + 0.05 * sin(p.x * 5.3 - u_Time);
    float foam = smoothstep(0.18, 0.0, abs(p.y - shore)) * (0.7 + 0.3 * noise(p * 12.0 + u_Time));
    return mix(sea, vec3(0.97), foam);
}
)", R"(
vec3 layer(vec2 p, vec4 still) { return seaAt(p); }
)", {-15.f, 3.f, 15.f, 5.6f}},
    {"Glassworks/ThemeBG/NightSky", R"(
vec3 paint(vec2 p) {
    vec3 c = mix(vec3(0.10, 0.12, 0.28), vec3(0.02, 0.03, 0.10), smoothstep(3.5, 7.0, p.y));
    c += vec3(0.10, 0.08, 0.16) * smoothstep(0.5, 0.8, fbm(p * vec2(0.6, 1.4) + vec2(0.0, p.x * 0.4)));
#ifndef STILL
    c += star(p);
#endif
    float moon = smoothstep(0.55, 0.52, length(p - vec2(2.3, 6.0)));
    float bite = smoothstep(0.5, 0.47, length(p - vec2(2.5, 6.12)));
    c = mix(c, vec3(0.98, 0.95, 0.80), moon * (1.0 - bite));
    c += vec3(0.25, 0.25, 0.18) * smoothstep(1.4, 0.5, length(p - vec2(2.3, 6.0))) * 0.3;
    // Hills against the sky.
    float hill = 4.3 + 0.35 * sin(p.x * 0.9 + 1.0) + 0.15 * sin(p.x * 2.3);
    float hills = smoothstep(0.03, -0.03, p.y - hill);
    g_Mask = (1.0 - moon * (1.0 - bite)) * (1.0 - hills);
    return mix(c, vec3(0.04, 0.07, 0.10), hills);
})", R"(
vec3 star(vec2 p) {
    vec2 cell = floor(p / 0.3);
    float h = hash(cell);
    vec2 local = fract(p / 0.3) - 0.5 - (vec2(hash(cell + 3.0), hash(cell + 5.0)) - 0.5) * 0.6;
    float twinkle = 0.6 + 0.4 * sin(u_Time * (1.0 + 2.0 * h) + h * 40.0);
    return vec3(1.0, 0.97, 0.85) * smoothstep(0.07, 0.0, length(local)) * step(0.8, h) * twinkle;
}
)", R"(
vec3 layer(vec2 p, vec4 still) { return still.rgb + star(p) * still.a; }
)", {-15.f, 3.7f, 15.f, 12.f}},
    {"Glassworks/ThemeBG/SnowyWindow", R"(
vec3 paint(vec2 p) {
    vec3 wall = vec3(0.55, 0.36, 0.30) * (0.95 + 0.05 * fbm(p * 3.0));
    vec3 night = mix(vec3(0.20, 0.30, 0.45), vec3(0.45, 0.55, 0.68), smoothstep(7.0, 4.0, p.y));
#ifndef STILL
    night = mix(night, vec3(1.0), snowAt(p) * 0.9);
#endif
    float drift = 4.15 + 0.12 * sin(p.x * 2.0) + 0.08 * sin(p.x * 5.0);
    float drifted = smoothstep(0.03, -0.03, p.y - drift);
    night = mix(night, vec3(0.95, 0.97, 1.0), drifted);
    vec2 q = abs(p - vec2(0.0, 5.6)) - vec2(3.3, 1.8);
    float d = max(q.x, q.y);
    float bars = clamp(step(abs(p.x), 0.09) + step(abs(p.y - 5.6), 0.07), 0.0, 1.0);
    vec3 frame = vec3(0.96, 0.95, 0.92);
    vec3 c = mix(wall, frame, smoothstep(0.02, -0.02, d - 0.18));
    float pane = smoothstep(0.02, -0.02, d);
    g_Mask = (1.0 - drifted) * (1.0 - bars) * pane;
    c = mix(c, mix(night, frame, bars), pane);
    return c;
})", R"(
// Falling snow in two layers.
float snowAt(vec2 p) {
    float snow = 0.0;
    for (int i = 0; i < 2; i++) {
        float s = 0.28 + 0.14 * float(i);
        vec2 q = p / s + vec2(sin(u_Time * 0.5 + p.y) * 0.2, u_Time * (0.8 + 0.5 * float(i)));
        vec2 cell = floor(q);
        vec2 l = fract(q) - 0.5 - (vec2(hash(cell), hash(cell + 7.0)) - 0.5) * 0.6;
        snow += smoothstep(0.12, 0.0, length(l)) * step(0.6, hash(cell + 2.0));
    }
    return clamp(snow, 0.0, 1.0);
}
)", R"(
vec3 layer(vec2 p, vec4 still) { return mix(still.rgb, vec3(1.0), snowAt(p) * 0.9 * still.a); }
)", {-3.3f, 3.8f, 3.3f, 7.4f}},
    {"Glassworks/ThemeBG/Library", R"(
vec3 paint(vec2 p) {
    float shelfH = 1.25;
    float row = floor((p.y - 3.7) / shelfH);
    float f = fract((p.y - 3.7) / shelfH);
    vec3 wood = vec3(0.30, 0.18, 0.10) * (0.9 + 0.1 * fbm(p * vec2(0.5, 6.0)));
    // Spines of varied width, height and colour along each shelf.
    float x = p.x * 2.6 + row * 7.3;
    float id = floor(x + 0.6 * sin(floor(x) * 3.1));
    float h = hash(vec2(id, row));
    float bookTop = 0.62 + 0.26 * h;
    vec3 hue = vec3(0.55 + 0.4 * hash(vec2(id, 1.0)), 0.25 + 0.3 * hash(vec2(id, 2.0)), 0.2 + 0.35 * hash(vec2(id, 3.0)));
    vec3 book = hue * (0.75 + 0.25 * sin(fract(x) * 3.14159));
    book = mix(book, vec3(0.85, 0.70, 0.35), smoothstep(0.02, 0.0, abs(f - bookTop + 0.12)) * step(0.5, h));
    float isBook = step(0.12, f) * step(f, bookTop) * step(0.12, hash(vec2(id, row + 9.0)));
    vec3 back = vec3(0.18, 0.10, 0.06);
    vec3 c = mix(back, book, isBook);
    c = mix(c, wood * 1.2, step(f, 0.12));
    return c;
})"},
    {"Glassworks/ThemeBG/AutumnPark", R"(
vec3 paint(vec2 p) {
    vec3 sky = mix(vec3(0.62, 0.78, 0.90), vec3(0.95, 0.88, 0.75), smoothstep(7.0, 4.5, p.y));
    float trunk = 0.0;
    for (int i = 0; i < 4; i++) {
        float x = -3.0 + float(i) * 2.1 + 0.4 * sin(float(i) * 5.0);
        trunk += smoothstep(0.13, 0.09, abs(p.x - x - 0.1 * sin(p.y * 2.0)));
    }
    vec3 c = mix(sky, vec3(0.30, 0.20, 0.14), clamp(trunk, 0.0, 1.0) * step(p.y, 6.0));
    // Round crowns of leaves in a row, each its own autumn colour.
    float crown = 0.0;
    vec3 leaves = vec3(0.0);
    for (int i = 0; i < 6; i++) {
        vec2 c0 = vec2(-4.6 + float(i) * 1.8, 5.9 + 0.35 * sin(float(i) * 2.7));
        float r = 1.05 + 0.2 * sin(float(i) * 4.1) + 0.25 * (fbm(p * 3.0 + float(i)) - 0.5);
        float inside = smoothstep(0.04, -0.04, length((p - c0) * vec2(1.0, 1.15)) - r);
        vec3 tone = mix(vec3(0.88, 0.42, 0.10), vec3(0.95, 0.74, 0.22), fract(float(i) * 0.618));
        tone = mix(tone, vec3(0.72, 0.22, 0.12), step(0.66, fract(float(i) * 0.37 + 0.1)) * 0.7);
        leaves = mix(leaves, tone * (0.8 + 0.35 * fbm(p * 5.0 + float(i))), inside);
        crown = max(crown, inside);
    }
    c = mix(c, leaves, crown);
    vec3 lawn = mix(vec3(0.40, 0.48, 0.18), vec3(0.55, 0.52, 0.20), fbm(p * 2.0));
    return mix(c, lawn, smoothstep(0.03, -0.03, p.y - 4.7 - 0.1 * sin(p.x * 1.3)));
})"},
};

// _Emission slides from the lit colour to a flat one: 0 is fully shaded, 1 ignores the light and
// gives the base colour times 1.15, as for flames. A face pointing straight up has a diffuse of 1
// / 1.151, about 0.87, so it shows 0.5 + 0.55 * 0.87, about 0.98 of its colour, plus about 0.08 of
// white shine. The direction l must agree with ThemeScene::LightRotation, or the shading and the
// projected shadows would point different ways.
const char* kPropFragment = R"(
in vec3 v_World;
in vec3 v_Normal;
in vec4 v_Color;
uniform vec4 _Color;
uniform float _Emission;
out vec4 fragColor;
void main() {
    vec3 n = normalize(v_Normal);
    // Light from the upper left of the screen, mostly from above (ThemeScene::LightRotation).
    vec3 l = normalize(vec3(-0.45, 1.0, 0.35));
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + vec3(0.0, 1.0, 0.0));
    float shine = pow(max(dot(n, h), 0.0), 24.0) * 0.18;
    vec3 base = _Color.rgb * v_Color.rgb;
    vec3 lit = base * (0.5 + 0.55 * diffuse) + shine;
    fragColor = vec4(mix(lit, base * 1.15, _Emission), 1.0);
}
)";

// A soft dark disc: the props' shadows and the glows of lanterns and candles.
const char* kBlobFragment = R"(
in vec2 v_UV;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    float r = length(v_UV * 2.0 - 1.0);
    fragColor = vec4(_Color.rgb, _Color.a * (1.0 - smoothstep(0.25, 1.0, r)));
}
)";

// The baked pictures, shown where their camera sees them: _BakedRect is the seen rectangle of the
// picture's world plane (corner, extent), so a texel lands on the pixel it was drawn for.
const char* kBakedSample = R"(
uniform sampler2D _Baked;
uniform vec4 _BakedRect;
vec4 still(vec2 world) { return texture(_Baked, (world - _BakedRect.xy) / _BakedRect.zw); }
)";

// The surface's picture is premultiplied: clear where no surface is, so the backdrop shows there and
// the glows reaching past the far edge add onto it.
const char* kBakedSurfaceFragment = R"(
in vec3 v_World;
out vec4 fragColor;
void main() { fragColor = still(v_World.xz); }
)";

// The backdrop stands in the xy plane, so it is looked up by world x and y where the surface uses
// x and z. The baked alpha may hold g_Mask, which is meant for the moving layer, so it is replaced
// by 1 here.
const char* kBakedBackdropFragment = R"(
in vec3 v_World;
out vec4 fragColor;
void main() { fragColor = vec4(still(v_World.xy).rgb, 1.0); }
)";

// Each firefly's cell is a small quad of its own; a cell without one draws nothing at all.
const char* kFireflyVertex = R"(
out vec3 v_World;
out vec3 v_Local;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Local = a_Position;
    gl_Position = hash(a_UV) >= 0.71 ? u_Projection * u_View * world : vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// Joins the pieces in the order GLSL needs: STILL before the body that tests it, the noise
// functions before the moving piece that calls them, and the moving piece before the body that
// calls it. For the night meadow the moving piece also uses rim from the prelude.
std::string PaintSource(const SurfaceShader& shader, bool surface, bool still) {
    std::string s = still ? "#define STILL\n" : "";
    s += kPaintPrelude;
    if (surface) s += kSurfaceTail;
    if (shader.moving) s += shader.moving;
    s += shader.body;
    // Surfaces paint from the world position and are opaque, so in a bake that starts clear an
    // alpha of 1 marks where the surface is. Backdrops paint from the local position, because they
    // hang 200 units below the origin and a hill at local y 4.3 is at world y -195.7. The still
    // variant calls paint in a statement of its own, since paint sets g_Mask on the way and the
    // mask must be read afterwards.
    s += surface ? "\nvoid main() { fragColor = vec4(finish(paint(v_World.xz), v_World.xz), 1.0); }\n"
                 : still ? "\nvoid main() { vec3 c = paint(v_Local.xy); fragColor = vec4(c, g_Mask); }\n"
                         : "\nvoid main() { fragColor = vec4(paint(v_Local.xy), 1.0); }\n";
    return s;
}

// The part of a backdrop that moves, drawn each frame over its baked picture. Call it only for an
// entry with both moving and layer set; RegisterShaders skips the others.
std::string LayerSource(const SurfaceShader& shader) {
    std::string s = kPaintPrelude;
    s += kBakedSample;
    s += shader.moving;
    s += shader.layer;
    // Two coordinate systems meet here: the layer's pattern is laid out in the picture's local
    // units, while the baked texture is addressed through _BakedRect, which is in world units. The
    // result is opaque because the layer function has already blended with the still pixel by its
    // alpha.
    s += "\nvoid main() { fragColor = vec4(layer(v_Local.xy, still(v_World.xy)), 1.0); }\n";
    return s;
}

// The moving layer drawn over the picture of the backdrop with the surface already over it: the
// surface's bake (_Surface, premultiplied, laid on the screen at _SurfaceView: pixel origin and size)
// goes over the layer here, as the surface's quad would go over it afterwards.
std::string UnderSurfaceSource(const SurfaceShader& shader) {
    // The same pieces as in LayerSource, so the layer looks the same in both variants; only main
    // differs.
    std::string s = kPaintPrelude;
    s += kBakedSample;
    s += shader.moving;
    s += shader.layer;
    // The fragment's position less the bake's origin is the texel to read: with an origin of 100,
    // the pixel centre at 300.5 gives 200.5, cut to texel 200. Outside the rectangle the surface
    // counts as clear and the layer shows in full. An alpha of 1 returns early, which saves
    // computing a layer nobody would see. Otherwise the sum is a premultiplied over: with alpha
    // 0.25 the layer adds 0.75 of its colour, and a glow stored with alpha 0 simply adds its
    // light.
    s += R"(
uniform sampler2D _Surface;
uniform vec4 _SurfaceView;
void main() {
    vec2 at = gl_FragCoord.xy - _SurfaceView.xy;
    vec4 surface = vec4(0.0);
    if (at.x >= 0.0 && at.y >= 0.0 && at.x < _SurfaceView.z && at.y < _SurfaceView.w)
        surface = texelFetch(_Surface, ivec2(at), 0);
    if (surface.a >= 1.0) {
        fragColor = vec4(surface.rgb, 1.0);
        return;
    }
    vec3 c = layer(v_Local.xy, still(v_World.xy));
    fragColor = vec4(surface.rgb + (1.0 - surface.a) * c, 1.0);
}
)";
    return s;
}

// Draws the same glow that the live night meadow adds to its colour, as a separate additive pass.
// That split works because finish only multiplies the colour it is given: finishing ground and
// glow apart and adding them gives the same sum as finishing them together. If finish ever added a
// constant, the baked and live meadows would differ.
std::string FireflySource() {
    std::string s = kPaintPrelude;
    s += kSurfaceTail;
    s += kFirefly;
    s += "\nvoid main() { fragColor = vec4(finish(vec3(0.95, 0.9, 0.45) * firefly(v_World.xz), v_World.xz), 1.0); }\n";
    return s;
}

// The three helpers below keep the names used for registration and for lookup the same. For the
// garden they give "Glassworks/ThemeBG/Garden" followed by /Still, /Moving or /UnderSurface.
std::string StillName(const char* name) {
    return std::string(name) + "/Still";
}

std::string LayerName(const char* name) {
    return std::string(name) + "/Moving";
}

std::string UnderSurfaceName(const char* name) {
    return std::string(name) + "/UnderSurface";
}

// Has to run before a template is instantiated, because the builders look their shaders up by name
// while they create materials. How many variants a painting gets depends on its moving piece: one
// shader without it, two for such a surface, four for such a backdrop.
void RegisterShaders() {
    // Both faces are drawn. Many props are open shells, such as the cups and the pail, and the
    // camera looks down into them at the inner side of their walls.
    engine::ShaderOptions flat;
    flat.state.cull = engine::CullMode::Off;
    for (const auto& s : kSurfaces) {
        engine::Shader::Register(s.name, kWorldVertex, PaintSource(s, true, false), flat);
        // A surface needs no layer variant of its own: its motion is drawn by the Fireflies shader
        // registered at the end.
        if (s.moving) engine::Shader::Register(StillName(s.name), kWorldVertex, PaintSource(s, true, true), flat);
    }
    for (const auto& s : kBackdrops) {
        engine::Shader::Register(s.name, kWorldVertex, PaintSource(s, false, false), flat);
        // A picture without motion is already still, so its first shader is enough to bake from.
        if (!s.moving) continue;
        engine::Shader::Register(StillName(s.name), kWorldVertex, PaintSource(s, false, true), flat);
        // The layer lies in the same plane as the baked picture, z 0, so a depth test between the
        // two would be decided by rounding. Without depth the order alone decides, and the baked
        // picture comes first through its Background queue.
        engine::ShaderOptions layer = flat;
        layer.state.depthWrite = false;
        layer.state.depthTest = engine::CompareFunction::Disabled;
        engine::Shader::Register(LayerName(s.name), kWorldVertex, LayerSource(s), layer);
        engine::Shader::Register(UnderSurfaceName(s.name), kWorldVertex, UnderSurfaceSource(s), layer);
    }
    // The baked picture is drawn before everything else its camera sees and leaves no depth
    // behind, so the moving parts and the live props that follow are not hidden by it, whatever
    // their height.
    engine::ShaderOptions baked = flat;
    baked.renderQueue = engine::RenderQueue::Background;
    baked.state.depthWrite = false;
    baked.state.depthTest = engine::CompareFunction::Disabled;
    engine::Shader::Register("Glassworks/ThemeBG/Baked", kWorldVertex, std::string(kBakedSample) + kBakedBackdropFragment,
                             baked);
    // The surface's picture goes over a backdrop that another camera has already drawn, so it must
    // blend where the backdrop's picture may overwrite. Clear texels leave the backdrop as it is.
    baked.state.blend = engine::BlendMode::Premultiplied;
    engine::Shader::Register("Glassworks/Theme/Baked", kWorldVertex, std::string(kBakedSample) + kBakedSurfaceFragment,
                             baked);
    engine::Shader::Register("Glassworks/Theme/Prop", kWorldVertex, kPropFragment, flat);
    // Shadow discs lie almost flat on the surface and may overlap; without depth writes one disc's
    // faded corner cannot cut a square out of the next. They still test depth, so a prop standing
    // above hides them.
    engine::ShaderOptions blob;
    blob.renderQueue = engine::RenderQueue::Transparent;
    blob.state.blend = engine::BlendMode::Alpha;
    blob.state.depthWrite = false;
    blob.state.cull = engine::CullMode::Off;
    engine::Shader::Register("Glassworks/Theme/Blob", kWorldVertex, kBlobFragment, blob);
    // The glow is the same disc with its light added instead of mixed in. The fireflies below use
    // these additive options too, so black parts of their quads change nothing.
    blob.state.blend = engine::BlendMode::Additive;
    engine::Shader::Register("Glassworks/Theme/Glow", kWorldVertex, kBlobFragment, blob);
    engine::Shader::Register("Glassworks/Theme/Fireflies", kFireflyVertex, FireflySource(), blob);
}

// --- Mesh and prop helpers ---------------------------------------------------------------------------

// A flat rectangle in the horizontal plane facing up, uvs 0..1.
std::shared_ptr<engine::Mesh> FlatXZ(float x0, float z0, float x1, float z1) {
    // Expects x0 < x1 and z0 < z1. The triangles then wind so that their cross product points up,
    // in agreement with the normals set below.
    auto m = std::make_shared<engine::Mesh>("ThemeFlat");
    const vec3 v[] = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    const vec3 n[] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // The blob shader measures its disc from these: the middle, 0.5 and 0.5, gives a radius of 0,
    // the middle of a side gives 1 where the disc has faded out, and the corners at 1.41 are
    // empty. Without the uvs a shadow or glow would have no shape.
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    m->SetVertices(v);
    m->SetNormals(n);
    m->SetUVs(uv);
    m->SetIndices(idx);
    return m;
}

// The mesh factories hand back a mesh by value, while a renderer holds a shared pointer; this
// moves the one into the other.
std::shared_ptr<engine::Mesh> Shared(engine::Mesh mesh) {
    return std::make_shared<engine::Mesh>(std::move(mesh));
}

// A half circle turned round the y axis, from the bottom pole to the top one. The centre sits at
// height r, so the ball rests on the position it is given, and scaling its height keeps it on the
// ground. With r 0.42 the profile runs from height 0 to 0.84. Few rings are enough for the small
// pieces; rings must be above 0, as it is the divisor.
std::shared_ptr<engine::Mesh> Sphere(float r, int rings = 10) {
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = -1.5707963f + 3.1415927f * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({r * std::cos(a), r + r * std::sin(a)});
    }
    return Shared(engine::Mesh::Lathe(profile, 18));
}

// Each point is a radius and a height, listed from the bottom upwards along the outside. A first
// point at radius 0 closes the bottom, and points that turn back inwards and down form a lip or an
// inner wall, as in the cups and the pail.
std::shared_ptr<engine::Mesh> LatheOf(std::initializer_list<glm::vec2> points, int segments = 24) {
    std::vector<glm::vec2> profile(points);
    return Shared(engine::Mesh::Lathe(profile, segments));
}

// A five-armed star lying flat (a starfish), with a raised middle so it catches the light.
std::shared_ptr<engine::Mesh> Star(float outer, float inner, float height) {
    auto m = std::make_shared<engine::Mesh>("Star");
    std::vector<vec3> v{{0, height, 0}};
    // Ten rim points, 36 degrees apart, alternate between arm tip and notch. The first lies at 90
    // degrees, so one arm points to +z, the top of the screen. The rim is kept 0.02 above the
    // ground so that it does not coincide with the surface.
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + 3.1415927f * static_cast<float>(i) / 5.f;
        const float r = i % 2 ? inner : outer;
        v.push_back({r * std::cos(a), 0.02f, r * std::sin(a)});
    }
    std::vector<std::uint32_t> idx;
    // A fan round the raised middle, vertex 0; the rim is numbered from 1. The modulo closes the
    // ring: the last triangle is 0, 1, 10. The next point comes before the current one so that the
    // faces wind upwards like those of FlatXZ, and the normals computed from them should point up
    // too.
    for (std::uint32_t i = 0; i < 10; ++i) idx.insert(idx.end(), {0, 1 + (i + 1) % 10, 1 + i});
    m->SetVertices(v);
    m->SetIndices(idx);
    m->RecalculateNormals();
    return m;
}

// Makes a new material at each call, so that pieces can have their own colour and emission. The
// emission runs from 0, shaded, to 1, flat and bright; see kPropFragment.
std::shared_ptr<engine::Material> PropMaterial(const Color& c, float emission = 0) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Theme/Prop"), "ThemeProp");
    m->SetColor("_Color", c);
    m->SetFloat("_Emission", emission);
    return m;
}

// Channels are 0 to 255; the casts would wrap anything beyond, so 256 would turn into 0.
Color Rgb(int r, int g, int b) {
    return Color::FromBytes(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                            static_cast<std::uint8_t>(b));
}

// The pieces of one theme scene being built.
struct SceneBuild {
    // The props' parent, and what the template returns.
    engine::GameObject* root = nullptr;
    // Remembered because Register moves it to the surface layer after the whole tree has been put
    // on the props' layer.
    engine::GameObject* surface = nullptr;
    std::vector<engine::GameObject*> onSurface;  // drawn into the surface's bake with it
    // Set by StartScene before a scene function runs; Prop adds its holders to the theme's
    // LayoutGos.
    Theme* theme = nullptr;
    // Also set before the scene function runs, as Prop registers its drawn shadow there.
    ThemeLight* light = nullptr;
};

// Creates one drawn piece, placed in its parent's space, with angles in degrees. Turning by -90
// about z lays something built along y out along +x. Flat pieces that should receive a shadow and
// cast none have castShadows switched off by the caller afterwards.
engine::GameObject* Part(engine::GameObject* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> material, vec3 pos, vec3 euler = {},
                         vec3 scale = vec3(1)) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    return go;
}

// The short form for a plain, non-glowing piece. Its material belongs to this piece alone, so
// changing the colour later does not spread to others.
engine::GameObject* Part(engine::GameObject* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         const Color& c, vec3 pos, vec3 euler = {}, vec3 scale = vec3(1)) {
    return Part(parent, name, std::move(mesh), PropMaterial(c), pos, euler, scale);
}

// The shader decides whether the disc darkens (Blob) or brightens (Glow). The colour's alpha is
// the strength in the middle, which holds to a quarter of the radius and then fades to nothing at
// the rim.
std::shared_ptr<engine::Material> BlobMaterial(const char* shader, const Color& c) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(shader), "ThemeBlob");
    m->SetColor("_Color", c);
    return m;
}

// A soft glow of light on the surface around a lamp or a candle (not a shadow: it stays on).
void Glow(SceneBuild& s, engine::GameObject* parent, float radius, const Color& c) {
    // The material is made first because the colour mask has to be set on it before the piece
    // takes it over.
    auto material = BlobMaterial("Glassworks/Theme/Glow", c);
    // Light only: the surface's bake keeps its alpha for where the surface is.
    material->SetInt("_ColorMask", 14);
    // At height 0.02 the glow lies above both the surface at 0 and the drawn shadows at 0.012,
    // which keeps the three from fighting over the same depth.
    engine::GameObject* glow =
        Part(parent, "Glow", FlatXZ(-radius, -radius, radius, radius), material, {0, 0.02f, 0});
    glow->GetComponent<engine::MeshRenderer>()->castShadows = false;
    // Recorded here so that Register puts it on the surface layer. It is then drawn into the
    // surface's picture and is not among the shadow casters.
    s.onSurface.push_back(glow);
}

// A prop: an empty holder at pos that the theme keeps by its nearest corner, with a soft shadow of
// that footprint cast down and to the right, away from the light.
engine::GameObject* Prop(SceneBuild& s, const char* name, vec3 pos, float shadowW, float shadowD) {
    // The holder has no mesh of its own. Everything that belongs to the prop has to be its child,
    // because the theme moves the holder when it adapts to the screen and the pieces must follow.
    engine::GameObject* go = engine::GameObject::Create(name, s.root);
    go->transform()->SetLocalPosition(pos);
    s.theme->LayoutGos.push_back(go->transform());
    // shadowW and shadowD are half sizes: 0.9 and 0.65 for the books give a disc 1.8 wide and 1.3
    // deep. The offset of +0.14 in x and -0.16 in z is to the right and down the screen, opposite
    // to the light's upper left.
    engine::GameObject* shadow = Part(
        go, "Shadow", FlatXZ(-shadowW, -shadowD, shadowW, shadowD),
        BlobMaterial("Glassworks/Theme/Blob", Color(0.08f, 0.05f, 0.03f, 0.42f)), {0.14f, 0.012f, -0.16f});
    shadow->GetComponent<engine::MeshRenderer>()->castShadows = false;
    // Two lists for two purposes: through the light the drawn shape is switched off once the
    // projected shadow is ready, and through onSurface it gets the surface layer, so that it is
    // baked along with the surface.
    s.light->ShadowGos.push_back(shadow);
    s.onSurface.push_back(shadow);
    return go;
}

// Compares the text of the names, not the pointers, over the half-open range from begin to end.
// The result points into one of the static tables, so it stays valid for the whole run; it is null
// for an unknown name and callers must test it.
const SurfaceShader* FindPainting(const SurfaceShader* begin, const SurfaceShader* end, const char* name) {
    for (const SurfaceShader* s = begin; s != end; ++s)
        if (std::string(s->name) == name) return s;
    return nullptr;
}

// A rectangle in the xy plane with its corners where they are in the parent's space, so that its
// local positions are the picture's own.
std::shared_ptr<engine::Mesh> RectXY(const glm::vec4& r) {
    // r holds x0, y0, x1, y1. No normals or uvs are set, because the layer shaders that draw these
    // quads read only the local and world positions.
    auto m = std::make_shared<engine::Mesh>("ThemeLayer");
    const vec3 v[] = {{r.x, r.y, 0}, {r.x, r.w, 0}, {r.z, r.w, 0}, {r.z, r.y, 0}};
    const std::uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    m->SetVertices(v);
    m->SetIndices(idx);
    return m;
}

// One small quad per firefly cell of the surface up to its far edge; the cell's index rides in the
// uvs so that the vertex shader can drop the cells without a firefly.
std::shared_ptr<engine::Mesh> FireflyCells(float x0, float z0, float x1, float z1) {
    // Drawing small quads instead of one large one means that the additive pass touches just the
    // pixels near a possible firefly, not the entire table.
    auto m = std::make_shared<engine::Mesh>("Fireflies");
    std::vector<vec3> v;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> idx;
    // floor, not a plain cast, finds the first row: -14 / 1.1 is -12.7, which floor takes to -13
    // while a cast would stop at -12 and lose the lowest row. For the table of -5 to 5 by -14 to
    // 3.8 the rows run from -13 to 3 and the columns from -5 to 4, so at most 170 quads.
    for (int cz = static_cast<int>(std::floor(z0 / kFireflyCell)); cz * kFireflyCell < z1; ++cz)
        for (int cx = static_cast<int>(std::floor(x0 / kFireflyCell)); cx * kFireflyCell < x1; ++cx) {
            // The quad is centred in its cell, as the shader measures a firefly's path from the
            // cell's middle.
            const float mx = (static_cast<float>(cx) + 0.5f) * kFireflyCell;
            const float mz = (static_cast<float>(cz) + 0.5f) * kFireflyCell;
            // Clipped to the surface so that no glow hangs over its edge. Column 4 has its middle
            // at 4.95 and would span 4.55 to 5.35; it is cut at 5. Row 3 has its middle at 3.85
            // and would span 3.45 to 4.25; it is cut at the far edge, 3.8.
            const float a = std::max(x0, mx - kFireflyReach), b = std::min(x1, mx + kFireflyReach);
            const float c = std::max(z0, mz - kFireflyReach), d = std::min(z1, mz + kFireflyReach);
            // A cell can begin inside the surface while its quad lies wholly outside. With a far
            // edge of 3.4, row 3 would begin at 3.3 but its quad at 3.45, and the clipped quad
            // would be turned inside out.
            if (a >= b || c >= d) continue;
            // Taken before the four corners are appended, so that the indices refer to this quad.
            const auto base = static_cast<std::uint32_t>(v.size());
            v.insert(v.end(), {{a, 0, c}, {a, 0, d}, {b, 0, d}, {b, 0, c}});
            // The same index goes to all four corners, so the vertex shader reaches one verdict
            // for the whole quad: kept in place, or collapsed to a point outside the view. Its
            // threshold of 0.71 is a little below the 0.72 of the fragment shader, so a borderline
            // cell is kept and merely draws black rather than losing a firefly.
            const glm::vec2 cell(static_cast<float>(cx), static_cast<float>(cz));
            uv.insert(uv.end(), {cell, cell, cell, cell});
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    m->SetVertices(v);
    m->SetUVs(uv);
    m->SetIndices(idx);
    return m;
}

// The surface the bottles stand on, up to the far edge; wide enough for a 4:3 tablet once stretched.
SceneBuild StartScene(engine::GameObject* parent, int id, const char* name, const char* surfaceShader) {
    // Builds what the themes have in common: root, surface, the pieces that show a bake, the light
    // and the projected shadow. The scene function adds the props to the result afterwards, and
    // Register assigns the layers last.
    SceneBuild s;
    s.root = engine::GameObject::Create(std::string("Theme_") + name, parent);
    s.theme = s.root->AddComponent<Theme>();
    s.theme->ID = id;
    s.theme->Name = name;
    auto surface = std::make_shared<engine::Material>(engine::Shader::Find(surfaceShader), name);
    // Must be the z at which the mesh below ends, since finish darkens the last 0.55 units before
    // this line. The still and firefly materials are separate objects and get the same value,
    // otherwise the baked table would be shaded differently from the live one.
    surface->SetFloat("_Edge", ThemeScene::SurfaceEdge);
    engine::GameObject* top =
        Part(s.root, "Surface", FlatXZ(-5.f, -14.f, 5.f, ThemeScene::SurfaceEdge), surface, {0, 0, 0});
    // The table only receives shadows.
    top->GetComponent<engine::MeshRenderer>()->castShadows = false;
    s.surface = top;
    // Listed as something to stretch on wide screens, unlike the props, which are moved instead.
    s.theme->ScaleBgGos.push_back(top->transform());
    s.theme->Surface = top->GetComponent<engine::MeshRenderer>();

    // What shows the bake, and what moves over it; hidden until the controller bakes.
    const SurfaceShader* painting = FindPainting(std::begin(kSurfaces), std::end(kSurfaces), surfaceShader);
    // True for the night meadow alone at present. The other surfaces leave Still unset.
    if (painting && painting->moving) {
        s.theme->Still = std::make_shared<engine::Material>(engine::Shader::Find(StillName(surfaceShader)), name);
        s.theme->Still->SetFloat("_Edge", ThemeScene::SurfaceEdge);
        auto flies = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Theme/Fireflies"), "Fireflies");
        flies->SetFloat("_Edge", ThemeScene::SurfaceEdge);
        // The same mask as the glows have: the fireflies add light and leave alpha untouched.
        flies->SetInt("_ColorMask", 14);
        // On the surface, so that a wide screen's stretch widens it too.
        engine::GameObject* moving =
            Part(top, "Fireflies", FireflyCells(-5.f, -14.f, 5.f, ThemeScene::SurfaceEdge), flies, {0, 0.01f, 0});
        moving->GetComponent<engine::MeshRenderer>()->castShadows = false;
        // The live surface shader draws the fireflies itself, so with this piece active as well
        // they would shine twice as bright.
        moving->SetActive(false);
        s.theme->MovingGos.push_back(moving);
    }
    s.theme->BakedMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Theme/Baked"), name);
    // Much larger than the view of about 7.9 by 14. The size has no effect on the picture, because
    // the shader looks each pixel up by its world position; the quad only has to cover what the
    // camera can see. For the same reason it is not in the list of things to stretch.
    engine::GameObject* baked = Part(s.root, "Baked", FlatXZ(-40.f, -40.f, 40.f, 40.f), s.theme->BakedMaterial, {0, 0, 0});
    baked->GetComponent<engine::MeshRenderer>()->castShadows = false;
    baked->SetActive(false);
    s.theme->BakedGo = baked;
    // The turn gives this object's +z the direction in which the light travels; the projected
    // shadow below takes its direction from this transform.
    engine::GameObject* light = engine::GameObject::Create("Light", s.root);
    light->transform()->SetLocalRotation(ThemeScene::LightRotation());
    s.light = light->AddComponent<ThemeLight>();

    // The props' real shadow, where the device can afford it; the drawn shapes give way to it then.
    engine::GameObject* shadowGo = engine::GameObject::Create("Shadow", s.root);
    // Up the light from the middle of the props' spread, so that every corner's prop lies in front of
    // the projector's near plane.
    shadowGo->transform()->SetLocalPosition(glm::vec3(0, 0, -1) - ThemeScene::LightRotation() * glm::vec3(0, 0, 4));
    // The position above works out at about (-1.56, 3.47, 0.22): four units back along the light
    // from (0, 0, -1), which is near the middle of the props' range from z 3 to -5.2.
    auto* shadow = shadowGo->AddComponent<FakeShadow>();
    s.theme->Shadow = shadow;
    shadow->MainLightTrans = light->transform();
    shadow->viewSize = ThemeScene::ShadowViewSize;
    // Layer numbers become mask bits here, 1 << 8 for the casters and 1 << 11 for the receivers.
    // Register has to put the props and the surface on exactly these layers, or the shadow would
    // miss its casters or have nothing to fall on.
    shadow->shadowCasterLayer = 1u << ThemeScene::ThemeLayer;
    shadow->shadowReceiverLayer = 1u << ThemeScene::ThemeSurfaceLayer;
    // This runs after StartScene has returned, so it must not refer to the local s. It keeps a Ref
    // to the light, and the test covers a light that was destroyed before the shadow became ready.
    shadow->OnShadowReady = [light = engine::Ref<ThemeLight>(s.light)] {
        if (light) light->SetShadows(false);
    };
    return s;
}

// Overwrites the layer of the whole subtree, inactive pieces included as far as Children lists
// them. Pieces with a layer of their own must therefore be set after this call.
void SetLayerDeep(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* c : go->transform()->Children()) SetLayerDeep(c->gameObject(), layer);
}

// Common props.
void Book(engine::GameObject* parent, vec3 pos, vec3 size, float yaw, const Color& cover) {
    // pos is the middle of the cover, so a stack is built by adding half thicknesses: books 0.2
    // thick at 0.1 and 0.3 touch without overlapping. The pages are a child of the cover and turn
    // with it.
    engine::GameObject* b = Part(parent, "Book", Shared(engine::Mesh::Box(size)), cover, pos, {0, yaw, 0});
    // The pages: a paler block a little inside the cover on three sides.
    Part(b, "Pages", Shared(engine::Mesh::Box({size.x * 0.96f, size.y * 0.8f, size.z * 0.94f})),
         Rgb(244, 238, 220), {size.x * 0.03f, 0, 0});
}

// Adds loose pieces to parent without a holder of their own, so the caller creates the prop first.
void Cup(engine::GameObject* parent, vec3 pos, const Color& body, const Color& drink) {
    Part(parent, "Saucer", LatheOf({{0, 0}, {0.55f, 0.02f}, {0.62f, 0.08f}, {0.6f, 0.1f}, {0, 0.06f}}),
         Rgb(245, 243, 238), pos);
    Part(parent, "Cup",
         LatheOf({{0, 0.05f}, {0.3f, 0.06f}, {0.4f, 0.3f}, {0.42f, 0.55f}, {0.38f, 0.56f}, {0.34f, 0.5f}}),
         body, pos);
    // The cup's profile ends just inside the lip at radius 0.34 and has no inner wall below. The
    // drink, a disc of radius 0.35 at 0.46, reaches into the thickness of the wall and so closes
    // the opening.
    Part(parent, "Drink", Shared(engine::Mesh::Cylinder(0.35f, 0.02f, 24)), drink, pos + vec3(0, 0.46f, 0));
    Part(parent, "Handle", Shared(engine::Mesh::Box({0.3f, 0.08f, 0.12f})), body,
         pos + vec3(0.48f, 0.35f, 0));
}

// --- The scenes --------------------------------------------------------------------------------------
// The reference view is 7.9 wide and 14 tall; the bottles take the middle, the interface the top fifth
// and the bottom seventh. Props stand behind the back row's lips near the top corners and low in the
// bottom corners, never in the middle.

void ClassroomDesk(SceneBuild& s) {
    // Each scene places four props, two at z about 3 and two at about -5, with x close to -3 or 3.
    // Their pieces are given relative to the holder, with y 0 on the table.
    engine::GameObject* books = Prop(s, "Books", {-3.0f, 0, 3.0f}, 0.9f, 0.65f);
    Book(books, {0, 0.1f, 0}, {1.5f, 0.2f, 1.1f}, 8, Rgb(52, 92, 160));
    Book(books, {0.08f, 0.3f, 0.02f}, {1.3f, 0.2f, 0.95f}, -6, Rgb(200, 70, 60));
    engine::GameObject* apple = Prop(s, "Apple", {3.05f, 0, 3.0f}, 0.5f, 0.5f);
    Part(apple, "Fruit", Sphere(0.42f), Rgb(205, 45, 40), {0, 0, 0}, {}, {1, 0.9f, 1});
    // The fruit is 0.84 high, scaled by 0.9 to about 0.76, so a stem starting at 0.72 is rooted in
    // it and not floating.
    Part(apple, "Stem", Shared(engine::Mesh::Cylinder(0.035f, 0.2f, 8)), Rgb(90, 60, 30), {0, 0.72f, 0});
    Part(apple, "Leaf", Sphere(0.12f, 6), Rgb(80, 150, 60), {0.12f, 0.8f, 0.05f}, {0, 30, 0},
         {1.6f, 0.3f, 0.7f});
    engine::GameObject* pencil = Prop(s, "Pencil", {-2.6f, 0, -5.1f}, 1.1f, 0.16f);
    // Lying along x, the body begins at -0.9 and is 1.8 long. The tip therefore starts at 0.9, and
    // the eraser, 0.2 long, starts at -1.1. Changing the length means moving the tip as well.
    Part(pencil, "Body", Shared(engine::Mesh::Cylinder(0.1f, 1.8f, 6)), Rgb(240, 190, 40), {-0.9f, 0.1f, 0},
         {0, 0, -90});
    Part(pencil, "Tip", LatheOf({{0.1f, 0}, {0.02f, 0.3f}, {0, 0.34f}}, 6), Rgb(230, 200, 160),
         {0.9f, 0.1f, 0}, {0, 0, -90});
    Part(pencil, "Eraser", Shared(engine::Mesh::Cylinder(0.1f, 0.2f, 6)), Rgb(235, 120, 140),
         {-1.1f, 0.1f, 0}, {0, 0, -90});
    engine::GameObject* eraser = Prop(s, "Eraser", {2.9f, 0, -5.2f}, 0.5f, 0.32f);
    Part(eraser, "Block", Shared(engine::Mesh::Box({0.8f, 0.3f, 0.45f})), Rgb(240, 140, 150), {0, 0.15f, 0},
         {0, 12, 0});
    // Slightly higher and deeper than the block, 0.32 against 0.3 and 0.47 against 0.45, so that
    // its faces lie outside the block's and do not flicker against them. It shares the block's
    // turn of 12 degrees.
    Part(eraser, "Sleeve", Shared(engine::Mesh::Box({0.4f, 0.32f, 0.47f})), Rgb(60, 120, 200),
         {-0.12f, 0.16f, -0.03f}, {0, 12, 0});
}

// The mug with its saucer comes from the shared Cup helper; the other props are put together from
// pieces here.
void KitchenTable(SceneBuild& s) {
    engine::GameObject* cup = Prop(s, "Cup", {-3.0f, 0, 3.0f}, 0.7f, 0.7f);
    Cup(cup, {0, 0, 0}, Rgb(250, 250, 248), Rgb(110, 62, 35));
    engine::GameObject* bowl = Prop(s, "Fruit", {3.0f, 0, 3.0f}, 0.85f, 0.85f);
    Part(bowl, "Bowl", LatheOf({{0, 0}, {0.5f, 0.02f}, {0.85f, 0.3f}, {0.9f, 0.42f}, {0.8f, 0.4f}}),
         Rgb(70, 130, 190), {0, 0, 0});
    // A sphere rests on its position, so 0.15 is the underside of the fruit: the orange reaches
    // 0.75, well above the bowl's rim at 0.42, and stays visible.
    Part(bowl, "Orange", Sphere(0.3f), Rgb(245, 145, 30), {-0.25f, 0.15f, 0.1f});
    Part(bowl, "Lemon", Sphere(0.27f), Rgb(245, 220, 60), {0.28f, 0.15f, 0.15f}, {}, {1.2f, 1, 0.9f});
    Part(bowl, "Apple", Sphere(0.28f), Rgb(120, 190, 60), {0.0f, 0.18f, -0.3f});
    engine::GameObject* spoon = Prop(s, "Spoon", {-2.9f, 0, -5.2f}, 0.8f, 0.14f);
    Part(spoon, "Handle", Shared(engine::Mesh::Box({1.3f, 0.05f, 0.12f})), Rgb(200, 200, 210),
         {-0.2f, 0.04f, 0}, {0, -10, 0});
    Part(spoon, "Bowl", Sphere(0.2f, 6), Rgb(210, 210, 220), {0.6f, 0.0f, 0.12f}, {}, {1.4f, 0.3f, 1});
    engine::GameObject* jar = Prop(s, "Jar", {3.0f, 0, -5.2f}, 0.5f, 0.5f);
    Part(jar, "Glass", LatheOf({{0, 0}, {0.4f, 0.02f}, {0.42f, 0.7f}, {0.32f, 0.8f}, {0, 0.8f}}),
         Rgb(230, 120, 60), {0, 0, 0});
    // Set at 0.8, the height at which the jar's profile ends.
    Part(jar, "Lid", Shared(engine::Mesh::Cylinder(0.34f, 0.15f, 20)), Rgb(210, 60, 60), {0, 0.8f, 0});
}

void GardenBench(SceneBuild& s) {
    // Both upper corners get the same pot and differ in place and bloom colour. The lambda holds s
    // by reference, which is fine as it is used only during this call.
    auto pot = [&](const char* name, vec3 pos, const Color& bloom) {
        engine::GameObject* p = Prop(s, name, pos, 0.6f, 0.6f);
        Part(p, "Pot", LatheOf({{0, 0}, {0.35f, 0.02f}, {0.5f, 0.6f}, {0.56f, 0.64f}, {0.5f, 0.68f}}),
             Rgb(200, 105, 65), {0, 0, 0});
        Part(p, "Leaves", Sphere(0.5f), Rgb(60, 140, 60), {0, 0.45f, 0}, {}, {1, 0.7f, 1});
        for (int i = 0; i < 5; ++i) {
            // 1.2566 is a fifth of a full turn, so five blooms close the circle. At 0.3 from the
            // middle the foliage is about 1.08 high, and the blooms, from 0.95 to 1.21, sit half
            // sunk in it. Another number of blooms needs another angle.
            const float a = 1.2566f * static_cast<float>(i);
            Part(p, "Bloom", Sphere(0.13f, 6), bloom, {0.3f * std::cos(a), 0.95f, 0.3f * std::sin(a)});
        }
        Part(p, "Heart", Sphere(0.1f, 6), Rgb(250, 220, 70), {0, 1.0f, 0});
    };
    pot("PotLeft", {-3.0f, 0, 3.05f}, Rgb(240, 110, 150));
    pot("PotRight", {3.0f, 0, 3.05f}, Rgb(250, 250, 250));
    engine::GameObject* can = Prop(s, "WateringCan", {-2.9f, 0, -5.2f}, 0.7f, 0.45f);
    Part(can, "Body", Shared(engine::Mesh::Cylinder(0.42f, 0.7f, 20)), Rgb(90, 160, 200), {0, 0, 0});
    // Tilted by -60 degrees about z, the spout points to +x and upwards: over its length of 0.9 it
    // gains 0.45 in height.
    Part(can, "Spout", Shared(engine::Mesh::Cylinder(0.07f, 0.9f, 8)), Rgb(80, 145, 185), {0.35f, 0.35f, 0},
         {0, 0, -60});
    engine::GameObject* gloves = Prop(s, "Trowel", {2.9f, 0, -5.2f}, 0.7f, 0.2f);
    Part(gloves, "Blade", Sphere(0.25f, 6), Rgb(170, 175, 180), {0.35f, 0, 0}, {}, {1.6f, 0.2f, 1});
    Part(gloves, "Handle", Shared(engine::Mesh::Cylinder(0.08f, 0.7f, 8)), Rgb(180, 60, 50),
         {-0.05f, 0.08f, 0}, {0, 0, 90});
}

void Beach(SceneBuild& s) {
    engine::GameObject* bucket = Prop(s, "Bucket", {-3.0f, 0, 3.0f}, 0.65f, 0.65f);
    // The profile goes up the outside to 0.7, steps in to radius 0.46 and comes down again to an
    // inner floor at 0.12, which makes the pail hollow.
    Part(bucket, "Pail",
         LatheOf({{0, 0}, {0.38f, 0.02f}, {0.5f, 0.7f}, {0.46f, 0.7f}, {0.36f, 0.12f}, {0, 0.12f}}),
         Rgb(230, 60, 60), {0, 0, 0});
    // At height 0.55 the inner wall has a radius of about 0.43; 0.44 lets the disc of sand meet
    // the wall without a gap.
    Part(bucket, "Sand", Shared(engine::Mesh::Cylinder(0.44f, 0.02f, 20)), Rgb(220, 190, 130), {0, 0.55f, 0});
    engine::GameObject* star = Prop(s, "Starfish", {3.0f, 0, 3.05f}, 0.6f, 0.6f);
    Part(star, "Star", Star(0.6f, 0.24f, 0.14f), Rgb(240, 120, 70), {0, 0, 0}, {0, 18, 0});
    engine::GameObject* shells = Prop(s, "Shells", {-2.9f, 0, -5.2f}, 0.7f, 0.4f);
    Part(shells, "Shell", LatheOf({{0, 0}, {0.3f, 0.02f}, {0.22f, 0.12f}, {0, 0.16f}}, 10),
         Rgb(250, 225, 215), {0, 0, 0}, {}, {1.2f, 1, 1});
    Part(shells, "Snail", LatheOf({{0, 0}, {0.2f, 0.02f}, {0.12f, 0.25f}, {0, 0.4f}}, 10), Rgb(235, 205, 170),
         {0.55f, 0, 0.15f});
    engine::GameObject* towel = Prop(s, "Spade", {2.9f, 0, -5.2f}, 0.75f, 0.25f);
    Part(towel, "Blade", Shared(engine::Mesh::Box({0.45f, 0.05f, 0.4f})), Rgb(60, 140, 220),
         {0.45f, 0.03f, 0}, {0, 15, 0});
    Part(towel, "Handle", Shared(engine::Mesh::Box({0.9f, 0.07f, 0.1f})), Rgb(250, 200, 50),
         {-0.2f, 0.05f, -0.15f}, {0, 15, 0});
}

void NightSky(SceneBuild& s) {
    engine::GameObject* lantern = Prop(s, "Lantern", {-3.0f, 0, 3.0f}, 0.5f, 0.5f);
    // Placed before the lantern's pieces, though the order does not matter for the picture: the
    // glow is transparent and is drawn after opaque pieces.
    Glow(s, lantern, 1.4f, Color(1.0f, 0.8f, 0.35f, 0.45f));
    Part(lantern, "Base", Shared(engine::Mesh::Cylinder(0.35f, 0.12f, 16)), Rgb(60, 55, 50), {0, 0, 0});
    Part(lantern, "Light", Shared(engine::Mesh::Cylinder(0.25f, 0.45f, 16)),
         PropMaterial(Rgb(255, 220, 120), 0.9f), {0, 0.12f, 0});
    // An open ring between radius 0.24 and 0.3, at 0.57 where the light ends: 0.12 for the base
    // plus 0.45. It covers the edge of the light, whose radius is 0.25.
    Part(lantern, "Ring", LatheOf({{0.3f, 0}, {0.27f, 0.05f}, {0.24f, 0}}, 16), Rgb(60, 55, 50),
         {0, 0.57f, 0});
    engine::GameObject* scope = Prop(s, "Telescope", {3.0f, 0, 3.0f}, 0.75f, 0.3f);
    // The tube lies along x with its axis at 0.25. Above the foot, 0.95 along its length, its
    // radius is about 0.155, so its underside is at 0.095 and just meets the top of the foot at
    // 0.1.
    Part(scope, "Tube", LatheOf({{0.1f, 0}, {0.17f, 1.2f}, {0.21f, 1.24f}, {0.21f, 1.36f}}, 16),
         Rgb(170, 140, 80), {-0.95f, 0.25f, 0}, {0, 0, -90});
    Part(scope, "Foot", Shared(engine::Mesh::Cylinder(0.25f, 0.1f, 12)), Rgb(60, 60, 70), {0, 0, 0});
    engine::GameObject* map = Prop(s, "StarMap", {-2.8f, 0, -5.2f}, 0.8f, 0.55f);
    Part(map, "Sheet", Shared(engine::Mesh::Box({1.4f, 0.03f, 0.95f})), Rgb(40, 60, 120), {0, 0.02f, 0},
         {0, -8, 0});
    // Five dots from x -0.5 to 0.5. The sine scatters them in z by at most 0.25, which keeps them
    // on a sheet 0.95 deep. Full emission makes them equally bright whatever the light does.
    for (int i = 0; i < 5; ++i)
        Part(map, "Dot", Sphere(0.05f, 4), PropMaterial(Rgb(255, 250, 200), 1),
             {-0.5f + 0.25f * static_cast<float>(i), 0.04f, 0.25f * std::sin(static_cast<float>(i) * 1.7f)});
    engine::GameObject* mug = Prop(s, "Mug", {2.9f, 0, -5.1f}, 0.5f, 0.5f);
    Part(mug, "Mug", LatheOf({{0, 0}, {0.32f, 0.01f}, {0.34f, 0.6f}, {0.3f, 0.6f}, {0.28f, 0.5f}}),
         Rgb(230, 200, 70), {0, 0, 0});
    Part(mug, "Cocoa", Shared(engine::Mesh::Cylinder(0.28f, 0.02f, 20)), Rgb(90, 50, 30), {0, 0.5f, 0});
}

void SnowyWindow(SceneBuild& s) {
    engine::GameObject* mug = Prop(s, "Cocoa", {-3.0f, 0, 3.0f}, 0.55f, 0.55f);
    Part(mug, "Mug", LatheOf({{0, 0}, {0.36f, 0.01f}, {0.38f, 0.7f}, {0.34f, 0.7f}, {0.32f, 0.6f}}),
         Rgb(190, 40, 45), {0, 0, 0});
    Part(mug, "Cocoa", Shared(engine::Mesh::Cylinder(0.32f, 0.02f, 20)), Rgb(100, 60, 35), {0, 0.6f, 0});
    // Its middle is at 0.64 and it is 0.1 high, so it starts at 0.59, just under the cocoa's
    // surface, and seems to float.
    Part(mug, "Marshmallow", Shared(engine::Mesh::Box({0.14f, 0.1f, 0.14f})), Rgb(252, 245, 240),
         {0.08f, 0.64f, 0.05f}, {0, 20, 0});
    Part(mug, "Marshmallow", Shared(engine::Mesh::Box({0.14f, 0.1f, 0.14f})), Rgb(250, 220, 230),
         {-0.1f, 0.64f, -0.06f}, {0, -15, 0});
    engine::GameObject* candle = Prop(s, "Candle", {3.0f, 0, 3.0f}, 0.45f, 0.45f);
    // A little smaller and redder than the lantern's glow. As with that one, its light goes into
    // the surface's picture while the flame itself is a prop.
    Glow(s, candle, 1.3f, Color(1.0f, 0.7f, 0.3f, 0.4f));
    Part(candle, "Wax", Shared(engine::Mesh::Cylinder(0.28f, 0.8f, 16)), Rgb(245, 235, 210), {0, 0, 0});
    Part(candle, "Flame", Sphere(0.1f, 6), PropMaterial(Rgb(255, 200, 80), 1), {0, 0.85f, 0}, {},
         {1, 1.8f, 1});
    engine::GameObject* cones = Prop(s, "PineCones", {-2.9f, 0, -5.2f}, 0.75f, 0.4f);
    // Two equal cones, the second 0.5 further right and turned by 40 degrees. The 80 degrees about
    // z tip them almost onto their sides, and the height of 0.22 is close to their largest radius
    // of 0.25.
    for (int i = 0; i < 2; ++i)
        Part(cones, "Cone", LatheOf({{0, 0}, {0.22f, 0.1f}, {0.25f, 0.35f}, {0.12f, 0.6f}, {0, 0.65f}}, 10),
             Rgb(120, 75, 40), {0.5f * static_cast<float>(i) - 0.2f, 0.22f, 0.1f * static_cast<float>(i)},
             {0, 40.f * static_cast<float>(i), 80});
    engine::GameObject* globe = Prop(s, "SnowGlobe", {2.9f, 0, -5.1f}, 0.5f, 0.5f);
    Part(globe, "Foot", Shared(engine::Mesh::Cylinder(0.38f, 0.2f, 16)), Rgb(110, 70, 45), {0, 0, 0});
    Part(globe, "Glass", Sphere(0.34f), Rgb(205, 225, 240), {0, 0.15f, 0});
    Part(globe, "Tree", LatheOf({{0.15f, 0}, {0, 0.35f}}, 8), Rgb(40, 120, 70), {0, 0.35f, 0});
}

void Library(SceneBuild& s) {
    engine::GameObject* stack = Prop(s, "BookStack", {-3.0f, 0, 3.0f}, 0.95f, 0.7f);
    // The middles at 0.11, 0.33 and 0.55 follow from the thicknesses: the first book ends at 0.22
    // and the second at 0.44, and the third begins at 0.45. The differing yaws keep the edges of
    // the lower books in sight.
    Book(stack, {0, 0.11f, 0}, {1.6f, 0.22f, 1.15f}, 4, Rgb(120, 30, 40));
    Book(stack, {0.05f, 0.33f, 0}, {1.45f, 0.22f, 1.05f}, -7, Rgb(30, 70, 60));
    Book(stack, {-0.03f, 0.55f, 0.02f}, {1.3f, 0.2f, 0.95f}, 10, Rgb(40, 50, 110));
    engine::GameObject* lamp = Prop(s, "Lamp", {3.0f, 0, 3.0f}, 0.6f, 0.6f);
    Glow(s, lamp, 1.5f, Color(1.0f, 0.85f, 0.5f, 0.35f));
    Part(lamp, "Base", LatheOf({{0, 0}, {0.45f, 0.02f}, {0.4f, 0.12f}, {0.1f, 0.2f}, {0, 0.2f}}),
         Rgb(190, 150, 70), {0, 0, 0});
    // An open-bottomed shade at 0.7, while the base ends at 0.2. Nothing joins the two, which does
    // not show because the theme camera looks straight down and the shade, radius 0.55, covers the
    // base, 0.45. A small emission of 0.2 lets it seem lit from within.
    Part(lamp, "Shade", LatheOf({{0.55f, 0}, {0.3f, 0.4f}, {0, 0.42f}}), PropMaterial(Rgb(40, 120, 80), 0.2f),
         {0, 0.7f, 0});
    Part(lamp, "Knob", Sphere(0.09f, 6), Rgb(200, 165, 80), {0, 1.1f, 0});
    engine::GameObject* ink = Prop(s, "Inkwell", {-2.9f, 0, -5.1f}, 0.55f, 0.4f);
    Part(ink, "Pot",
         LatheOf({{0, 0}, {0.3f, 0.01f}, {0.32f, 0.3f}, {0.12f, 0.38f}, {0.12f, 0.45f}, {0, 0.45f}}, 16),
         Rgb(30, 30, 45), {0, 0, 0});
    // The scale of 0.4 in z is applied before the turn, so the round lathe becomes a flat feather
    // and is then leaned out of the pot.
    Part(ink, "Quill", LatheOf({{0.01f, 0}, {0.08f, 0.5f}, {0.06f, 1.0f}, {0, 1.1f}}, 6), Rgb(245, 240, 230),
         {0.05f, 0.4f, 0}, {20, 0, -60}, {1, 1, 0.4f});
    engine::GameObject* open = Prop(s, "OpenBook", {2.8f, 0, -5.2f}, 0.85f, 0.5f);
    // The halves tilt by 6 degrees in opposite directions about z. That lifts their inner edges by
    // about 0.35 * sin 6, or 0.037, and the open pages rise gently towards the spine.
    Part(open, "Left", Shared(engine::Mesh::Box({0.7f, 0.06f, 0.9f})), Rgb(245, 238, 220), {-0.36f, 0.05f, 0},
         {0, 0, 6});
    Part(open, "Right", Shared(engine::Mesh::Box({0.7f, 0.06f, 0.9f})), Rgb(240, 232, 212), {0.36f, 0.05f, 0},
         {0, 0, -6});
    Part(open, "Cover", Shared(engine::Mesh::Box({1.5f, 0.03f, 0.96f})), Rgb(110, 40, 35), {0, 0.015f, 0});
}

void AutumnPark(SceneBuild& s) {
    // A leaf is a squashed sphere: 0.96 long, 0.48 wide and about 0.07 thick.
    auto leaf = [&](engine::GameObject* parent, vec3 pos, float yaw, const Color& c) {
        Part(parent, "Leaf", Sphere(0.3f, 6), c, pos, {0, yaw, 0}, {1.6f, 0.12f, 0.8f});
    };
    engine::GameObject* pile = Prop(s, "LeafPile", {-3.0f, 0, 3.0f}, 0.9f, 0.7f);
    // Each leaf of the pile starts 0.04 higher than the one before. That is less than a leaf's
    // thickness, so they rest on one another, yet overlapping tops do not fall at the same height.
    leaf(pile, {0, 0, 0}, 20, Rgb(220, 90, 30));
    leaf(pile, {0.35f, 0.04f, 0.2f}, -40, Rgb(240, 180, 40));
    leaf(pile, {-0.3f, 0.08f, -0.15f}, 70, Rgb(190, 50, 35));
    leaf(pile, {0.1f, 0.12f, -0.3f}, 110, Rgb(230, 130, 30));
    engine::GameObject* acorns = Prop(s, "Acorns", {3.0f, 0, 3.0f}, 0.6f, 0.45f);
    // A nut is 0.32 * 1.2, about 0.38 high. The cap starts at 0.22, ends at 0.39 and is wider by
    // 0.01, so it encloses the nut's top.
    for (int i = 0; i < 3; ++i) {
        const vec3 p{-0.35f + 0.35f * static_cast<float>(i), 0,
                     0.15f * std::sin(static_cast<float>(i) * 2.f)};
        Part(acorns, "Nut", Sphere(0.16f, 8), Rgb(170, 110, 50), p, {}, {1, 1.2f, 1});
        Part(acorns, "Cap", Sphere(0.17f, 8), Rgb(100, 70, 40), p + vec3(0, 0.22f, 0), {}, {1, 0.5f, 1});
    }
    engine::GameObject* chestnuts = Prop(s, "Chestnuts", {-2.9f, 0, -5.2f}, 0.6f, 0.4f);
    Part(chestnuts, "Nut", Sphere(0.24f, 8), Rgb(120, 60, 30), {0, 0, 0}, {}, {1, 0.8f, 1});
    Part(chestnuts, "Nut", Sphere(0.22f, 8), Rgb(135, 70, 35), {0.45f, 0, 0.1f}, {}, {1, 0.8f, 1});
    leaf(chestnuts, {-0.3f, 0.02f, 0.3f}, 30, Rgb(240, 170, 40));
    engine::GameObject* rake = Prop(s, "Leaves", {2.9f, 0, -5.2f}, 0.8f, 0.5f);
    leaf(rake, {0, 0, 0}, -20, Rgb(200, 60, 35));
    leaf(rake, {0.4f, 0.05f, 0.2f}, 50, Rgb(235, 150, 35));
    leaf(rake, {-0.2f, 0.08f, 0.1f}, 95, Rgb(170, 120, 40));
}

// One row of the table below, holding what Register needs for a theme's two templates: the common
// parts are built from the names, the props by the function.
struct ThemeTemplate {
    // Only the template's own default; ThemeScene::Build replaces it with the configured Id.
    int id;
    const char* name;      // matches the scene path "Theme/<name>" and the background "ThemeBG/<name>"
    const char* surface;   // the surface shader
    const char* backdrop;  // the background shader
    // Receives what StartScene returned, with root, theme and light set, and adds props to it. It
    // need not care about layers, which are assigned afterwards.
    void (*build)(SceneBuild&);
};

// The shader names have to match entries of kSurfaces and kBackdrops exactly, since both
// Shader::Find and FindPainting go by them. The table must stay static, because the registered
// templates keep references to its rows.
const ThemeTemplate kThemes[] = {
    {0, "ClassroomDesk", "Glassworks/Theme/Maple", "Glassworks/ThemeBG/Classroom", ClassroomDesk},
    {1, "KitchenTable", "Glassworks/Theme/Gingham", "Glassworks/ThemeBG/Kitchen", KitchenTable},
    {2, "GardenBench", "Glassworks/Theme/Bench", "Glassworks/ThemeBG/Garden", GardenBench},
    {3, "Beach", "Glassworks/Theme/Sand", "Glassworks/ThemeBG/Beach", Beach},
    {4, "NightSky", "Glassworks/Theme/NightMeadow", "Glassworks/ThemeBG/NightSky", NightSky},
    {5, "SnowyWindow", "Glassworks/Theme/Sill", "Glassworks/ThemeBG/SnowyWindow", SnowyWindow},
    {6, "Library", "Glassworks/Theme/ReadingDesk", "Glassworks/ThemeBG/Library", Library},
    {7, "AutumnPark", "Glassworks/Theme/ParkPath", "Glassworks/ThemeBG/AutumnPark", AutumnPark},
};

// --- The backgrounds ---------------------------------------------------------------------------------

// Wide enough for a tablet, as tall as the reference view plus room for a narrow phone's taller one.
engine::GameObject* BuildBackground(engine::GameObject* parent, const ThemeTemplate& t) {
    // Creates the live picture, the baked one and, for a picture with motion, the two variants of
    // its moving layer. Which of them is seen is settled by the active flags and layers, so all
    // may share the plane z 0.
    engine::GameObject* go = engine::GameObject::Create(std::string("ThemeBG_") + t.name, parent);
    auto* bg = go->AddComponent<ThemeUIBg>();
    bg->ID = t.id;
    bg->Name = t.name;
    // One quad serves both the live and the baked picture. Its 30 by 24 units match the limits of
    // -15, 15 and 12 in the layer rectangles; a larger quad would need larger rectangles, or the
    // motion would stop short of the picture's border.
    auto mesh = Shared(engine::Mesh::Quad(30, 24));
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(t.backdrop), t.name);
    bg->Picture = Part(go, "Picture", mesh, material, {0, 0, 0})->GetComponent<engine::MeshRenderer>();
    bg->BakedMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/ThemeBG/Baked"), t.name);
    bg->BakedGo = Part(go, "Baked", mesh, bg->BakedMaterial, {0, 0, 0});
    bg->BakedGo->SetActive(false);
    if (const SurfaceShader* painting = FindPainting(std::begin(kBackdrops), std::end(kBackdrops), t.backdrop);
        painting && painting->moving) {
        // What the bake is drawn with: the picture without its motion, carrying in alpha the mask
        // of where the motion may show.
        bg->Still = std::make_shared<engine::Material>(engine::Shader::Find(StillName(t.backdrop)), t.name);
        auto layer = std::make_shared<engine::Material>(engine::Shader::Find(LayerName(t.backdrop)), t.name);
        engine::GameObject* moving = Part(go, "Moving", RectXY(painting->layerRect), layer, {0, 0, 0});
        // Inactive at first, because the live picture already contains the same motion.
        moving->SetActive(false);
        bg->MovingGos.push_back(moving);
        auto under = std::make_shared<engine::Material>(engine::Shader::Find(UnderSurfaceName(t.backdrop)), t.name);
        // The same rectangle with the other shader, for when the surface has been merged into the
        // baked picture. It has its own list so that Register can give it a layer of its own and
        // the camera's mask can choose between the two.
        engine::GameObject* over = Part(go, "UnderSurface", RectXY(painting->layerRect), under, {0, 0, 0});
        over->SetActive(false);
        bg->UnderSurfaceGos.push_back(over);
    }
    return go;
}

}  // namespace

// --- Registration and Build --------------------------------------------------------------------------

glm::quat ThemeScene::LightRotation() {
    // The props' shader lights from (-0.45, 1, 0.35); the light travels the other way.
    return glm::quatLookAtLH(glm::normalize(glm::vec3(0.45f, -1.f, -0.35f)), glm::vec3(0, 1, 0));
}

// The templates only run later, when they are instantiated, and by then the shaders they look up
// must exist; registering the shaders first guarantees it. Build calls this each time, so
// everything here has to bear being repeated.
void ThemeScene::Register() {
    RegisterShaders();
    ShadowShaders::Register();
    // The lambdas capture t by reference and outlive the loop. That works because t refers to a
    // row of the static kThemes; a copy made in the loop would be gone by the time the template
    // runs.
    for (const ThemeTemplate& t : kThemes) {
        engine::Templates::Register(std::string("Theme/") + t.name, [&t](engine::GameObject* parent) {
            SceneBuild s = StartScene(parent, t.id, t.name, t.surface);
            t.build(s);
            // The order matters: the whole tree goes on the props' layer first and the exceptions
            // follow. Done the other way round, this call would wipe them out, and the table
            // itself would count as a shadow caster.
            SetLayerDeep(s.root, ThemeLayer);
            s.surface->SetLayer(ThemeSurfaceLayer);
            // Drawn shadows and glows are children of props but belong to the table's picture, so
            // they leave the props' layer.
            for (engine::GameObject* go : s.onSurface) go->SetLayer(ThemeSurfaceLayer);
            s.theme->BakedGo->SetLayer(ThemeBakedLayer);
            // The fireflies hang under the surface and still get a layer apart, because they must
            // stay out of its bake.
            for (engine::GameObject* go : s.theme->MovingGos) go->SetLayer(ThemeMovingLayer);
            return s.root;
        });
        engine::Templates::Register(std::string("ThemeBG/") + t.name, [&t](engine::GameObject* parent) {
            engine::GameObject* go = BuildBackground(parent, t);
            // As for the scenes, first the common layer and then the exceptions.
            SetLayerDeep(go, ThemeBgLayer);
            auto* bg = go->GetComponent<ThemeUIBg>();
            bg->BakedGo->SetLayer(ThemeBgBakedLayer);
            // On the same layer as the baked picture, since those two are shown together; the
            // under-surface variant belongs to the other way of drawing.
            for (engine::GameObject* m : bg->MovingGos) m->SetLayer(ThemeBgBakedLayer);
            for (engine::GameObject* m : bg->UnderSurfaceGos) m->SetLayer(ThemeBgUnderSurfaceLayer);
            return go;
        });
    }
}

void ThemeScene::AimThemeCamera(engine::Camera& camera, float orthoSize) {
    // Straight down at the horizontal plane: x to the right, z to the top of the screen.
    camera.transform()->SetLocalPosition({0, 30, 0});
    // The pitch of 90 degrees turns the view from +z to straight down. With the camera at 30 and
    // clip planes at 1 and 60 it sees heights from 29 to -30.
    camera.transform()->SetLocalEulerAngles({90, 0, 0});
    camera.orthographic = true;
    camera.orthographicSize = orthoSize;
    camera.nearClipPlane = 1;
    camera.farClipPlane = 60;
    // Clearing colour here would erase the backdrop that the camera before this one has just
    // drawn.
    camera.clearFlags = engine::CameraClearFlags::DepthOnly;
}

void ThemeScene::AimBackgroundCamera(engine::Camera& camera, float orthoSize) {
    // No rotation is set, so the camera must come with none: from z -10 it then looks along +z at
    // the picture at z 0.
    camera.transform()->SetLocalPosition({0, 0, -10});
    camera.orthographic = true;
    camera.orthographicSize = orthoSize;
    // This camera draws first, so it is the one that clears the colour; the colour itself shows
    // where no picture covers the screen.
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = engine::Color::FromBytes(38, 44, 58);
}

// The same with the themes from the game's own data.
ThemeController* ThemeScene::Build() {
    return Build(DataManager::ThemeData());
}

ThemeController* ThemeScene::Build(const ThemeConfig& config) {
    // Must come before the loop below, which instantiates templates by name.
    Register();
    engine::GameObject* root = engine::GameObject::Create("ThemeController");
    auto* controller = root->AddComponent<ThemeController>();

    engine::GameObject* camGo = engine::GameObject::Create("ThemeCam", root);
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Both cameras take the same size, so a unit is equally large in both pictures and the
    // backdrops can count on the table's edge at y 3.8.
    AimThemeCamera(*cam, controller->DefaultCamOrthoSize);
    cam->cullingMask = (1u << ThemeLayer) | (1u << ThemeSurfaceLayer);
    cam->depth = ThemeCameraDepth;
    // The controller is handed the masks for each state rather than knowing the layers itself.
    // They have to agree with the layers assigned in Register: a piece on a layer missing here
    // would vanish in that state.
    controller->LiveThemeLayers = cam->cullingMask;
    controller->BakedThemeLayers = (1u << ThemeBakedLayer) | (1u << ThemeMovingLayer);
    controller->SurfaceBakeLayers = 1u << ThemeSurfaceLayer;
    controller->PropLayers = 1u << ThemeLayer;
    controller->StillThemeLayers = 1u << ThemeMovingLayer;
    camGo->AddComponent<CameraAdapt>();
    controller->ThemeCam = cam;

    // The backgrounds hang in a space of their own in front of their camera.
    engine::GameObject* bgRoot = engine::GameObject::Create("ThemeBackgrounds", root);
    // 200 units down is far outside the theme camera's reach, which ends at -30. The pictures are
    // painted from local positions, so the shift does not affect them.
    bgRoot->transform()->SetLocalPosition({0, -200, 0});
    engine::GameObject* uiCamGo = engine::GameObject::Create("ThemeUICam", bgRoot);
    auto* uiCam = uiCamGo->AddComponent<engine::Camera>();
    AimBackgroundCamera(*uiCam, controller->DefaultCamOrthoSize);
    uiCam->cullingMask = 1u << ThemeBgLayer;
    // Lower than the theme camera's -10, so the backdrop is finished before the table goes over
    // it.
    uiCam->depth = ThemeBgCameraDepth;
    controller->LiveBgLayers = uiCam->cullingMask;
    controller->BakedBgLayers = 1u << ThemeBgBakedLayer;
    controller->BackdropBakeLayers = 1u << ThemeBgLayer;
    controller->StillBgLayers = 1u << ThemeBgUnderSurfaceLayer;
    // The backdrop alone fills the whole screen: beside a landscape screen's column it is all there is.
    uiCamGo->AddComponent<CameraAdapt>()->FitColumn = false;
    controller->ThemeUICam = uiCam;

    engine::GameObject* grabGo = engine::GameObject::Create("GrabCam", root);
    controller->GrabCam = grabGo->AddComponent<engine::Camera>();
    // Disabled, so it takes no turn of its own among the cameras that draw each frame.
    controller->GrabCam->SetEnabled(false);

    // Scene and background are handled independently, and a theme may end up with just one of
    // them. The two lists can then differ in length and order of positions, so entries must be
    // matched by ID and not by index.
    for (const ThemeItem& item : config.Themes) {
        engine::GameObject* scene =
            item.Scene.empty() ? nullptr : engine::Templates::Instantiate(item.Scene, root);
        // Null in two cases: nothing was instantiated, or the template's root carries no Theme.
        // The check below treats both alike.
        Theme* theme = scene ? scene->GetComponent<Theme>() : nullptr;
        if (!theme) {
            engine::Log::Warning("theme without a scene " + std::to_string(item.Id));
            // An instance without a Theme would otherwise stay in the scene, active and with
            // nobody to hide it.
            if (scene) engine::Object::Destroy(scene);
        } else {
            // The configuration names the theme; the template only builds it.
            theme->ID = item.Id;
            theme->Name = item.Name;
            // Hidden before it is handed over, so that building several themes leaves none of them
            // on show.
            scene->SetActive(false);
            controller->AllTheme.push_back(theme);
        }
        // Created under the backgrounds' root, not the controller's, so that it lands in front of
        // the backdrop camera.
        engine::GameObject* bgGo =
            item.Background.empty() ? nullptr : engine::Templates::Instantiate(item.Background, bgRoot);
        ThemeUIBg* bg = bgGo ? bgGo->GetComponent<ThemeUIBg>() : nullptr;
        if (!bg) {
            engine::Log::Warning("theme without a background " + std::to_string(item.Id));
            if (bgGo) engine::Object::Destroy(bgGo);
        } else {
            bg->ID = item.Id;
            bg->Name = item.Name;
            bgGo->SetActive(false);
            controller->AllThemeBG.push_back(bg);
        }
    }

    // The character stands in the top band, above the middle of the table.
    engine::GameObject* roleGo = engine::GameObject::Create("RoleLocation", root);
    // Stays at the root's origin if there is no main camera to place it by.
    controller->RoleLocation = roleGo->transform();

    // The table camera now draws over the theme: it keeps the theme's colours and leaves its layers be.
    if (engine::Camera* main = engine::Camera::Main()) {
        main->clearFlags = engine::CameraClearFlags::DepthOnly;
        // All seven theme layers have to be listed. One left out would be drawn a second time by
        // the table camera, over the finished theme; a layer added to ThemeScene belongs here as
        // well.
        main->cullingMask &= ~((1u << ThemeLayer) | (1u << ThemeBgLayer) | (1u << ThemeSurfaceLayer) |
                               (1u << ThemeBakedLayer) | (1u << ThemeBgBakedLayer) |
                               (1u << ThemeBgUnderSurfaceLayer) | (1u << ThemeMovingLayer));
        // 86% of the height is above the table's far edge, which lies at (7 + 3.8) / 14, about
        // 77%. The point is 30 units in front of the camera and in world space, hence SetPosition
        // and not the local variant.
        const glm::vec3 spot = main->ScreenToWorldPoint(
            {engine::kReferenceScreenWidth * 0.5f, engine::kReferenceScreenHeight * 0.86f, 30});
        roleGo->transform()->SetPosition(spot);
    }
    // The plain top would cover the theme, as the table camera draws last. A scene without an
    // object of that name is accepted.
    if (engine::GameObject* plainTop = engine::GameObject::Find("TableTop")) plainTop->SetActive(false);
    return controller;
}
