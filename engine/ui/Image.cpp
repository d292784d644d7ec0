// Image geometry: simple quads, nine-slice grids and fills.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/render/Texture.h"

namespace engine {
namespace {
// Builds the coloured triangles for images. PopulateMesh settles the target rect through DrawRect
// and the uv rect from the sprite, then hands both to one of three builders chosen by type, each
// of which tints its vertices with FinalColor. WriteImageKey gathers the image and sprite values
// that this path reads, so a setting newly used by DrawRect or a builder has to be added there as
// well. RawImage follows the same pattern with a single quad.
UiVertex V(glm::vec2 p, glm::vec2 uv, const Color& c) {
    return {glm::vec3(p, 0.f), uv, c};
}
glm::vec2 Lerp2(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}
}  // namespace

std::shared_ptr<Texture> Image::MainTexture() const {
    // A sprite that has no texture falls back to white just as a missing sprite does.
    if (sprite && sprite->texture) return sprite->texture;
    return Texture2D::White();
}

UiRect Image::DrawRect() const {
    const RectTransform* rt = rectTransform();
    UiRect r = rt ? rt->Rect() : UiRect{};
    // Sliced images use the whole rect because their borders absorb the stretch. A sprite rect
    // without width or height has no usable aspect and would lead to a division by zero below.
    if (!preserveAspect || !sprite || type == Type::Sliced || sprite->rect.z <= 0 || sprite->rect.w <= 0)
        return r;
    const float aspect = sprite->rect.z / sprite->rect.w;
    if (r.size.y <= 0) return r;
    const float rectAspect = r.size.x / r.size.y;
    // Shrink one side about the pivot, as the rect would if it had the sprite's shape.
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    glm::vec2 size = r.size;
    // A 200x100 sprite has aspect 2; in a 100x100 rect (aspect 1) the width stays and the height
    // becomes 50.
    if (aspect > rectAspect)
        size.y = r.size.x / aspect;
    else
        size.x = r.size.y * aspect;
    // The freed space is split by the pivot: 0 keeps the min edge in place, 1 the max edge, and
    // 0.5 centres the result.
    r.min += (r.size - size) * pivot;
    r.size = size;
    return r;
}

bool Image::WriteGeometryKey(GeometryKey& key) const {
    // The exact type is compared, so a subclass that doesn't override this gets false and an
    // untouched key.
    if (typeid(*this) != typeid(Image)) return false;
    WriteImageKey(key);
    return true;
}

void Image::WriteImageKey(GeometryKey& key) const {
    key.Add(type);
    key.Add(fillMethod);
    key.Add(fillAmount);
    key.Add(fillClockwise);
    key.Add(fillFromEnd);
    key.Add(preserveAspect);
    key.Add(pixelsPerUnit);
    // The pivot decides where DrawRect puts a shrunken image, so it affects the vertices.
    if (const RectTransform* rt = rectTransform()) key.Add(rt->pivot);
    key.Add(sprite != nullptr);
    if (!sprite) return;
    // By value: a sprite edited in place, or a new one where a freed one lived, reads as changed.
    key.Add(sprite->rect);
    key.Add(sprite->border);
    const Texture2D* t = sprite->texture.get();
    // The size matters because Sliced divides the borders by it to get uvs. -1 marks a missing
    // texture, a size no real one can have.
    key.Add(t ? glm::ivec2(t->Width(), t->Height()) : glm::ivec2(-1));
}

void Image::PopulateMesh(UiMesh& mesh, float /*pixelScale*/) {
    const UiRect r = DrawRect();
    const glm::vec4 uv = sprite ? sprite->UvRect() : glm::vec4(0, 0, 1, 1);
    switch (type) {
        case Type::Simple:
            Simple(mesh, r, uv);
            break;
        case Type::Sliced:
            Sliced(mesh, r, uv);
            break;
        case Type::Filled:
            Filled(mesh, r, uv);
            break;
    }
}

void Image::Simple(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const {
    const Color c = FinalColor();
    const glm::vec2 lo = r.min, hi = r.Max();
    mesh.AddQuad(V(lo, {uv.x, uv.y}, c), V({lo.x, hi.y}, {uv.x, uv.w}, c), V(hi, {uv.z, uv.w}, c),
                 V({hi.x, lo.y}, {uv.z, uv.y}, c));
}

void Image::Sliced(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const {
    // Without borders the grid would collapse to its centre cell, which is the one quad Simple
    // draws.
    if (!sprite || sprite->border == glm::vec4(0.f)) return Simple(mesh, r, uv);
    const Color c = FinalColor();
    const glm::vec4 b = sprite->border;  // left, bottom, right, top in sprite pixels
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1.f;
    glm::vec2 lo(b.x / ppu, b.y / ppu), hi(b.z / ppu, b.w / ppu);
    // A rect smaller than its borders shrinks them in proportion rather than folding over.
    for (int i = 0; i < 2; ++i) {
        const float total = lo[i] + hi[i];
        // Borders of 30 and 10 in a width of 20 total 40, so k is 0.5 and they become 15 and 5,
        // leaving no middle column. Each axis is scaled separately.
        if (total > r.size[i] && total > 0) {
            const float k = r.size[i] / total;
            lo[i] *= k;
            hi[i] *= k;
        }
    }
    const float xs[4] = {r.min.x, r.min.x + lo.x, r.Max().x - hi.x, r.Max().x};
    const float ys[4] = {r.min.y, r.min.y + lo.y, r.Max().y - hi.y, r.Max().y};
    const glm::vec2 tex =
        sprite->texture ? glm::vec2(sprite->texture->Width(), sprite->texture->Height()) : glm::vec2(1.f);
    // The uv cuts use the full border, not the shrunken one, so a squeezed corner still shows its
    // whole artwork at a smaller scale.
    const float us[4] = {uv.x, uv.x + b.x / tex.x, uv.z - b.z / tex.x, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y / tex.y, uv.w - b.w / tex.y, uv.w};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // A zero border or a fully squeezed middle gives a row or column without extent, which
            // needs no quad.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            mesh.AddQuad(V({xs[x], ys[y]}, {us[x], vs[y]}, c), V({xs[x], ys[y + 1]}, {us[x], vs[y + 1]}, c),
                         V({xs[x + 1], ys[y + 1]}, {us[x + 1], vs[y + 1]}, c),
                         V({xs[x + 1], ys[y]}, {us[x + 1], vs[y]}, c));
        }
}

void Image::Filled(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const {
    const float amount = std::clamp(fillAmount, 0.f, 1.f);
    if (amount <= 0) return;
    const Color c = FinalColor();
    const glm::vec2 lo = r.min, hi = r.Max();
    const glm::vec2 uvLo(uv.x, uv.y), uvHi(uv.z, uv.w);
    // Position and uv are interpolated by the same t, so a partial fill cuts the picture off
    // instead of squeezing it.
    auto at = [&](glm::vec2 t) { return V(Lerp2(lo, hi, t), Lerp2(uvLo, uvHi, t), c); };
    if (fillMethod != FillMethod::Radial360) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 t0(0.f), t1(1.f);
        // With amount 0.25 on the horizontal axis, filling from the end covers x 0.75 to 1;
        // otherwise it covers 0 to 0.25.
        if (fillFromEnd)
            t0[axis] = 1.f - amount;
        else
            t1[axis] = amount;
        mesh.AddQuad(at(t0), at({t0.x, t1.y}), at(t1), at({t1.x, t0.y}));
        return;
    }
    // Radial: a fan from the centre, starting at the top. Points on the rect's border where the
    // angle meets it, plus every corner passed, so the filled part is exactly amount of the area.
    auto edgePoint = [&](float turn) {
        const float a = turn * 6.2831853f;
        glm::vec2 d(std::sin(a), std::cos(a));  // clockwise from the top
        if (!fillClockwise) d.x = -d.x;
        // Scales the direction until its longer component is 0.5, which puts the point on the unit
        // square's border. At turn 0.125 both components are about 0.707, so the point is the
        // corner (1, 1). Sine and cosine are not both zero, so the divisor stays positive.
        const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return glm::vec2(0.5f) + d * k;
    };
    const UiVertex centre = at({0.5f, 0.5f});
    glm::vec2 prev = edgePoint(0);
    auto fan = [&](glm::vec2 next) {
        // Counter-clockwise fills visit the points in mirrored order; swapping the last two
        // vertices keeps the winding the same.
        if (fillClockwise)
            mesh.AddTriangle(centre, at(prev), at(next));
        else
            mesh.AddTriangle(centre, at(next), at(prev));
        prev = next;
    };
    // Corners lie at odd eighths of a turn. An amount of 0.5 passes two of them and then closes at
    // 0.5, giving three triangles. The strict comparison avoids an empty triangle when amount
    // lands exactly on a corner.
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f})
        if (corner < amount) fan(edgePoint(corner));
    fan(edgePoint(amount));
}

std::shared_ptr<Texture> RawImage::MainTexture() const {
    if (texture) return texture;
    return Texture2D::White();
}

bool RawImage::WriteGeometryKey(GeometryKey& key) const {
    if (typeid(*this) != typeid(RawImage)) return false;
    key.Add(uvRect);
    return true;
}

void RawImage::PopulateMesh(UiMesh& mesh, float /*pixelScale*/) {
    const RectTransform* rt = rectTransform();
    const UiRect r = rt ? rt->Rect() : UiRect{};
    const Color c = FinalColor();
    const glm::vec2 lo = r.min, hi = r.Max();
    // uvRect holds a size, not a far corner: {0.5, 0, 0.5, 1} samples u from 0.5 to 1.
    const glm::vec2 u0(uvRect.x, uvRect.y), u1(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
    mesh.AddQuad(V(lo, u0, c), V({lo.x, hi.y}, {u0.x, u1.y}, c), V(hi, u1, c),
                 V({hi.x, lo.y}, {u1.x, u0.y}, c));
}

}  // namespace engine
