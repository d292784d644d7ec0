// A screen-space overlay canvas: scales the reference resolution to the screen, batches the graphics
// below it in hierarchy order (later siblings on top) into one dynamic mesh, a sub-mesh for each run
// of one material and texture, and draws after every world camera through a camera of its own.
// Canvases draw by sorting order, higher on top; a nested canvas joins its parent's batch unless it
// overrides sorting.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/PointerEvents.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;
class Texture;

// The layer interface objects live on; the canvases' cameras see only it.
constexpr int kUiLayer = 5;

class Canvas : public RenderComponent {
public:
    Canvas();
    ~Canvas() override;

    // sortingOrder (from RenderComponent) orders canvases; it counts for a nested canvas only with this.
    bool overrideSorting = false;
    glm::vec2 referenceResolution{720.f, 1280.f};
    float matchWidthOrHeight = 0.f;  // 0: scale by width, 1: by height, between: blended

    // No enabled canvas above it: it takes the whole screen.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Root, or overriding sorting: it draws (and is hit) as a canvas of its own.
    bool DrawsItself() const;
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The root canvas's size in canvas units (the screen divided by the scale factor).
    glm::vec2 CanvasSize() const;
    // A reference screen point (720 x 1280, bottom-left origin) in canvas units, and back.
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvasPoint) const;
    // Local space of t (under this canvas's root) to canvas space.
    glm::mat4 CanvasMatrix(const Transform& t) const;

    // The top-most raycast-target graphic under a point of this canvas, or null.
    Graphic* RaycastCanvasPoint(glm::vec2 canvasPoint) const;
    // Across every canvas with a raycaster: the highest sorting order first, then the last drawn.
    static PointerEvents::Hit Raycast(glm::vec2 screenPoint);
    // Rebuilds the batch now (the renderer does it for each frame it draws).
    void Rebuild();
    const Mesh& BatchMesh() const { return mesh_; }
    // Order among canvases with equal sorting order: the one made later draws on top.
    unsigned Serial() const { return serial_; }

    Bounds WorldBounds() const override;
    const Mesh* PrepareForCamera(const Camera& camera, glm::mat4& model) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Run {
        Material* base;
        Texture* texture;
        std::shared_ptr<Material> material;
    };
    void DriveRootRect();
    void SyncCamera();
    void Collect(GameObject* go);
    void Emit(Graphic& g);
    const std::shared_ptr<Material>& RunMaterial(const std::shared_ptr<Material>& base,
                                                 const std::shared_ptr<Texture>& texture);
    Graphic* HitIn(GameObject* go, glm::vec2 canvasPoint) const;

    Ref<Camera> camera_;  // its own; a Ref, since the object destroys its components last first
    unsigned serial_ = 0;
    Mesh mesh_{"Canvas"};
    UiMesh scratch_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<Mesh::SubMesh> subMeshes_;
    std::vector<std::shared_ptr<Material>> runMaterials_;
    std::vector<Run> runCache_;
    const Material* currentBase_ = nullptr;
    const Texture* currentTexture_ = nullptr;
};

// Makes the canvas on its object (and the canvases below it) answer pointer raycasts.
class GraphicRaycaster : public Component {
protected:
    void OnEnable() override;
};

}  // namespace engine
