// The base of everything a canvas draws: a colour, a material, whether taps hit it, and the
// geometry it builds in its own rect's local space. Mesh effects (shadow, outline) on the same object
// rework that geometry before the canvas batches it. The canvas keeps each graphic's last geometry
// and builds it again only when a value it is made from changed (see GeometryKey).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;
class Material;
class MeshEffect;
class Texture;

struct UiVertex {
    glm::vec3 position{0.f};
    glm::vec2 uv{0.f};
    Color color;
};

// Geometry of one graphic; its storage is kept, so a steady interface allocates nothing.
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    void Clear() { vertices.clear(), indices.clear(); }
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
};

// Every value a graphic's geometry is made from, written out in a row of bytes: equal rows mean
// equal geometry. Its storage is kept, so comparing a steady graphic allocates nothing.
class GeometryKey {
public:
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Append(&value, sizeof(T));
    }
    void Add(std::string_view text) {
        Add(text.size());
        Append(text.data(), text.size());
    }
    void Clear() { size_ = 0; }
    bool operator==(const GeometryKey& o) const {
        return size_ == o.size_ && (size_ == 0 || std::memcmp(bytes_.data(), o.bytes_.data(), size_) == 0);
    }
    void swap(GeometryKey& o) noexcept {
        bytes_.swap(o.bytes_);
        std::swap(size_, o.size_);
    }

private:
    // The storage only grows and is written over; size_ says how much of it is the key. Copied into,
    // not vector::insert of a byte range: after a clear, GCC 12 at -O3 reports false out-of-bounds
    // writes (-Warray-bounds, -Wstringop-overflow) inside the library's insert.
    void Append(const void* data, std::size_t size) {
        if (size == 0) return;
        if (size_ + size > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), size_ + size));
        std::memcpy(bytes_.data() + size_, data, size);
        size_ += size;
    }

    std::vector<std::byte> bytes_;
    std::size_t size_ = 0;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // null: the interface's default material
    // Multiplies color; what a button's transition fades, so it never overwrites the authored colour.
    Color tint = Color::White();

    RectTransform* rectTransform() const;
    // The canvas that draws this graphic (the nearest enabled canvas above it); null when none.
    Canvas* GetCanvas() const;
    Color FinalColor() const;
    // The texture the geometry samples; white when none.
    virtual std::shared_ptr<Texture> MainTexture() const;
    // The material drawn with: material or the default.
    const std::shared_ptr<Material>& MaterialForRendering() const;
    // True when a local-space point hits this graphic (the rect by default).
    virtual bool HitTestLocal(glm::vec2 local) const;

    // Geometry in local space, then every mesh effect of the object. pixelScale: screen pixels per
    // local unit (text rasterises at that size).
    void BuildMesh(UiMesh& mesh, float pixelScale);
    // The geometry the canvas batches: BuildMesh's, kept from the last call and built again only when
    // its key (or, for a graphic that cannot write one, the geometry itself) changed. rect: the
    // graphic's own rect as the canvas laid it out. Bumps GeometryVersion on a change.
    const UiMesh& CachedMesh(float pixelScale, const UiRect& rect);
    // Changes whenever CachedMesh's geometry, material or texture did; unique across graphics, so
    // a graphic made where a destroyed one lived never reads as that one.
    std::uint64_t GeometryVersion() const { return geometryVersion_; }
    // How many times CachedMesh built the geometry (tests read it).
    unsigned GeometryBuilds() const { return geometryBuilds_; }
    // Every value the geometry is made from but the rect, the pixel scale, the material and the
    // texture (which the canvas watches itself): the colour, the graphic's own values and those of its
    // mesh effects. False when the graphic or an effect cannot tell.
    bool WriteStateKey(GeometryKey& key) const;

    // "UI/Default": vertex colour times texture, alpha blended, no depth. With "_ClipClearTexels" 1
    // (the canvas sets it on a mask's shape) texels of alpha below 0.01 are not drawn at all, nor
    // written to the stencil, so a mask follows its sprite's outline.
    static const std::shared_ptr<Material>& DefaultMaterial();

protected:
    virtual void PopulateMesh(UiMesh& mesh, float pixelScale) = 0;
    // Writes every value PopulateMesh reads beyond the colour, rect and pixel scale; false when the
    // graphic cannot tell (the default, and any subclass that does not say), so its geometry is
    // built every time and compared instead. A subclass with values of its own must override it.
    virtual bool WriteGeometryKey(GeometryKey& key) const;

private:
    bool WriteFullKey(GeometryKey& key, float pixelScale, const UiRect& rect) const;
    // The mesh effects on the object, in component order; looked for again only after the object's
    // components (or anything below it) changed.
    const std::vector<MeshEffect*>& Effects() const;

    mutable std::vector<MeshEffect*> effects_;
    mutable std::uint64_t effectsStamp_ = 0;
    mutable bool effectsKnown_ = false;

    UiMesh cached_;
    GeometryKey key_;
    bool hasCache_ = false;
    std::weak_ptr<Material> keyMaterial_;  // weak: a freed material's address may come back as another
    std::weak_ptr<Texture> keyTexture_;
    std::uint64_t geometryVersion_ = 0;
    unsigned geometryBuilds_ = 0;
};

// Reworks a graphic's geometry after it is built (Shadow, Outline).
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;
    // Writes every value ModifyMesh reads; false (the default) when the effect cannot tell, so the
    // graphic's geometry is built every time and compared instead.
    virtual bool WriteGeometryKey(GeometryKey& key) const;
};

}  // namespace engine
