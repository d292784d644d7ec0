// The base of everything a camera draws (mesh renderers, particle renderers): materials, sorting layer
// and order, world bounds, and the draws it hands the renderer for one camera.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Redraw.h"
#include "engine/render/Bounds.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderComponent;

// One draw a camera's owner hands the renderer: a renderer's mesh and where it goes.
struct OwnedDraw {
    RenderComponent* renderer = nullptr;
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.f};
};

class RenderComponent : public Component {
public:
    RenderComponent();
    ~RenderComponent() override;

    // The materials as shared with others; material i draws sub-mesh i.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The same, copied into the list already held so that its storage is reused (a per-frame caller).
    void AssignSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials);
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of material i, made on first access (later changes to the shared
    // material no longer reach it). Null when there is no material i.
    Material* MaterialInstance(int index = 0);
    Material* material() { return MaterialInstance(0); }

    // Sorting layers order transparent draws before their sorting order does (Renderer::SetSortingLayers).
    const std::string& SortingLayerName() const { return sortingLayerName_; }
    void SetSortingLayerName(std::string_view name);
    int SortingLayerValue() const { return sortingLayerValue_; }
    int sortingOrder = 0;
    // Drawn by a camera with a replacement material (a shadow map's caster pass). Particles do not.
    bool castShadows = true;

    // In world space.
    virtual Bounds WorldBounds() const = 0;
    // The mesh to draw for camera, and its model matrix; may rebuild a dynamic mesh for that camera
    // (billboards). Null: nothing to draw this time.
    virtual const Mesh* PrepareForCamera(const Camera& camera, glm::mat4& model) = 0;
    // For a camera whose owner this is (Camera::SetOwner): appends everything that camera draws, in the
    // order it draws it; the renderer neither culls nor sorts those. Nothing by default.
    virtual void GatherForOwnedCamera(const Camera& camera, std::vector<OwnedDraw>& out);

    static const std::vector<RenderComponent*>& All();

    // What the frame last drawn showed of this renderer on the screen, and what this frame's look
    // finds (engine/Redraw compares the two).
    struct ScreenRecord {
        PixelRect rect;  // over every screen camera that drew it
        std::uint64_t signature = 0;
        float clock = 0;  // the time its shaders were last drawn with
        bool drawn = false;
        // This frame's.
        PixelRect rectNow;
        std::uint64_t signatureNow = 0, base = 0, frame = 0;
        glm::mat4 world{1.f};
        std::uint64_t chain = 0;  // the newest version along the transform chain, for which world was worked out
        // The centre of the mesh's bounds in the world, for the chain and mesh version it was worked out for.
        glm::vec3 worldCenter{0.f};
        std::uint64_t centerChain = 0, centerMeshVersion = 0;
        const void* centerMesh = nullptr;
        std::uint64_t materialsFrame = 0;  // the frame whose look took its materials in
        std::uint8_t kind = 0;    // what sort of renderer, once looked up (engine/Redraw)
        bool seen = false, forced = false, readsClock = false;
        bool live = false;     // enabled and not going, this frame
        bool settled = false;  // its rect this frame is the one last drawn: looks the same, cameras too
        int layer = 0;
        // A canvas's materials: the list and their values, to tell new runs from changed values.
        std::uint64_t materialList = 0, materialValues = 0;
    };
    ScreenRecord& Screen() const { return screen_; }

private:
    friend class Renderer;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
    std::string sortingLayerName_ = "Default";
    int sortingLayerValue_ = 0;
    std::size_t registryIndex_ = 0;
    mutable ScreenRecord screen_;
};

}  // namespace engine
