// The procedural icon atlas. Sections: distance shapes; the icons (unit square -1..1, y up); the
// nine-slice shapes (in pixels); rasterising and the sprite table.
//
// Everything is white (or a light grey for a second tone) so that one sprite serves every colour
// through the graphic's tint. Colour channels stay white where alpha is 0, so bilinear filtering
// never pulls a dark fringe into an edge.
#include "content/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Log.h"

namespace {
using glm::vec2;
constexpr float Pi = 3.14159265358979f;
// Larger than any distance on the canvas, so a shape left at this value covers nothing and any
// other operand wins a Union.
constexpr float Far = 1e9f;

// ---- Distance shapes: negative inside, in the units of the point.

float Circle(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

// The half size includes the rounding: the corner is pulled in by r, measured as a sharp box, then
// grown by r again. So r must not exceed the smaller half size; half 62 with r 44 leaves a
// straight run of 36 along each side. The min term gives points inside a negative distance.
float Box(vec2 p, vec2 c, vec2 half, float r) {
    const vec2 q = glm::abs(p - c) - half + r;
    return glm::length(glm::max(q, vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    // Projects the point onto the segment and clamps to its ends, which makes the caps round. The
    // two ends must differ, because equal ones divide zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

// Joins consecutive points with capsules, so every joint is rounded by r. With fewer than two
// points the result stays Far and nothing is drawn.
float Polyline(vec2 p, std::initializer_list<vec2> pts, float r) {
    float d = Far;
    const vec2* prev = nullptr;
    for (const vec2& q : pts) {
        if (prev) d = std::min(d, Capsule(p, *prev, q, r));
        prev = &q;
    }
    return d;
}

// Takes the corners in either winding and closes the outline itself, since j starts at the last
// corner. Neighbouring corners must differ, as each edge is divided by its squared length. Callers
// subtract a small amount from the result to grow the shape and round its corners.
float Polygon(vec2 p, std::initializer_list<vec2> pts) {
    const std::vector<vec2> v(pts);
    const std::size_t n = v.size();
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // An even-odd test: the sign flips each time the edge crosses the point's height on one
        // side of it, so an odd number of flips leaves s negative, meaning inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A ring of radius R and half thickness t from angle a0 to a1 (radians, counter-clockwise), round ends.
float Arc(vec2 p, vec2 c, float R, float t, float a0, float a1) {
    // The loops bring the angle into a0 to a0 + 2 Pi, because atan2 only returns -Pi to Pi while
    // callers pass ranges beyond that. Restart runs from about 1.55 to 7.33: a point at 1.2
    // becomes 7.48, which is past a1 and so lies in the gap.
    const vec2 q = p - c;
    float a = std::atan2(q.y, q.x);
    while (a < a0) a += 2 * Pi;
    while (a >= a0 + 2 * Pi) a -= 2 * Pi;
    if (a <= a1) return std::abs(glm::length(q) - R) - t;
    const vec2 e0 = c + R * vec2(std::cos(a0), std::sin(a0));
    const vec2 e1 = c + R * vec2(std::cos(a1), std::sin(a1));
    // In the gap the nearest part of the stroke is one of its two ends, and the distance to their
    // centres less t draws them as round caps.
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}

// A five-pointed star, point up: outer radius r, inner fraction rf.
float Star(vec2 p, vec2 c, float r, float rf) {
    const vec2 k1(0.809016994f, -0.587785252f), k2(-k1.x, k1.y);
    // The absolute value and the two reflections fold all ten half-points of the star onto one
    // edge, so a single segment test serves the whole outline.
    p -= c;
    p.x = std::abs(p.x);
    p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
    p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    // The edge vector ba belongs to a star of radius 1, so its parameter runs to r rather than to
    // 1.
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
    const float side = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (side < 0 ? -1.f : 1.f);
}

float Ellipse(vec2 p, vec2 c, vec2 radii) {
    // Close enough near the edge, which is all the coverage needs.
    const vec2 q = (p - c) / radii;
    // Scaling by the smaller radius makes the value exact along the short axis and too small along
    // the long one. With radii 0.26 and 0.16, a point 0.052 past the long end gives 0.2 * 0.16 =
    // 0.032.
    return (glm::length(q) - 1.f) * std::min(radii.x, radii.y);
}

float Union(float a, float b) {
    return std::min(a, b);
}
// Removes b from a by turning b's inside into outside. Order matters in the icons: a part joined
// after a cut is not affected by it.
float Cut(float a, float b) {
    return std::max(a, -b);
}

// Turns the point clockwise, so the shape measured with it appears turned counter-clockwise by the
// angle. It turns about the origin, which is why callers subtract the shape's centre first.
vec2 Rotate(vec2 p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// ---- The icons. `shape` is the silhouette; `tone` marks a part of it drawn in a light grey (the
// second tone a tint darkens: the coin's rim, the gift's ribbon).

struct IconShape {
    // Only this distance decides alpha. The tone distance changes the grey alone, so a tone part
    // may overrun the silhouette without showing outside it. Icons that return a single value keep
    // tone at Far and stay pure white.
    float shape = Far;
    float tone = Far;
};
constexpr float ToneGrey = 0.72f;

using IconFn = IconShape (*)(vec2);

IconShape Undo(vec2 p) {
    // The right half of a ring. Its ends lie at y 0.36 and -0.52 (-0.08 plus and minus 0.44), the
    // heights of the two bars below, so a change of centre or radius must move the bars too.
    float d = Arc(p, {0.08f, -0.08f}, 0.44f, 0.12f, -Pi / 2, Pi / 2);
    d = Union(d, Capsule(p, {0.08f, 0.36f}, {-0.3f, 0.36f}, 0.12f));
    d = Union(d, Capsule(p, {0.08f, -0.52f}, {-0.45f, -0.52f}, 0.12f));
    d = Union(d, Polygon(p, {{-0.82f, 0.36f}, {-0.3f, 0.78f}, {-0.3f, -0.06f}}) - 0.04f);
    return {d};
}

IconShape Shuffle(vec2 p) {
    float d = Polyline(p, {{-0.78f, -0.46f}, {-0.42f, -0.46f}, {0.12f, 0.46f}, {0.4f, 0.46f}}, 0.11f);
    d = Union(d, Polyline(p, {{-0.78f, 0.46f}, {-0.42f, 0.46f}, {0.12f, -0.46f}, {0.4f, -0.46f}}, 0.11f));
    d = Union(d, Polygon(p, {{0.86f, 0.46f}, {0.36f, 0.8f}, {0.36f, 0.12f}}) - 0.03f);
    d = Union(d, Polygon(p, {{0.86f, -0.46f}, {0.36f, -0.12f}, {0.36f, -0.8f}}) - 0.03f);
    return {d};
}

IconShape AddBottle(vec2 p) {
    float bottle = Box(p, {-0.2f, -0.22f}, {0.4f, 0.58f}, 0.24f);
    bottle = Union(bottle, Box(p, {-0.2f, 0.5f}, {0.17f, 0.3f}, 0.04f));
    bottle = Union(bottle, Box(p, {-0.2f, 0.76f}, {0.24f, 0.08f}, 0.05f));
    // The glass as an outline with water in its lower half, so it reads as a bottle, not a block.
    const float inner = Box(p, {-0.2f, -0.22f}, {0.27f, 0.45f}, 0.14f);
    float glass = Cut(bottle, Union(inner, Box(p, {-0.2f, 0.42f}, {0.05f, 0.3f}, 0.02f)));
    // Adding 0.06 shrinks the water inside the glass and leaves a clear gap between them; the
    // second term keeps only what lies below y -0.18.
    glass = Union(glass, std::max(inner + 0.06f, p.y + 0.18f));
    const float plusBars =
        Union(Box(p, {0.5f, -0.5f}, {0.34f, 0.1f}, 0.06f), Box(p, {0.5f, -0.5f}, {0.1f, 0.34f}, 0.06f));
    // Clears a disc wider than the plus, whose bars reach 0.34 from the same centre, so a
    // transparent gap separates it from the bottle. The plus has to be joined after this cut or it
    // would be erased.
    float d = Cut(glass, Circle(p, {0.5f, -0.5f}, 0.5f));
    d = Union(d, plusBars);
    return {d};
}

IconShape Coin(vec2 p) {
    const float disc = Circle(p, {0, 0}, 0.86f);
    // The absolute value turns a circle into a ring, here from 0.63 to 0.73, well inside the
    // disc's 0.86.
    const float rim = std::abs(glm::length(p) - 0.68f) - 0.05f;
    const float star = Star(p, {0, -0.03f}, 0.42f, 0.45f) - 0.03f;
    return {disc, Union(rim, star)};
}

IconShape Settings(vec2 p) {
    float d = Circle(p, {0, 0}, 0.58f);
    // Eight teeth: fold the point into one sector and test one tooth.
    const float sector = 2 * Pi / 8;
    float a = std::atan2(p.y, p.x);
    // Subtracts the nearest multiple of 45 degrees, leaving an angle between -22.5 and 22.5. A
    // point at 50 degrees is tested as if at 5, so one tooth on the x axis appears eight times.
    a = a - sector * std::round(a / sector);
    const vec2 q = glm::length(p) * vec2(std::cos(a), std::sin(a));
    d = Union(d, Box(q, {0.7f, 0}, {0.18f, 0.15f}, 0.05f));
    d = Cut(d, Circle(p, {0, 0}, 0.26f));
    return {d};
}

IconShape Home(vec2 p) {
    float d = Polygon(p, {{-0.84f, 0.02f}, {0, 0.8f}, {0.84f, 0.02f}}) - 0.05f;
    d = Union(d, Box(p, {0, -0.36f}, {0.56f, 0.46f}, 0.08f));
    // The door's lower edge is the wall's, at y -0.82, so it opens through the bottom. It is cut
    // last because roof and wall must both be in place.
    d = Cut(d, Box(p, {0, -0.52f}, {0.16f, 0.3f}, 0.06f));
    return {d};
}

IconShape Restart(vec2 p) {
    // The ring starts 0.5 radians after a1 and runs counter-clockwise round to a1 again, which
    // leaves a gap of that size for the arrowhead.
    const float a1 = Pi / 3, a0 = a1 + 0.5f;
    const float R = 0.56f;
    float d = Arc(p, {0, -0.04f}, R, 0.12f, a0, a1 + 2 * Pi);
    const vec2 e = vec2(0, -0.04f) + R * vec2(std::cos(a1), std::sin(a1));
    const vec2 tangent(std::sin(a1), -std::cos(a1));  // clockwise along the ring at its end
    const vec2 normal(std::cos(a1), std::sin(a1));
    // Subtracting the clockwise tangent moves the tip counter-clockwise, from the ring's end into
    // the gap.
    const vec2 tip = e - tangent * 0.36f;
    d = Union(d, Polygon(p, {tip, e + normal * 0.3f, e - normal * 0.3f}) - 0.03f);
    return {d};
}

IconShape Chest(vec2 p) {
    float body = Box(p, {0, -0.32f}, {0.8f, 0.42f}, 0.1f);
    const float lid = Box(p, {0, 0.36f}, {0.8f, 0.28f}, 0.16f);
    float d = Cut(Union(body, lid), Box(p, {0, 0.06f}, {1.f, 0.035f}, 0));
    const float bands = Union(Box(p, {-0.5f, 0}, {0.07f, 0.8f}, 0), Box(p, {0.5f, 0}, {0.07f, 0.8f}, 0));
    const float plate = Box(p, {0, 0.02f}, {0.15f, 0.2f}, 0.05f);
    // Clears a slot 0.05 larger than the plate on each side, then the plate is put back, so it
    // stands free of the body and the lid's seam does not cross it.
    d = Cut(d, Box(p, {0, 0.02f}, {0.2f, 0.25f}, 0.07f));
    d = Union(d, plate);
    return {d, Union(bands, plate)};
}

IconShape Lock(vec2 p) {
    float d = Arc(p, {0, 0.22f}, 0.36f, 0.11f, 0, Pi);
    d = Union(d, Capsule(p, {-0.36f, 0.22f}, {-0.36f, -0.05f}, 0.11f));
    d = Union(d, Capsule(p, {0.36f, 0.22f}, {0.36f, -0.05f}, 0.11f));
    d = Union(d, Box(p, {0, -0.38f}, {0.62f, 0.46f}, 0.14f));
    const float hole = Union(Circle(p, {0, -0.3f}, 0.13f), Box(p, {0, -0.5f}, {0.06f, 0.18f}, 0.04f));
    return {Cut(d, hole)};
}

IconShape Play(vec2 p) {
    return {Polygon(p, {{-0.42f, -0.66f}, {-0.42f, 0.66f}, {0.7f, 0}}) - 0.1f};
}

IconShape Close(vec2 p) {
    return {Union(Capsule(p, {-0.52f, -0.52f}, {0.52f, 0.52f}, 0.15f),
                  Capsule(p, {-0.52f, 0.52f}, {0.52f, -0.52f}, 0.15f))};
}

IconShape Video(vec2 p) {
    float d = Box(p, {-0.2f, 0}, {0.56f, 0.44f}, 0.14f);
    d = Union(d, Polygon(p, {{0.3f, 0}, {0.86f, 0.42f}, {0.86f, -0.42f}}) - 0.04f);
    d = Cut(d, Polygon(p, {{-0.38f, -0.24f}, {-0.38f, 0.24f}, {0.02f, 0}}) - 0.02f);
    return {d};
}

IconShape Sound(vec2 p) {
    float d = Box(p, {-0.56f, 0}, {0.18f, 0.24f}, 0.05f);
    d = Union(d, Polygon(p, {{-0.44f, 0.24f}, {0.04f, 0.64f}, {0.04f, -0.64f}, {-0.44f, -0.24f}}) - 0.03f);
    d = Union(d, Arc(p, {0.02f, 0}, 0.36f, 0.08f, -0.8f, 0.8f));
    d = Union(d, Arc(p, {0.02f, 0}, 0.66f, 0.08f, -0.85f, 0.85f));
    return {d};
}

IconShape Music(vec2 p) {
    // The note heads are tilted ellipses: the point is moved to the head's centre, then turned,
    // and measured against an ellipse at the origin.
    float d = Ellipse(Rotate(p - vec2(-0.42f, -0.52f), 0.35f), {0, 0}, {0.26f, 0.19f});
    d = Union(d, Ellipse(Rotate(p - vec2(0.42f, -0.34f), 0.35f), {0, 0}, {0.26f, 0.19f}));
    d = Union(d, Capsule(p, {-0.2f, -0.46f}, {-0.2f, 0.56f}, 0.07f));
    d = Union(d, Capsule(p, {0.64f, -0.28f}, {0.64f, 0.74f}, 0.07f));
    d = Union(d, Capsule(p, {-0.2f, 0.58f}, {0.64f, 0.76f}, 0.12f));
    return {d};
}

IconShape Vibrate(vec2 p) {
    float d = Box(p, {0, 0}, {0.3f, 0.56f}, 0.1f);
    d = Cut(d, Box(p, {0, 0.04f}, {0.2f, 0.4f}, 0.03f));
    d = Union(d, Capsule(p, {-0.54f, 0.3f}, {-0.54f, -0.3f}, 0.07f));
    d = Union(d, Capsule(p, {0.54f, 0.3f}, {0.54f, -0.3f}, 0.07f));
    d = Union(d, Capsule(p, {-0.76f, 0.18f}, {-0.76f, -0.18f}, 0.07f));
    d = Union(d, Capsule(p, {0.76f, 0.18f}, {0.76f, -0.18f}, 0.07f));
    return {d};
}

IconShape StarIcon(vec2 p) {
    return {Star(p, {0, -0.06f}, 0.84f, 0.48f) - 0.05f};
}

IconShape Gift(vec2 p) {
    float d = Box(p, {0, -0.38f}, {0.68f, 0.44f}, 0.08f);
    d = Union(d, Box(p, {0, 0.2f}, {0.82f, 0.16f}, 0.08f));
    // Bows: two loops above the lid.
    const float loopL =
        std::abs(Ellipse(Rotate(p - vec2(-0.26f, 0.56f), -0.5f), {0, 0}, {0.26f, 0.16f})) - 0.07f;
    const float loopR =
        std::abs(Ellipse(Rotate(p - vec2(0.26f, 0.56f), 0.5f), {0, 0}, {0.26f, 0.16f})) - 0.07f;
    d = Union(d, Union(loopL, loopR));
    d = Cut(d, Box(p, {0, 0.02f}, {1, 0.025f}, 0));
    const float ribbon = Box(p, {0, -0.16f}, {0.11f, 0.7f}, 0);
    return {d, ribbon};
}

IconShape Check(vec2 p) {
    return {Polyline(p, {{-0.62f, 0.02f}, {-0.2f, -0.44f}, {0.64f, 0.5f}}, 0.15f)};
}

IconShape ArrowLeft(vec2 p) {
    return {Polyline(p, {{0.22f, 0.62f}, {-0.36f, 0}, {0.22f, -0.62f}}, 0.16f)};
}

IconShape ArrowRight(vec2 p) {
    // Mirroring the point mirrors the icon, so both arrows follow any change to ArrowLeft.
    return ArrowLeft({-p.x, p.y});
}

IconShape Plus(vec2 p) {
    return {Union(Box(p, {0, 0}, {0.64f, 0.16f}, 0.12f), Box(p, {0, 0}, {0.16f, 0.64f}, 0.12f))};
}

IconShape Slash(vec2 p) {
    return {Capsule(p, {-0.66f, 0.66f}, {0.66f, -0.66f}, 0.1f)};
}

IconShape Shop(vec2 p) {
    float d = Polygon(p, {{-0.66f, 0.3f}, {0.66f, 0.3f}, {0.56f, -0.8f}, {-0.56f, -0.8f}}) - 0.06f;
    d = Union(d, Arc(p, {0, 0.32f}, 0.3f, 0.08f, 0, Pi));
    d = Cut(d, Circle(p, {-0.3f, 0.12f}, 0.08f));
    d = Cut(d, Circle(p, {0.3f, 0.12f}, 0.08f));
    return {d};
}

IconShape Role(vec2 p) {
    const float head = Circle(p, {0, 0.38f}, 0.32f);
    // The second term keeps only the part above y -0.8, giving the shoulders a flat base where the
    // ellipse would run down to -1.42.
    const float body = std::max(Ellipse(p, {0, -0.72f}, {0.72f, 0.7f}), -0.8f - p.y);
    return {Union(head, body)};
}

IconShape Theme(vec2 p) {
    // A painter's palette: a blob with a thumb hole and paint spots.
    float d = Ellipse(p, {0, 0}, {0.84f, 0.7f});
    d = Cut(d, Circle(p, {0.3f, -0.34f}, 0.16f));
    d = Cut(d, Ellipse(p, {0.72f, -0.48f}, {0.3f, 0.22f}));
    const float spots = Union(Union(Circle(p, {-0.4f, 0.22f}, 0.14f), Circle(p, {-0.02f, 0.4f}, 0.14f)),
                              Union(Circle(p, {0.4f, 0.26f}, 0.14f), Circle(p, {-0.46f, -0.2f}, 0.14f)));
    return {d, spots};
}

struct IconEntry {
    std::string_view name;
    IconFn fn;
};
// The position in this table decides the icon's cell. Its size must match the entries, since
// missing ones would leave a null function for Paint to call. Eight icons fit a row, so 25 use
// four rows down to y 512; a fifth row, from the 33rd icon on, would start at y 384 and overlap
// "rays", which reaches 432.
constexpr std::array<IconEntry, 25> IconTable{{
    {"undo", Undo},
    {"shuffle", Shuffle},
    {"addbottle", AddBottle},
    {"coin", Coin},
    {"settings", Settings},
    {"home", Home},
    {"restart", Restart},
    {"chest", Chest},
    {"lock", Lock},
    {"play", Play},
    {"close", Close},
    {"video", Video},
    {"sound", Sound},
    {"music", Music},
    {"vibrate", Vibrate},
    {"star", StarIcon},
    {"gift", Gift},
    {"check", Check},
    {"arrow_left", ArrowLeft},
    {"arrow_right", ArrowRight},
    {"plus", Plus},
    {"slash", Slash},
    {"shop", Shop},
    {"role", Role},
    {"theme", Theme},
}};

constexpr std::array<std::string_view, IconTable.size()> IconNameList = [] {
    std::array<std::string_view, IconTable.size()> names{};
    for (std::size_t i = 0; i < IconTable.size(); ++i) names[i] = IconTable[i].name;
    return names;
}();

// Kept by hand beside ShapeLayout, so a shape added or renamed there needs the same change here.
constexpr std::array<std::string_view, 8> ShapeNameList{"panel",  "card",   "button", "pill",
                                                        "shadow", "circle", "glow",   "rays"};

// ---- Rasterising.

class Canvas {
public:
    // Wipes the buffer to transparent white and keeps a reference to it, so the buffer must
    // outlive the canvas. It must hold four bytes for each pixel of the atlas.
    explicit Canvas(std::vector<std::uint8_t>& px) : px_(px) {
        for (std::size_t i = 0; i < px_.size(); i += 4)
            px_[i] = px_[i + 1] = px_[i + 2] = 255, px_[i + 3] = 0;
    }
    // Paints grey value `grey` at `alpha` over what is there (source-over on straight alpha).
    void Blend(int x, int y, float grey, float alpha) {
        if (alpha <= 0) return;
        // The position is not checked, so blocks have to lie within the atlas.
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * Icons::AtlasSize + x) * 4];
        const float da = p[3] / 255.f;
        const float oa = alpha + da * (1 - alpha);
        const float dg = p[0] / 255.f;
        // Dividing by the resulting alpha keeps the colour straight. White at alpha 0.5 over an
        // opaque 0.86 gives 0.93, while over an empty pixel the new grey is taken unchanged.
        const float og = oa > 0 ? (grey * alpha + dg * da * (1 - alpha)) / oa : 1.f;
        const auto byte = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
        };
        p[0] = p[1] = p[2] = byte(og);
        p[3] = byte(oa);
    }
    // Fills a w x h block at (x, y), the shader getting pixel-centre coordinates local to the block
    // and returning grey and alpha.
    void Fill(int x, int y, int w, int h, const std::function<glm::vec2(vec2)>& shader) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const glm::vec2 ga = shader({i + 0.5f, j + 0.5f});
                Blend(x + i, y + j, ga.x, ga.y);
            }
    }

private:
    std::vector<std::uint8_t>& px_;
};

// Spreads an edge over one pixel: 0.5 on the edge itself, full from half a pixel inside, none from
// half a pixel outside. The distance must therefore be in pixels.
float Coverage(float distancePx) {
    return std::clamp(0.5f - distancePx, 0.f, 1.f);
}

void DrawIcon(Canvas& canvas, int x, int y, IconFn fn) {
    constexpr float half = Icons::IconCell / 2.f;
    canvas.Fill(x, y, Icons::IconCell, Icons::IconCell, [fn](vec2 px) {
        // Maps the cell's 0 to 128 pixels onto -1 to 1. The distances come back in those units and
        // are multiplied by 64 to become pixels for Coverage.
        const IconShape s = fn(px / half - 1.f);
        const float a = Coverage(s.shape * half);
        const float tone = Coverage(s.tone * half);
        return glm::vec2(1.f + (ToneGrey - 1.f) * tone, a);
    });
}

struct Layout {
    std::string_view name;
    glm::vec4 rect;    // x, y, w, h in atlas pixels
    // The border has to enclose the whole rounded corner, or nine-slicing would stretch part of
    // it. For "panel" the face starts at y 10 and its corner of 44 ends at 54, within the bottom
    // border of 56.
    glm::vec4 border;  // left, bottom, right, top
};

// Shapes sit in the lower part of the atlas, icons fill rows from the top.
constexpr std::array<Layout, 8> ShapeLayout{{
    {"panel", {0, 0, 128, 136}, {48, 56, 48, 48}},
    {"card", {128, 0, 64, 64}, {24, 24, 24, 24}},
    {"button", {256, 0, 128, 144}, {56, 64, 56, 56}},
    {"pill", {384, 0, 128, 72}, {36, 36, 36, 36}},
    {"shadow", {512, 0, 160, 160}, {76, 76, 76, 76}},
    {"circle", {672, 0, 128, 128}, {0, 0, 0, 0}},
    {"glow", {800, 0, 128, 128}, {0, 0, 0, 0}},
    {"rays", {0, 176, 256, 256}, {0, 0, 0, 0}},
}};

// The block positions and sizes repeat the rects in ShapeLayout, and the two must change together
// or a sprite would cut out the wrong pixels. Where a shape has a lip, the lip is filled first
// because the face is blended over it.
void DrawShapes(Canvas& c) {
    // Panel: a face over a slightly darker lip, 8 px deep at the bottom.
    c.Fill(0, 0, 128, 136, [](vec2 p) {
        const float lip = Coverage(Box(p, {64, 64}, {62, 62}, 44));
        return glm::vec2(0.86f, lip);
    });
    c.Fill(0, 0, 128, 136, [](vec2 p) { return glm::vec2(1.f, Coverage(Box(p, {64, 72}, {62, 62}, 44))); });
    c.Fill(128, 0, 64, 64, [](vec2 p) { return glm::vec2(1.f, Coverage(Box(p, {32, 32}, {31, 31}, 20))); });
    // Button: a glossy face (lighter at the top) raised 12 px over a dark lip.
    c.Fill(256, 0, 128, 144, [](vec2 p) {
        return glm::vec2(0.64f, Coverage(Box(p, {64, 66}, {60, 62}, 48)));
    });
    c.Fill(256, 0, 128, 144, [](vec2 p) {
        // The face spans y 16 to 140, so the shade climbs from 0.88 at its bottom to 1 at its top,
        // with 0.94 halfway.
        const float shade = 0.88f + 0.12f * std::clamp((p.y - 16) / 124.f, 0.f, 1.f);
        return glm::vec2(shade, Coverage(Box(p, {64, 78}, {60, 62}, 48)));
    });
    c.Fill(384, 0, 128, 72, [](vec2 p) { return glm::vec2(1.f, Coverage(Box(p, {64, 36}, {62, 34}, 34))); });
    c.Fill(512, 0, 160, 160, [](vec2 p) {
        const float d = Box(p, {80, 80}, {52, 52}, 40);
        // Opaque from 6 px inside the box and gone 24 px outside it. The box stops 28 px short of
        // the block's sides, so the fade ends before the sprite does. The next line eases both
        // ends of the ramp.
        const float a = std::clamp(1.f - (d + 6.f) / 30.f, 0.f, 1.f);
        return glm::vec2(1.f, a * a * (3 - 2 * a));
    });
    c.Fill(672, 0, 128, 128, [](vec2 p) { return glm::vec2(1.f, Coverage(Circle(p, {64, 64}, 62))); });
    c.Fill(800, 0, 128, 128, [](vec2 p) {
        // Reaches zero at 63 px, just inside the block's half size of 64, so the glow never shows
        // a straight edge.
        const float a = std::clamp(1.f - glm::length(p - vec2(64)) / 63.f, 0.f, 1.f);
        return glm::vec2(1.f, a * a);
    });
    c.Fill(0, 176, 256, 256, [](vec2 p) {
        const vec2 q = p - vec2(128);
        const float r = glm::length(q);
        const float sector = 2 * Pi / 12;
        float a = std::atan2(q.y, q.x);
        // Folds the angle onto the nearest of twelve rays, 30 degrees apart: 40 degrees becomes
        // 10.
        a = a - sector * std::round(a / sector);
        // Distance in pixels from the ray's centre line, against a wedge that widens outwards.
        const float edge = Coverage(std::abs(a) * r - r * 0.13f);
        const float fade = std::clamp(1.f - r / 127.f, 0.f, 1.f);
        return glm::vec2(1.f, edge * fade);
    });
}

struct AtlasData {
    std::shared_ptr<engine::Texture2D> texture;
    // The transparent comparator lets Shared look up a string_view without building a string. The
    // map's shared pointers keep the sprites alive.
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites;
};

constexpr int IconsPerRow = Icons::AtlasSize / Icons::IconCell;

// Rows are stored bottom first, so the y is counted down from the top: icon 0 is at (0, 896) and
// icon 9 at (128, 768).
glm::ivec2 IconCorner(std::size_t i) {
    return {static_cast<int>(i % IconsPerRow) * Icons::IconCell,
            Icons::AtlasSize - Icons::IconCell * (1 + static_cast<int>(i / IconsPerRow))};
}

// The whole atlas, icons then shapes, into a buffer of its size.
void Paint(std::vector<std::uint8_t>& px) {
    // Constructing the canvas clears the buffer, so painting gives the same picture whatever it
    // held. The texture relies on this when it calls Paint again.
    Canvas canvas(px);
    for (std::size_t i = 0; i < IconTable.size(); ++i) {
        const glm::ivec2 at = IconCorner(i);
        DrawIcon(canvas, at.x, at.y, IconTable[i].fn);
    }
    DrawShapes(canvas);
}

AtlasData Build() {
    AtlasData data;
    data.texture = std::make_shared<engine::Texture2D>(Icons::AtlasSize, Icons::AtlasSize);
    data.texture->SetName("UiAtlas");
    Paint(data.texture->MutablePixels());
    // Painted again for a new context (or a reader of the pixels): not kept beside the backend's copy.
    data.texture->DropPixelsOnUpload(Paint);
    engine::SpriteAtlas atlas(data.texture);
    for (std::size_t i = 0; i < IconTable.size(); ++i) {
        const glm::ivec2 at = IconCorner(i);
        data.sprites.emplace(
            std::string(IconTable[i].name),
            atlas.Add(std::string(IconTable[i].name), {at.x, at.y, Icons::IconCell, Icons::IconCell}));
    }
    // Icons and shapes share one map and emplace keeps an existing entry, so a shape named like an
    // icon would not be found.
    for (const Layout& l : ShapeLayout)
        data.sprites.emplace(std::string(l.name), atlas.Add(std::string(l.name), l.rect, l.border));
    data.texture->Apply();
    return data;
}

AtlasData& Data() {
    // Built on the first call and once only, as the language guarantees for a local static, even
    // with several threads. That first caller waits for the whole atlas to be painted.
    static AtlasData data = Build();
    return data;
}
}  // namespace

// Reads a compile-time list, so asking for the names does not build the atlas.
std::span<const std::string_view> Icons::IconNames() {
    return IconNameList;
}
std::span<const std::string_view> Icons::ShapeNames() {
    return ShapeNameList;
}

std::shared_ptr<engine::Sprite> Icons::Shared(std::string_view name) {
    auto& sprites = Data().sprites;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    engine::Log::Warning("Icons: no sprite named \"" + std::string(name) + "\"");
    return nullptr;
}

engine::Sprite* Icons::Get(std::string_view name) {
    // The temporary shared pointer ends here, but the pointer stays valid because the atlas map
    // holds its own reference.
    return Shared(name).get();
}

const std::shared_ptr<engine::Texture2D>& Icons::Atlas() {
    return Data().texture;
}
