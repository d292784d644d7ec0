// The base of everything a canvas draws: a colour, a material, whether taps hit it, and the
// geometry it builds in its own rect's local space each frame. Mesh effects (shadow, outline) on the
// same object rework that geometry before the canvas batches it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;
class Material;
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

    // "UI/Default": vertex colour times texture, alpha blended, no depth. With "_ClipClearTexels" 1
    // (the canvas sets it on a mask's shape) texels of alpha below 0.01 are not drawn at all, nor
    // written to the stencil, so a mask follows its sprite's outline.
    static const std::shared_ptr<Material>& DefaultMaterial();

protected:
    virtual void PopulateMesh(UiMesh& mesh, float pixelScale) = 0;
};

// Reworks a graphic's geometry after it is built (Shadow, Outline).
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

}  // namespace engine
