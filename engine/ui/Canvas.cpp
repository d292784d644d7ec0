// Canvas scaling, the per-canvas batch with its stencil masks, its own overlay camera and the world
// renderers it draws, the shared interface camera, and raycasts across canvases.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {
unsigned& NextSerial() {
    static unsigned next = 1;
    return next;
}
// Canvas cameras draw after every world camera; ties keep the order the canvases were made in.
constexpr float kCanvasCameraDepth = 100000.f;
// The interface camera clears before any canvas draws, whatever their sorting orders.
constexpr float kUiCameraDepth = kCanvasCameraDepth - 60000.f;
// Canvas space sits this far in front of its camera, so world renderers under a canvas keep room for
// their depth and z offsets on either side.
constexpr float kPlaneDistance = 10000.f;

const int kStencilId = Shader::PropertyToID("_Stencil");
const int kStencilCompId = Shader::PropertyToID("_StencilComp");
const int kStencilOpId = Shader::PropertyToID("_StencilOp");
const int kPassOpId = Shader::PropertyToID("_PassOp");
const int kColorMaskId = Shader::PropertyToID("_ColorMask");
const int kClipClearTexelsId = Shader::PropertyToID("_ClipClearTexels");

// The interface camera's owner: it gathers nothing, so that camera only clears.
class UiCameraPass : public RenderComponent {
public:
    Bounds WorldBounds() const override { return {transform()->Position(), glm::vec3(0.f)}; }
    const Mesh* PrepareForCamera(const Camera&, glm::mat4&) override { return nullptr; }
};

Ref<Camera>& UiCameraRef() {
    static Ref<Camera> camera;
    return camera;
}

// Canvas space of the given size seen whole: centred above the origin, looking along +z.
void PlaceUiCamera(Camera& camera, glm::vec2 size) {
    camera.orthographicSize = size.y * 0.5f;
    camera.transform()->SetPosition(glm::vec3(size * 0.5f, -kPlaneDistance));
}

// The enabled stencil mask on go, or null.
const Mask* StencilMaskOn(const GameObject* go) {
    auto* m = go->GetComponent<Mask>();
    return m && m->IsMasking() ? m : nullptr;
}

// The clip of the masks above the graphics being collected; batching is never re-entered, so one
// value for the whole walk is enough.
struct Clip {
    bool active = false;
    UiRect rect;
};
Clip currentClip;

// The enabled mask on go, or null.
const RectMask* MaskOn(const GameObject* go) {
    auto* m = go->GetComponent<RectMask>();
    return m && m->Enabled() && !m->IsDestroyRequested() ? m : nullptr;
}

// The point of g's local plane under a canvas point; false when g is seen edge-on.
bool LocalPoint(const Canvas& canvas, const Graphic& g, glm::vec2 canvasPoint, glm::vec2& local) {
    const glm::mat4 inv = glm::inverse(canvas.CanvasMatrix(*g.transform()));
    const glm::vec3 o = glm::vec3(inv * glm::vec4(canvasPoint, 0, 1));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(0, 0, 1, 0));
    if (std::abs(d.z) < 1e-6f) return false;
    const glm::vec3 hit = o - d * (o.z / d.z);
    local = {hit.x, hit.y};
    return true;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
    const glm::vec2 lo = glm::max(a.min, b.min);
    return {lo, glm::max(lo, glm::min(a.Max(), b.Max())) - lo};
}

UiVertex Mix(const UiVertex& a, const UiVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            Color::Lerp(a.color, b.color, t)};
}

// Cuts canvas-space triangles to the rect (one edge at a time), so a graphic half out of a scroll
// view shows only its inside half, texture and colour interpolated along the cut.
void ClipToRect(UiMesh& mesh, const UiRect& rect, UiMesh& out) {
    out.Clear();
    static std::vector<UiVertex> poly, next;  // kept: clipping a steady list allocates nothing
    const glm::vec2 lo = rect.min, hi = rect.Max();
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        poly.assign({mesh.vertices[mesh.indices[t]], mesh.vertices[mesh.indices[t + 1]],
                     mesh.vertices[mesh.indices[t + 2]]});
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            const int axis = edge / 2;
            const bool keepAbove = edge % 2 == 0;
            const float limit = keepAbove ? lo[axis] : hi[axis];
            auto inside = [&](const UiVertex& v) {
                return keepAbove ? v.position[axis] >= limit : v.position[axis] <= limit;
            };
            next.clear();
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const UiVertex& a = poly[i];
                const UiVertex& b = poly[(i + 1) % poly.size()];
                if (inside(a)) next.push_back(a);
                if (inside(a) != inside(b))
                    next.push_back(
                        Mix(a, b, (limit - a.position[axis]) / (b.position[axis] - a.position[axis])));
            }
            poly.swap(next);
        }
        if (poly.size() < 3) continue;
        const auto first = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
        for (std::uint32_t i = 1; i + 1 < poly.size(); ++i)
            out.indices.insert(out.indices.end(), {first, first + i, first + i + 1});
    }
}
}  // namespace

Canvas::Canvas() {
    serial_ = NextSerial()++;
    positions_.reserve(256);
    uvs_.reserve(256);
    colors_.reserve(256);
    indices_.reserve(384);
}

Canvas::~Canvas() = default;

void Canvas::Awake() {
    gameObject()->SetLayer(kUiLayer);
    Camera* camera = gameObject()->AddComponent<Camera>();
    camera_ = camera;
    camera->orthographic = true;
    camera->clearFlags = CameraClearFlags::Nothing;
    camera->cullingMask = 1u << kUiLayer;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 2.f * kPlaneDistance;
    camera->SetOwner(this);
    SyncCamera();
}

void Canvas::OnEnable() {
    watchValid_ = false;
    layoutPending_ = true;
    SyncCamera();
}

void Canvas::OnDisable() {
    if (Camera* camera = camera_.Get()) camera->SetEnabled(false);
}

void Canvas::OnDestroy() {
    // The camera is the canvas's own: a canvas removed from an object leaves no camera behind.
    if (Camera* camera = camera_.Get(); camera && !camera->IsDestroyRequested()) Object::Destroy(camera);
    camera_ = nullptr;
}

void Canvas::LateUpdate() {
    SyncCamera();
    if (!DrawsItself()) return;
    if (IsRootCanvas()) DriveRootRect();
    // World positions of interface objects read right for game code (flights to a button, say); a
    // tree that did not change is laid out already.
    if (layoutPending_ || !UnchangedSinceWalk()) {
        ApplyLayout();
        layoutPending_ = false;
    }
}

namespace {
// rt's rect from its parent's (null when the parent has none), as RectTransform::Rect lays it out.
UiRect RectIn(const RectTransform& rt, const UiRect* parent) {
    const glm::vec2 parentSize = parent ? parent->size : glm::vec2(0.f);
    const glm::vec2 size = parentSize * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    return {-rt.pivot * size, size};
}

// RectTransform::ApplyLayoutInChildren with each parent's rect handed down, so that no rectangle
// climbs to the root for its parent's size.
void ApplyLayoutBelow(Transform& t, const UiRect* rect) {
    for (Transform* child : t.Children()) {
        auto* rt = child->AsRect();
        if (!rt) continue;
        const UiRect p = rect ? *rect : UiRect{};
        const glm::vec2 at =
            p.min + p.size * (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot) + rt->anchoredPosition;
        if (glm::vec2(rt->LocalPosition()) != at) rt->SetLocalPosition({at, rt->LocalPosition().z});
        const UiRect own = RectIn(*rt, rect);
        ApplyLayoutBelow(*rt, &own);
    }
}
}  // namespace

void Canvas::ApplyLayout() {
    RectTransform* rt = transform()->AsRect();
    if (!rt) return;
    rt->ApplyLayout();
    const UiRect rect = rt->Rect();
    ApplyLayoutBelow(*rt, &rect);
}

void Canvas::SyncCamera() {
    Camera* camera = camera_.Get();
    if (!camera) return;
    const bool own = DrawsItself() && IsActiveAndEnabled();
    if (camera->Enabled() != own) camera->SetEnabled(own);
    camera->depth = kCanvasCameraDepth + static_cast<float>(sortingOrder);
    // The renderer reads the projection before it asks for the mesh: set here, not while drawing. Read
    // every frame, so a window resized takes its new shape on the next one.
    camera->rect = Screen::ColumnRect();
    camera->orthographicSize = CanvasSize().y * 0.5f;
    if (Camera* ui = UiCameraRef().Get(); ui && own && IsRootCanvas()) {
        ui->rect = camera->rect;
        PlaceUiCamera(*ui, CanvasSize());
    }
}

Camera* Canvas::UiCamera() {
    if (Camera* camera = UiCameraRef().Get(); camera && !camera->IsDestroyRequested()) return camera;
    GameObject* go = GameObject::Create("UI Camera");
    go->SetLayer(kUiLayer);
    auto* camera = go->AddComponent<Camera>();
    camera->orthographic = true;
    camera->clearFlags = CameraClearFlags::DepthOnly;
    camera->cullingMask = 1u << kUiLayer;
    camera->depth = kUiCameraDepth;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 2.f * kPlaneDistance;
    camera->SetOwner(go->AddComponent<UiCameraPass>());
    // The reference canvas, expanded to the column, until a root canvas says otherwise.
    camera->rect = Screen::ColumnRect();
    const glm::vec2 column =
        glm::max(glm::vec2(Renderer::ScreenSize()) * glm::vec2(camera->rect.z, camera->rect.w), glm::vec2(1.f));
    const glm::vec2 ref(kReferenceScreenWidth, kReferenceScreenHeight);
    PlaceUiCamera(*camera, column / std::min(column.x / ref.x, column.y / ref.y));
    UiCameraRef() = camera;
    return camera;
}

namespace {
const GameObject* SceneRoot(const GameObject* go) {
    while (const GameObject* p = go->Parent()) go = p;
    return go;
}
}  // namespace

void Canvas::RefreshPlacement() const {
    const GameObject* top = SceneRoot(gameObject());
    if (placed_ && placedTop_ == top && placedStamp_ == gameObject()->HierarchyStamp() &&
        placedTopStamp_ == top->HierarchyStamp())
        return;
    Canvas* root = const_cast<Canvas*>(this);
    for (GameObject* go = gameObject()->Parent(); go; go = go->Parent())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) root = c;
    root_ = root;
    placedTop_ = top;
    placedStamp_ = gameObject()->HierarchyStamp();
    placedTopStamp_ = top->HierarchyStamp();
    placed_ = true;
}

bool Canvas::IsRootCanvas() const {
    RefreshPlacement();
    return root_ == this;
}

Canvas* Canvas::RootCanvas() {
    RefreshPlacement();
    return root_;
}

bool Canvas::DrawsItself() const {
    return overrideSorting || IsRootCanvas();
}

namespace {
// The real pixels of the screen's column.
glm::vec2 ColumnPixels() {
    const glm::vec4 column = Screen::ColumnRect();
    return glm::vec2(Renderer::ScreenSize()) * glm::vec2(column.z, column.w);
}
}  // namespace

float Canvas::ScaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    const glm::vec2 ref = glm::max(root->referenceResolution, glm::vec2(1.f));
    // While a reference tap is resolved, the layout is the reference screen's own.
    if (referenceLayout_) return 1.f;
    const glm::vec2 screen = ColumnPixels();
    if (screen.x <= 0 || screen.y <= 0) return 1.f;
    const float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    if (root->scaleMode == ScaleMode::Expand) return std::exp2(std::min(logW, logH));
    // Blended in log space, so half way between a 2x and a 0.5x ratio is 1x.
    const float t = std::clamp(root->matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * t);
}

glm::vec2 Canvas::CanvasSize() const {
    if (referenceLayout_) return glm::max(const_cast<Canvas*>(this)->RootCanvas()->referenceResolution, glm::vec2(1.f));
    return ColumnPixels() / ScaleFactor();
}

glm::vec2 Canvas::ScreenToCanvasPoint(glm::vec2 screen) const {
    if (referenceLayout_) return screen;
    const glm::vec4 column = Screen::ColumnRect();
    const glm::vec2 full = screen / glm::vec2(Input::ReferenceWidth, Input::ReferenceHeight);
    return (full - glm::vec2(column.x, column.y)) / glm::vec2(column.z, column.w) * CanvasSize();
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec2 canvasPoint) const {
    if (referenceLayout_) return canvasPoint;
    const glm::vec4 column = Screen::ColumnRect();
    const glm::vec2 full = glm::vec2(column.x, column.y) + canvasPoint / CanvasSize() * glm::vec2(column.z, column.w);
    return full * glm::vec2(Input::ReferenceWidth, Input::ReferenceHeight);
}

void Canvas::DriveRootRect() {
    RectTransform* rt = transform()->AsRect();
    if (!rt) return;
    // A root canvas's rect is the screen, whatever anchors it was given: canvas space runs from its
    // bottom-left corner.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = CanvasSize();
}

glm::mat4 Canvas::CanvasMatrix(const Transform& t) const {
    const Transform* root = const_cast<Canvas*>(this)->RootCanvas()->transform();
    if (&t == root) return glm::mat4(1.f);
    if (const RectTransform* rt = t.AsRect()) return rt->LocalToAncestorMatrix(root);
    glm::mat4 m = t.LocalMatrix();
    for (const Transform* p = t.Parent(); p && p != root; p = p->Parent()) {
        const RectTransform* prt = p->AsRect();
        m = (prt ? prt->LayoutLocalMatrix() : p->LocalMatrix()) * m;
    }
    return m;
}

const std::shared_ptr<Material>& Canvas::RunMaterial(const std::shared_ptr<Material>& base,
                                                     const std::shared_ptr<Texture>& texture,
                                                     const StencilUse& stencil) {
    for (const Run& r : runCache_)
        if (r.stencil == stencil && !r.base.owner_before(base) && !base.owner_before(r.base) &&
            !r.texture.owner_before(texture) && !texture.owner_before(r.texture) && !r.base.expired())
            return r.material;
    // Runs of materials or textures gone are of no further use; nor one whose texture only its own
    // material still holds (a released font atlas): no graphic can hand that texture in again.
    std::erase_if(runCache_, [](const Run& r) { return r.base.expired() || r.texture.use_count() <= 1; });
    auto m = std::make_shared<Material>(*base);
    m->SetMainTexture(texture);
    if (stencil.comp != CompareFunction::Disabled) {
        m->SetInt(kStencilId, stencil.ref);
        m->SetInt(kStencilCompId, static_cast<int>(stencil.comp));
        m->SetInt(kStencilOpId, static_cast<int>(stencil.op));
        if (m->HasProperty(kPassOpId)) m->SetInt(kPassOpId, static_cast<int>(stencil.op));
    }
    if (stencil.colorMask != 15) m->SetInt(kColorMaskId, stencil.colorMask);
    if (stencil.shape) m->SetFloat(kClipClearTexelsId, 1.f);
    runCache_.push_back({base, texture, stencil, std::move(m)});
    return runCache_.back().material;
}

void Canvas::BeginRun(const std::shared_ptr<Material>& base, const std::shared_ptr<Texture>& texture,
                      const StencilUse& stencil) {
    if (!subMeshes_.empty() && base.get() == currentBase_ && texture.get() == currentTexture_ &&
        stencil == currentStencil_)
        return;
    subMeshes_.push_back({static_cast<std::uint32_t>(indices_.size()), 0});
    runMaterials_.push_back(RunMaterial(base, texture, stencil));
    currentBase_ = base.get();
    currentTexture_ = texture.get();
    currentStencil_ = stencil;
}

bool Canvas::BatchEntry::SameAs(const BatchEntry& o) const {
    return graphic == o.graphic && version == o.version && matrix == o.matrix && stencil == o.stencil &&
           clipped == o.clipped && repeats == o.repeats &&
           (!clipped || (clip.min == o.clip.min && clip.size == o.clip.size));
}

void Canvas::Record(Graphic& g, const glm::mat4& matrix, const UiRect& rect, const StencilUse& stencil,
                    int repeats) {
    BatchEntry e;
    e.graphic = &g;
    e.matrix = matrix;
    e.stencil = stencil;
    e.clipped = currentClip.active;
    if (e.clipped) e.clip = currentClip.rect;
    e.repeats = repeats;
    if (repeats >= 0) {
        e.mesh = entries_[static_cast<std::size_t>(repeats)].mesh;
    } else {
        // Screen pixels per local unit, for text that must rasterise at the size it shows.
        const float localScale =
            std::max(glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])));
        e.mesh = &g.CachedMesh(walkScale_ * localScale, rect);
    }
    e.version = g.GeometryVersion();
    if (repeats < 0) watchedGraphics_.push_back({&g, g.MaterialForRendering(), g.MainTexture()});
    if (entryCount_ < entries_.size()) {
        BatchEntry& old = entries_[entryCount_];
        if (!old.SameAs(e)) entriesChanged_ = true;
        old = e;
    } else {
        entriesChanged_ = true;
        entries_.push_back(e);
    }
    ++entryCount_;
}

void Canvas::Emit(BatchEntry& e) {
    e.first = e.count = 0;
    Graphic& g = *e.graphic;
    if (e.repeats >= 0) {
        // A mask's shape going out: the same triangles again, no second build of the shape.
        const BatchEntry& in = entries_[static_cast<std::size_t>(e.repeats)];
        if (in.count == 0) return;
        BeginRun(g.MaterialForRendering(), g.MainTexture(), e.stencil);
        e.first = static_cast<std::uint32_t>(indices_.size());
        for (std::uint32_t i = 0; i < in.count; ++i) indices_.push_back(indices_[in.first + i]);
        e.count = in.count;
        e.lo = in.lo;
        e.hi = in.hi;
        subMeshes_.back().count += in.count;
        return;
    }
    if (e.mesh->indices.empty()) return;
    scratch_.vertices.assign(e.mesh->vertices.begin(), e.mesh->vertices.end());
    scratch_.indices.assign(e.mesh->indices.begin(), e.mesh->indices.end());
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (UiVertex& v : scratch_.vertices) {
        const glm::vec4 p = e.matrix * glm::vec4(v.position, 1.f);
        v.position = {p.x, p.y, 0.f};  // an overlay ignores depth
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    if (e.clipped) {
        const glm::vec2 clo = e.clip.min, chi = e.clip.Max();
        if (hi.x <= clo.x || hi.y <= clo.y || lo.x >= chi.x || lo.y >= chi.y) return;  // outside
        if (lo.x < clo.x || lo.y < clo.y || hi.x > chi.x || hi.y > chi.y) {
            static UiMesh clipped;
            ClipToRect(scratch_, e.clip, clipped);
            std::swap(scratch_, clipped);
            if (scratch_.indices.empty()) return;
        }
    }

    BeginRun(g.MaterialForRendering(), g.MainTexture(), e.stencil);
    e.first = static_cast<std::uint32_t>(indices_.size());
    e.lo = lo;
    e.hi = hi;
    if (e.clipped) {
        e.lo = glm::max(lo, e.clip.min);
        e.hi = glm::min(hi, e.clip.Max());
    }
    const auto base = static_cast<std::uint32_t>(positions_.size());
    for (const UiVertex& v : scratch_.vertices) {
        positions_.push_back(v.position);
        uvs_.push_back(v.uv);
        colors_.push_back(v.color);
    }
    for (std::uint32_t i : scratch_.indices) indices_.push_back(base + i);
    e.count = static_cast<std::uint32_t>(scratch_.indices.size());
    subMeshes_.back().count += e.count;
}

namespace {
// rt's laid-out local matrix from its parent's rect, as RectTransform::LayoutLocalMatrix makes it;
// handed down the walk, so no transform climbs to the root for its place.
glm::mat4 LayoutMatrixIn(const RectTransform& rt, const UiRect* parent) {
    const UiRect p = parent ? *parent : UiRect{};
    const glm::vec2 ref = p.min + p.size * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
    const glm::vec2 at = ref + rt.anchoredPosition;
    return glm::translate(glm::mat4(1.f), glm::vec3(at, rt.LocalPosition().z)) *
           glm::mat4_cast(rt.LocalRotation()) * glm::scale(glm::mat4(1.f), rt.LocalScale());
}
}  // namespace

void Canvas::Collect(GameObject* go, const glm::mat4& matrix, const UiRect* rect) {
    if (!go->ActiveSelf()) return;
    if (go != gameObject())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled()) {
            watchedCanvases_.push_back(c);
            if (c->overrideSorting) return;
        }
    const Clip outer = currentClip;
    if (const RectMask* mask = MaskOn(go)) {
        UiRect r;
        if (mask->ClipRectIn(*this, r)) {
            currentClip = {true, outer.active ? Intersect(r, outer.rect) : r};  // nested: the overlap
        }
    }
    const UiRect ownRect = rect ? *rect : UiRect{};
    // A stencil mask draws its shape into the stencil first (one step deeper than where it sits),
    // and takes it back out after its last child.
    const Mask* mask = StencilMaskOn(go);
    if (mask) watchedMasks_.push_back(mask);
    Graphic* shape = mask ? mask->MaskGraphic() : nullptr;
    int shapeEntry = -1;
    if (shape) {
        shapeEntry = static_cast<int>(entryCount_);
        Record(*shape, matrix, ownRect,
               {maskDepth_, CompareFunction::Equal, StencilOp::IncrementSaturate,
                mask->showMaskGraphic ? 15 : 0, true});
        ++maskDepth_;
        ++walk_;
    }
    // Inside masks, a graphic draws where the stencil holds their count, unless its own material
    // asks for a test of its own.
    const StencilUse inside = maskDepth_ > 0 ? StencilUse{maskDepth_, CompareFunction::Equal} : StencilUse{};
    for (const auto& c : go->Components()) {
        Component* comp = c.get();
        if (comp == shape || !comp->Enabled() || comp->IsDestroyRequested()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            Record(*g, matrix, ownRect,
                   g->MaterialForRendering()->HasProperty(kStencilCompId) ? StencilUse{} : inside);
            ++walk_;
        } else if (auto* r = dynamic_cast<RenderComponent*>(comp); r && !dynamic_cast<Canvas*>(r)) {
            worldRenderers_.push_back({r, walk_++});
        }
    }
    for (Transform* child : go->transform()->Children()) {
        auto* rt = child->AsRect();
        const std::size_t entriesBefore = entryCount_;
        watchedTransforms_.push_back({child, rt});
        if (rt) {
            const UiRect childRect = RectIn(*rt, rect);
            Collect(child->gameObject(), matrix * LayoutMatrixIn(*rt, rect), &childRect);
        } else {
            Collect(child->gameObject(), matrix * child->LocalMatrix(), nullptr);
        }
        // A branch that batched nothing (a character's meshes, say) may move freely: the world
        // renderers in it are placed afresh every frame, and the batch does not depend on it.
        if (entryCount_ == entriesBefore) watchedTransforms_.pop_back();
    }
    if (shape) {
        --maskDepth_;
        Record(*shape, matrix, ownRect,
               {maskDepth_ + 1, CompareFunction::Equal, StencilOp::DecrementSaturate, 0, true}, shapeEntry);
    }
    currentClip = outer;
}

void Canvas::Rebuild() {
    if (IsRootCanvas()) DriveRootRect();
    if (UnchangedSinceWalk()) return;
    ++walks_;
    watchedTransforms_.clear();
    watchedGraphics_.clear();
    watchedMasks_.clear();
    watchedCanvases_.clear();
    // The canvas's own place, and for a nested canvas every transform above it: its matrix and the
    // masks it sits in are read from them.
    for (const Transform* t = transform(); t; t = t->Parent()) {
        watchedTransforms_.push_back({t, t->AsRect()});
        if (t == RootCanvas()->transform()) break;
    }
    maskDepth_ = 0;
    walk_ = 0;
    worldRenderers_.clear();
    entryCount_ = 0;
    entriesChanged_ = !built_;
    walkScale_ = ScaleFactor();
    currentClip = {};
    // A nested canvas drawing itself still sits inside the masks above it.
    for (GameObject* go = gameObject()->Parent(); go; go = go->Parent())
        if (const RectMask* mask = MaskOn(go)) {
            UiRect r;
            if (mask->ClipRectIn(*this, r))
                currentClip = {true, currentClip.active ? Intersect(r, currentClip.rect) : r};
        }
    if (gameObject()->ActiveInHierarchy()) {
        const Transform* t = transform();
        const RectTransform* rt = t->AsRect();
        const UiRect rect = rt ? rt->Rect() : UiRect{};
        Collect(gameObject(), CanvasMatrix(*t), rt ? &rect : nullptr);
    }
    currentClip = {};
    if (entryCount_ != entries_.size()) entriesChanged_ = true;
    entries_.resize(entryCount_);
    if (entriesChanged_) BuildBatch();
    RememberWalk();
}

namespace {
template <class T>
bool SameOwner(const std::weak_ptr<T>& a, const std::shared_ptr<T>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// A transform's own values, as the walk reads them.
struct TransformState {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale{1.f};
    glm::vec2 anchorMin{0.f}, anchorMax{0.f}, anchoredPosition{0.f}, sizeDelta{0.f}, pivot{0.f};
};
static_assert(sizeof(TransformState) == 20 * sizeof(float), "no padding: compared as bytes");
}  // namespace

bool Canvas::WriteWatchKey(GeometryKey& key) const {
    const Canvas* root = root_ ? root_ : this;
    key.Add(Renderer::ScreenSize());
    key.Add(root->referenceResolution);
    key.Add(root->matchWidthOrHeight);
    for (const WatchedTransform& w : watchedTransforms_) {
        TransformState t;
        t.position = w.transform->LocalPosition();
        t.rotation = w.transform->LocalRotation();
        t.scale = w.transform->LocalScale();
        if (const RectTransform* rt = w.rect) {
            t.anchorMin = rt->anchorMin;
            t.anchorMax = rt->anchorMax;
            t.anchoredPosition = rt->anchoredPosition;
            t.sizeDelta = rt->sizeDelta;
            t.pivot = rt->pivot;
        }
        key.Add(t);
    }
    for (const Canvas* c : watchedCanvases_) key.Add(c->overrideSorting);
    for (const Mask* m : watchedMasks_) key.Add(m->showMaskGraphic);
    for (const WatchedGraphic& w : watchedGraphics_) {
        if (!w.graphic->WriteStateKey(key)) return false;
        if (!SameOwner(w.material, w.graphic->MaterialForRendering()) || !SameOwner(w.texture, w.graphic->MainTexture()))
            return false;
    }
    return true;
}

void Canvas::RememberWalk() {
    RefreshPlacement();
    watchKey_.Clear();
    watchValid_ = WriteWatchKey(watchKey_);
    walkedTop_ = SceneRoot(gameObject());
    walkedStamp_ = gameObject()->HierarchyStamp();
    walkedTopStamp_ = walkedTop_->HierarchyStamp();
}

bool Canvas::UnchangedSinceWalk() {
    if (!watchValid_) return false;
    // Stamps first: while they hold, every object and component the lists point at is still there.
    const GameObject* top = SceneRoot(gameObject());
    if (top != walkedTop_ || top->HierarchyStamp() != walkedTopStamp_ ||
        gameObject()->HierarchyStamp() != walkedStamp_)
        return false;
    watchScratch_.Clear();
    return WriteWatchKey(watchScratch_) && watchScratch_ == watchKey_;
}

void Canvas::BuildBatch() {
    ++batchBuilds_;
    built_ = true;
    positions_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    subMeshes_.clear();
    runMaterials_.clear();
    currentBase_ = nullptr;
    currentTexture_ = nullptr;
    currentStencil_ = {};
    for (BatchEntry& e : entries_) Emit(e);
    // What draws differently: entries are matched in order, stepping over one graphic put in or
    // taken out, so that the rest of the list does not count as changed. An entry drawn the same as
    // its match draws the same pixels (anything changed under or over it is listed itself).
    const auto same = [](const BatchEntry& a, const BatchEntry& b) {
        return a.SameAs(b) && (a.count > 0) == (b.count > 0) && (a.count == 0 || (a.lo == b.lo && a.hi == b.hi));
    };
    std::size_t i = 0, j = 0;
    const std::size_t was = builtEntries_.size(), now = entries_.size();
    while (i < was || j < now) {
        if (i < was && j < now && same(builtEntries_[i], entries_[j])) {
            ++i, ++j;
        } else if (i < was && j + 1 < now && same(builtEntries_[i], entries_[j + 1])) {
            NoteChanged(entries_[j++]);  // put in
        } else if (j < now && i + 1 < was && same(builtEntries_[i + 1], entries_[j])) {
            NoteChanged(builtEntries_[i++]);  // taken out
        } else {
            if (i < was) NoteChanged(builtEntries_[i++]);
            if (j < now) NoteChanged(entries_[j++]);
        }
    }
    builtEntries_.assign(entries_.begin(), entries_.end());
    mesh_.Clear();
    mesh_.SetVertices(positions_);
    mesh_.SetUVs(uvs_);
    mesh_.SetColors(colors_);
    mesh_.SetIndices(indices_);
    mesh_.SetSubMeshes(subMeshes_);
    // Materials change only when the runs do; a steady interface hands the same list every frame.
    const auto& current = SharedMaterials();
    if (current != runMaterials_) AssignSharedMaterials(runMaterials_);
}

void Canvas::NoteChanged(const BatchEntry& e) {
    if (e.count == 0 || changedAll_) return;
    if (changedRects_.size() >= 48) {
        changedAll_ = true;
        changedRects_.clear();
        return;
    }
    changedRects_.emplace_back(e.lo.x, e.lo.y, e.hi.x, e.hi.y);
}

bool Canvas::TakeChangedRects(std::vector<glm::vec4>& out) {
    out.insert(out.end(), changedRects_.begin(), changedRects_.end());
    const bool all = changedAll_;
    DropChangedRects();
    return all;
}

void Canvas::DropChangedRects() {
    changedRects_.clear();
    changedAll_ = false;
}

Bounds Canvas::WorldBounds() const {
    const glm::vec2 size = CanvasSize();
    return {glm::vec3(size * 0.5f, 0.f), glm::vec3(size * 0.5f, 0.f)};
}

const Mesh* Canvas::PrepareForCamera(const Camera& camera, glm::mat4& model) {
    if (&camera != camera_.Get() || !DrawsItself()) return nullptr;
    Rebuild();
    if (indices_.empty()) return nullptr;
    model = CameraPlacement(camera);
    return &mesh_;
}

glm::mat4 Canvas::CameraPlacement(const Camera& camera) const {
    // Canvas space (origin bottom-left) placed on a plane in front of the camera and centred.
    const Transform* t = camera.transform();
    const glm::vec2 size = CanvasSize();
    return glm::translate(glm::mat4(1.f), t->Position()) * glm::mat4_cast(t->Rotation()) *
           glm::translate(glm::mat4(1.f), glm::vec3(-size * 0.5f, kPlaneDistance));
}

void Canvas::GatherForOwnedCamera(const Camera& camera, std::vector<OwnedDraw>& out) {
    if (&camera != camera_.Get() || !DrawsItself()) return;
    Rebuild();
    drawOrder_.clear();
    if (!indices_.empty()) drawOrder_.push_back({SortingLayerValue(), sortingOrder, 0, 0, nullptr});
    for (const WorldEntry& w : worldRenderers_) {
        const int layer = w.renderer->gameObject()->Layer();
        if (layer < 0 || layer > 31 || !(camera.cullingMask & (1u << layer))) continue;
        // Equal order draws over the batch, as a nested canvas of that order would.
        drawOrder_.push_back(
            {w.renderer->SortingLayerValue(), w.renderer->sortingOrder, 1, w.walk, w.renderer});
    }
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const DrawEntry& a, const DrawEntry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.tie != b.tie) return a.tie < b.tie;
        return a.walk < b.walk;
    });
    const glm::mat4 placement = CameraPlacement(camera);
    const Transform* rootTransform = RootCanvas()->transform();
    anchors_.clear();
    for (const DrawEntry& e : drawOrder_) {
        if (!e.renderer) {
            out.push_back({this, &mesh_, placement});
            continue;
        }
        glm::mat4 world(1.f);
        const Mesh* mesh = e.renderer->PrepareForCamera(camera, world);
        if (!mesh) continue;
        // What the renderer placed in the world goes where its object sits in canvas space:
        // CanvasMatrix(t) * inverse(LocalToWorld(t)) * world. Below the nearest rectangle (or the root
        // canvas) above t, the canvas and the world matrices grow by the same local matrices, so the
        // first two factors depend on that anchor alone: worked out once per anchor, not per renderer.
        const Transform* anchor = e.renderer->transform();
        float scaleDet = 1.f;  // the determinant of the local matrices between t and its anchor
        while (anchor->Parent() && anchor != rootTransform && !anchor->AsRect()) {
            const glm::vec3& s = anchor->LocalScale();
            scaleDet *= s.x * s.y * s.z;
            anchor = anchor->Parent();
        }
        auto found = std::find_if(anchors_.begin(), anchors_.end(),
                                  [&](const Anchor& a) { return a.transform == anchor; });
        if (found == anchors_.end()) {
            const glm::mat4 toWorld = anchor->LocalToWorldMatrix();
            const float det = glm::determinant(toWorld);
            const glm::mat4 fromWorld = std::abs(det) < 1e-12f ? glm::mat4(0.f) : glm::inverse(toWorld);
            anchors_.push_back({anchor, placement * CanvasMatrix(*anchor) * fromWorld, det});
            found = anchors_.end() - 1;
        }
        if (std::abs(found->det * scaleDet) < 1e-12f) continue;  // scaled to nothing
        out.push_back({e.renderer, mesh, found->placedFromWorld * world});
    }
}

Graphic* Canvas::HitIn(GameObject* go, glm::vec2 canvasPoint) const {
    if (!go->ActiveSelf()) return nullptr;
    if (go != gameObject())
        if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled() && c->overrideSorting) return nullptr;
    // Nothing below a mask is hit outside it.
    if (const RectMask* mask = MaskOn(go)) {
        UiRect r;
        if (mask->ClipRectIn(*this, r) && !r.Contains(canvasPoint)) return nullptr;
    }
    if (const Mask* mask = StencilMaskOn(go)) {
        glm::vec2 local;
        if (const Graphic* shape = mask->MaskGraphic();
            !LocalPoint(*this, *shape, canvasPoint, local) || !shape->HitTestLocal(local))
            return nullptr;
    }
    // Children draw over their parent and later siblings over earlier: search from the top down.
    const auto& children = go->transform()->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* g = HitIn((*it)->gameObject(), canvasPoint)) return g;
    const auto& comps = go->Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        auto* g = dynamic_cast<Graphic*>(it->get());
        if (!g || !g->Enabled() || g->IsDestroyRequested() || !g->raycastTarget) continue;
        glm::vec2 local;
        if (LocalPoint(*this, *g, canvasPoint, local) && g->HitTestLocal(local)) return g;
    }
    return nullptr;
}

Graphic* Canvas::RaycastCanvasPoint(glm::vec2 canvasPoint) const {
    if (!gameObject()->ActiveInHierarchy() || !Enabled()) return nullptr;
    if (IsRootCanvas()) const_cast<Canvas*>(this)->DriveRootRect();
    for (GameObject* go = gameObject()->Parent(); go; go = go->Parent())
        if (const RectMask* mask = MaskOn(go)) {
            UiRect r;
            if (mask->ClipRectIn(*this, r) && !r.Contains(canvasPoint)) return nullptr;
        }
    return HitIn(gameObject(), canvasPoint);
}

Graphic* Canvas::RaycastGraphic(glm::vec2 screenPoint) {
    Graphic* best = nullptr;
    int bestOrder = 0;
    unsigned bestSerial = 0;
    GameObject::ForEachObjectOfType<Canvas>([&](Canvas* c) {
        if (!c->DrawsItself()) return;
        bool hasRaycaster = false;
        for (GameObject* go = c->gameObject(); go && !hasRaycaster; go = go->Parent())
            if (auto* r = go->GetComponent<GraphicRaycaster>(); r && r->Enabled()) hasRaycaster = true;
        if (!hasRaycaster) return;
        if (best &&
            (c->sortingOrder < bestOrder || (c->sortingOrder == bestOrder && c->serial_ < bestSerial)))
            return;
        if (Graphic* g = c->RaycastCanvasPoint(c->ScreenToCanvasPoint(screenPoint))) {
            best = g;
            bestOrder = c->sortingOrder;
            bestSerial = c->serial_;
        }
    });
    return best;
}

PointerEvents::Hit Canvas::Raycast(glm::vec2 screenPoint) {
    PointerEvents::Hit hit;
    Graphic* g = RaycastGraphic(screenPoint);
    hit.object = g ? g->gameObject() : nullptr;
    return hit;
}

std::optional<glm::vec2> Canvas::ReferenceToScreenPoint(glm::vec2 reference) {
    // Layout is worked out on demand from the root's rect down, so a root rect of the reference size
    // lays the whole interface out as on the reference screen, without touching a transform.
    referenceLayout_ = true;
    Graphic* g = RaycastGraphic(reference);
    Canvas* canvas = nullptr;
    glm::vec2 share{0.5f};  // where in the graphic's rect the reference point falls, 0..1
    if (g) {
        for (GameObject* go = g->gameObject(); go && !canvas; go = go->Parent())
            if (auto* c = go->GetComponent<Canvas>(); c && c->Enabled() && c->DrawsItself()) canvas = c;
        glm::vec2 local;
        const UiRect rect = g->rectTransform()->Rect();
        if (canvas && LocalPoint(*canvas, *g, canvas->ScreenToCanvasPoint(reference), local))
            share = (local - rect.min) / glm::max(rect.size, glm::vec2(1e-6f));
    }
    referenceLayout_ = false;
    // Every root canvas the raycast reached took the reference size: back to the screen's.
    GameObject::ForEachObjectOfType<Canvas>([](Canvas* c) {
        if (c->IsRootCanvas()) c->DriveRootRect();
    });
    if (!g || !canvas) return std::nullopt;
    const UiRect rect = g->rectTransform()->Rect();
    const glm::vec2 local = rect.min + share * rect.size;
    const glm::vec4 p = canvas->CanvasMatrix(*g->transform()) * glm::vec4(local, 0, 1);
    return canvas->CanvasToScreenPoint({p.x, p.y});
}

void GraphicRaycaster::OnEnable() {
    // Above the table's raycaster (priority 0): a tap on the interface never reaches the table.
    PointerEvents::AddRaycaster("UI", 100, &Canvas::Raycast);
}

}  // namespace engine
