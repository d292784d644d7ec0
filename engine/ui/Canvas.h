// A screen-space overlay canvas: scales the reference resolution to the screen, batches the graphics
// below it in hierarchy order (later siblings on top) into one dynamic mesh, a sub-mesh for each run
// of one material, texture and stencil use, and draws after every world camera through a camera of
// its own. Canvases draw by sorting order, higher on top; a nested canvas joins its parent's batch
// unless it overrides sorting.
//
// Cameras: every canvas that draws itself keeps its own camera (so canvases order by camera depth,
// and a canvas removed takes its camera along), and those cameras draw only their canvas. UiCamera()
// is the one camera the game sees the interface through: its projection is canvas space (reference
// pixels, origin bottom-left, on the plane z = 0 of a root canvas at the world origin), so its
// screen and world conversions are the interface's; it draws nothing itself, but its clear flags are
// the interface pass's clear (it draws just before every canvas: depth only by default, which also
// resets the stencil the masks use).
//
// World renderers (a MeshRenderer, a ParticleRenderer) on the interface layer below a canvas are
// drawn by that canvas's camera, in canvas units: by sorting layer and sorting order against the
// canvas's own, one of equal or higher order over the whole batch, lower beneath it, and among
// themselves in hierarchy order. Their model matrix maps their local space into canvas space, so
// a z offset moves them towards (negative) or away from the camera within 10000 units.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/PointerEvents.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/RenderState.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;
class Mask;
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
    // Expand: the whole reference resolution always fits, and the canvas grows beyond it along the
    // screen's longer side (a taller phone gets more height, a tablet more width), so anchors spread
    // the layout to the edges. MatchWidthOrHeight: scaled by matchWidthOrHeight alone.
    enum class ScaleMode { Expand, MatchWidthOrHeight };
    ScaleMode scaleMode = ScaleMode::Expand;
    float matchWidthOrHeight = 0.f;  // MatchWidthOrHeight: 0 by width, 1 by height, between blended

    // No enabled canvas above it: it takes the whole screen.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // Root, or overriding sorting: it draws (and is hit) as a canvas of its own.
    bool DrawsItself() const;
    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The root canvas's size in canvas units: the screen's column (engine/render/Screen.h) divided by
    // the scale factor. A root canvas covers the column, not the whole of a landscape screen.
    glm::vec2 CanvasSize() const;
    // A screen point (reference pixels over the whole screen, bottom-left origin) in canvas units, and
    // back.
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvasPoint) const;
    // Local space of t (under this canvas's root) to canvas space.
    glm::mat4 CanvasMatrix(const Transform& t) const;

    // The top-most raycast-target graphic under a point of this canvas, or null.
    Graphic* RaycastCanvasPoint(glm::vec2 canvasPoint) const;
    // Across every canvas with a raycaster: the highest sorting order first, then the last drawn.
    static PointerEvents::Hit Raycast(glm::vec2 screenPoint);
    // Brings the batch up to date now (the renderer does it for each frame it draws): the hierarchy
    // below is walked and compared with the last build, and the batch is built again only when a
    // graphic, its place, its masks or the order changed; only changed graphics build geometry.
    void Rebuild();
    // How many times the batch was built again (tests and benchmarks read it).
    unsigned BatchBuilds() const { return batchBuilds_; }
    // How many times the hierarchy below was walked (tests and benchmarks read it). A canvas walks only
    // when its hierarchy changed shape (GameObject::HierarchyStamp) or when a value the last walk read
    // did: a transform's place or rect, a graphic's colour, geometry values, material or texture.
    unsigned Walks() const { return walks_; }
    const Mesh& BatchMesh() const { return mesh_; }
    // Where the batch changed since last taken, in canvas space (x0, y0, x1, y1): each graphic drawn
    // differently, at its old and its new place. Appended to out; true when too many changed to
    // list (take the whole canvas).
    bool TakeChangedRects(std::vector<glm::vec4>& out);
    void DropChangedRects();
    // Canvas space placed in front of camera (the batch's model matrix for its own camera).
    glm::mat4 CameraPlacement(const Camera& camera) const;
    // Order among canvases with equal sorting order: the one made later draws on top.
    unsigned Serial() const { return serial_; }

    Bounds WorldBounds() const override;
    const Mesh* PrepareForCamera(const Camera& camera, glm::mat4& model) override;
    // For its own camera: the batch and the world renderers below it, in drawing order.
    void GatherForOwnedCamera(const Camera& camera, std::vector<OwnedDraw>& out) override;

    // The interface's camera, made on first use (again after the world was cleared); see the top.
    static Camera* UiCamera();

    // Where a point of the interface as laid out on the 720 x 1280 reference screen is now: the
    // graphic a tap there would hit on the reference screen (across every canvas with a raycaster,
    // as Raycast orders them) is found, and the same point of that graphic, wherever the layout put
    // it on this screen, is returned. Nothing when no graphic is there (the tap is for the world
    // behind the interface). A script written on the reference screen presses the same buttons on
    // any screen this way.
    static std::optional<glm::vec2> ReferenceToScreenPoint(glm::vec2 reference);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // What a run asks of the stencil beyond its material: none (comp Disabled), a mask's shape
    // going in or out, or a graphic inside masks.
    struct StencilUse {
        int ref = 0;
        CompareFunction comp = CompareFunction::Disabled;
        StencilOp op = StencilOp::Keep;
        int colorMask = 15;
        bool shape = false;  // a mask's shape: clear texels are left out
        bool operator==(const StencilUse&) const = default;
    };
    struct Run {
        std::weak_ptr<Material> base;  // weak: a freed material's address may come back as another
        std::weak_ptr<Texture> texture;
        StencilUse stencil;
        std::shared_ptr<Material> material;
    };
    struct WorldEntry {
        RenderComponent* renderer;
        int walk;  // hierarchy order
    };
    struct DrawEntry {
        int layer, order, tie, walk;
        RenderComponent* renderer;  // null: the batch
    };
    // A transform world renderers hang below through plain transforms only, with what maps the world
    // onto this camera's placement of canvas space there.
    struct Anchor {
        const Transform* transform;
        glm::mat4 placedFromWorld;
        float det;  // of the anchor's local-to-world matrix
    };
    // One graphic of the batch as the walk found it; the batch is built again when any differs.
    struct BatchEntry {
        Graphic* graphic = nullptr;
        std::uint64_t version = 0;  // the graphic's geometry version
        glm::mat4 matrix{1.f};      // local space to canvas space
        StencilUse stencil;
        bool clipped = false;
        UiRect clip;
        int repeats = -1;  // a mask's shape going out: the entry whose triangles it draws again
        // Set while building, not compared.
        const UiMesh* mesh = nullptr;
        std::uint32_t first = 0, count = 0;  // what it added to the indices
        glm::vec2 lo{0.f}, hi{0.f};           // what it covers in canvas space, when count > 0
        bool SameAs(const BatchEntry& o) const;
    };
    // One graphic the last walk batched, with what it drew with.
    struct WatchedGraphic {
        Graphic* graphic;
        std::weak_ptr<Material> material;
        std::weak_ptr<Texture> texture;
    };
    // One transform the last walk passed through (rect: the same as a rectangle, or null).
    struct WatchedTransform {
        const Transform* transform;
        const RectTransform* rect;
    };
    // The scene root above the canvas and the canvas that draws it, found again only when the
    // hierarchy changed shape.
    void RefreshPlacement() const;
    // True when nothing the last walk read has changed since: the walk (and the layout) can be skipped.
    bool UnchangedSinceWalk();
    // Writes the values the walk read that no hierarchy stamp covers; false when a graphic cannot tell.
    bool WriteWatchKey(GeometryKey& key) const;
    void RememberWalk();
    void ApplyLayout();
    void DriveRootRect();
    void SyncCamera();
    // The top graphic with a raycaster under a point of the screen, laid out as it is now, or as on
    // the reference screen while ReferenceLayout is set.
    static Graphic* RaycastGraphic(glm::vec2 screenPoint);
    static inline bool referenceLayout_ = false;
    // Walks go and below: records the batch's entries (noting any change) and the world renderers.
    // matrix and rect: go's own, laid out in canvas space (rect null when go has no rectangle).
    void Collect(GameObject* go, const glm::mat4& matrix, const UiRect* rect);
    void Record(Graphic& g, const glm::mat4& matrix, const UiRect& rect, const StencilUse& stencil,
                int repeats = -1);
    void BuildBatch();
    // Appends the entry's geometry, setting what it added (nothing when clipped away or empty).
    void Emit(BatchEntry& e);
    void BeginRun(const std::shared_ptr<Material>& base, const std::shared_ptr<Texture>& texture,
                  const StencilUse& stencil);
    const std::shared_ptr<Material>& RunMaterial(const std::shared_ptr<Material>& base,
                                                 const std::shared_ptr<Texture>& texture,
                                                 const StencilUse& stencil);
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
    StencilUse currentStencil_;
    int maskDepth_ = 0;  // stencil masks around the graphics being collected
    int walk_ = 0;
    float walkScale_ = 1.f;  // the scale factor, once per walk
    std::vector<BatchEntry> entries_;
    std::vector<BatchEntry> builtEntries_;  // as the batch was last built
    std::vector<glm::vec4> changedRects_;
    bool changedAll_ = false;
    void NoteChanged(const BatchEntry& e);
    std::size_t entryCount_ = 0;  // entries recorded by the walk under way
    bool entriesChanged_ = false;
    bool built_ = false;
    unsigned batchBuilds_ = 0;
    std::vector<WorldEntry> worldRenderers_;
    std::vector<DrawEntry> drawOrder_;
    std::vector<Anchor> anchors_;

    mutable std::uint64_t placedStamp_ = 0, placedTopStamp_ = 0;
    mutable const GameObject* placedTop_ = nullptr;
    mutable Canvas* root_ = nullptr;
    mutable bool placed_ = false;
    std::vector<WatchedTransform> watchedTransforms_;
    std::vector<WatchedGraphic> watchedGraphics_;
    std::vector<const Mask*> watchedMasks_;
    std::vector<const Canvas*> watchedCanvases_;  // canvases below, joined or drawing themselves
    GeometryKey watchKey_, watchScratch_;
    std::uint64_t walkedStamp_ = 0, walkedTopStamp_ = 0;
    const GameObject* walkedTop_ = nullptr;
    bool watchValid_ = false;  // false: the next Rebuild walks
    bool layoutPending_ = true;  // a change was seen and the layout not yet applied
    unsigned walks_ = 0;
};

// Makes the canvas on its object (and the canvases below it) answer pointer raycasts.
class GraphicRaycaster : public Component {
protected:
    void OnEnable() override;
};

}  // namespace engine
