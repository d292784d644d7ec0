// The frame: cameras in depth order, each camera's draw list gathered, sorted and handed to the
// backend. Lists are kept from frame to frame, so a steady scene allocates nothing here.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <filesystem>

// stb's writer is compiled here only, with internal linkage, so no other copy can clash with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Redraw.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Lives for the run: resources freed during static destruction may still ask it to release them.
RenderBackend*& Current() {
    static RenderBackend* backend = new NullBackend();
    return backend;
}

std::uint32_t& NextGeneration() {
    static std::uint32_t next = 1;
    return next;
}

struct DrawItem {
    RenderComponent* renderer;
    const Mesh* mesh;
    const Material* material;
    glm::mat4 model;
    int subMesh;
    int queue;
    int sortingLayer;
    int sortingOrder;
    float distance;  // along the camera's view
    std::uint32_t sequence;
    int projector;  // index into ProjectorMatrices for a projector's draw, else -1
    bool owned;     // handed over by the camera's owner
};

std::vector<DrawItem>& Items() {
    static std::vector<DrawItem> items = [] {
        std::vector<DrawItem> v;
        v.reserve(1024);
        return v;
    }();
    return items;
}

std::vector<std::pair<float, std::uint32_t>>& CameraOrder() {
    static std::vector<std::pair<float, std::uint32_t>> order = [] {
        std::vector<std::pair<float, std::uint32_t>> v;
        v.reserve(16);
        return v;
    }();
    return order;
}

// The texture matrices of the projectors reaching the camera being drawn.
std::vector<glm::mat4>& ProjectorMatrices() {
    static std::vector<glm::mat4> matrices = [] {
        std::vector<glm::mat4> v;
        v.reserve(8);
        return v;
    }();
    return matrices;
}

// What each owned camera's owner gathered, once a frame: the screen records read it before the
// cameras draw, and a camera drawn once per dirty rectangle draws the same list each time.
struct OwnedGather {
    const Camera* camera = nullptr;
    std::uint64_t frame = 0;
    std::vector<OwnedDraw> draws;
};
// Held by pointer: a list handed out stays where it is while more cameras gather.
std::vector<std::unique_ptr<OwnedGather>>& OwnedGathers() {
    static std::vector<std::unique_ptr<OwnedGather>> gathers;
    return gathers;
}
std::uint64_t& GatherFrame() {
    static std::uint64_t frame = 1;
    return frame;
}

// The enabled image effects of the camera being drawn, in the order they were added.
std::vector<ImageEffect*>& Effects() {
    static std::vector<ImageEffect*> effects = [] {
        std::vector<ImageEffect*> v;
        v.reserve(8);
        return v;
    }();
    return effects;
}

// Set while effects run: a camera drawn from an effect's step would refill the list they run from.
bool& InEffectStep() {
    static bool in = false;
    return in;
}

std::vector<std::string>& SortingLayers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

const Material& ErrorMaterial() {
    static const Material m(Shader::Error(), "Error");
    return m;
}

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    const bool aOpaque = a.queue < RenderQueue::TransparentFrom,
               bOpaque = b.queue < RenderQueue::TransparentFrom;
    if (aOpaque != bOpaque) return aOpaque;
    if (aOpaque) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance < b.distance;  // front to back saves fill
        return a.sequence < b.sequence;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;  // back to front blends right
    return a.sequence < b.sequence;
}

bool HasImageEffects(const Camera& camera) {
    return ImageEffect::AnyLiveOn(camera.gameObject());
}

// Whether next, drawn right after camera, clears the depth and stencil of the whole of camera's
// viewport on the same target (a camera with image effects clears an image of its own instead).
bool ClearsDepthOver(const Camera& next, const Camera& camera) {
    if (next.clearFlags == CameraClearFlags::Nothing || next.targetTexture != camera.targetTexture) return false;
    const glm::ivec4 a = next.PixelRect(), b = camera.PixelRect();
    if (a.x > b.x || a.y > b.y || a.x + a.z < b.x + b.z || a.y + a.w < b.y + b.w) return false;
    return !HasImageEffects(next);
}

// Whether the screen rectangle being drawn may see item: unless its renderer's record places it
// elsewhere.
bool Reaches(const DrawItem& item, const PixelRect& rect) {
    return Redraw::MayReach(*item.renderer, rect, item.owned);
}

// Whether item leaves depth or stencil other than cleared where it draws.
bool WritesDepthOrStencil(const DrawItem& item) {
    return item.material->state.depthWrite || item.material->Stencil().Enabled();
}

// Per draw of the camera being drawn: whether it may reach the rectangle being drawn.
std::vector<std::uint8_t>& ItemsReaching() {
    static std::vector<std::uint8_t> reach = [] {
        std::vector<std::uint8_t> v;
        v.reserve(1024);
        return v;
    }();
    return reach;
}

// Per dirty rectangle of the frame being drawn: whether the screen's depth and stencil there are as
// cleared.
std::vector<std::uint8_t>& RectDepthClean() {
    static std::vector<std::uint8_t> clean = [] {
        std::vector<std::uint8_t> v;
        v.reserve(DirtyRegion::MaxRects);
        return v;
    }();
    return clean;
}

bool UsesDepthOrStencil(const DrawItem& item) {
    const RenderState& s = item.material->state;
    const bool tests = s.depthTest != CompareFunction::Disabled && s.depthTest != CompareFunction::Always;
    return tests || s.depthWrite || item.material->Stencil().Enabled();
}

}  // namespace

RenderBackend::RenderBackend() : generation_(NextGeneration()++) {}

void RenderBackend::NoteTarget(RenderTexture* target, const glm::ivec4& viewport) {
    bound_.set = true;
    bound_.screen = target == nullptr;
    bound_.target = target ? target->weak_from_this() : std::weak_ptr<RenderTexture>();
    bound_.viewport = viewport;
}

Renderer::KeepBinding::KeepBinding() : saved_(Backend().Bound()), generation_(Backend().Generation()) {}

Renderer::KeepBinding::~KeepBinding() {
    RenderBackend& backend = Backend();
    if (!saved_.set || backend.Generation() != generation_) return;
    std::shared_ptr<RenderTexture> target = saved_.target.lock();
    if (!saved_.screen && !target) return;
    backend.SetTarget(target.get(), saved_.viewport);
    backend.SetCamera(saved_.camera);
}

void GpuResource::ReleaseFromBackend(bool isMesh) {
    RenderBackend* backend = Current();
    if (!backend || slot_.index == 0 || slot_.generation != backend->Generation()) return;
    if (isMesh)
        backend->ReleaseMesh(static_cast<const Mesh&>(*this));
    else
        backend->ReleaseTexture(static_cast<const Texture&>(*this));
    slot_ = {};
}

void Renderer::Init(std::unique_ptr<RenderBackend> backend) {
    if (!backend) {
        Log::Warning("renderer: no backend given; drawing nothing");
        backend = std::make_unique<NullBackend>();
    }
    delete Current();
    Current() = backend.release();
    stats_ = {};
}

void Renderer::Shutdown() {
    Init(std::make_unique<NullBackend>());
}

RenderBackend& Renderer::Backend() {
    return *Current();
}

glm::ivec2 Renderer::ScreenSize() {
    return Current()->ScreenSize();
}

const std::vector<OwnedDraw>& Renderer::OwnedDraws(Camera& camera) {
    auto& gathers = OwnedGathers();
    OwnedGather* slot = nullptr;
    for (auto& g : gathers)
        if (g->camera == &camera) {
            if (g->frame == GatherFrame()) return g->draws;
            slot = g.get();
            break;
        }
    if (!slot)
        for (auto& g : gathers)
            if (g->frame != GatherFrame()) {  // a camera not drawn this frame: its slot is free
                slot = g.get();
                break;
            }
    if (!slot) slot = gathers.emplace_back(std::make_unique<OwnedGather>()).get();
    slot->camera = &camera;
    slot->frame = GatherFrame();
    slot->draws.clear();
    if (RenderComponent* owner = camera.Owner(); owner && !owner->IsDestroyRequested())
        owner->GatherForOwnedCamera(camera, slot->draws);
    return slot->draws;
}

void Renderer::RenderFrame() {
    ++GatherFrame();
    // Nothing on screen changed since the frame last drawn: the image shown stays, nothing is presented.
    const Redraw::Frame redraw;
    if (!redraw.Draws()) return;
    const DirtyRegion& region = Redraw::Region();
    if (region.Empty()) return;  // drawn, but nothing it shows changed: the image stays
    const bool clipped = Redraw::Clipped();
    RenderBackend& backend = Backend();
    stats_ = {};
    RenderTexture::TrimTemporaries();
    backend.BeginFrame();
    // Beside a landscape screen's column only the theme's backdrop draws, and before it exists (the
    // loading bars) nothing would: the sides start black rather than with whatever was there.
    if (const glm::ivec2 size = backend.ScreenSize(); Screen::ColumnRect(size) != glm::vec4(0, 0, 1, 1)) {
        for (std::size_t i = 0; i < (clipped ? region.Rects().size() : 1); ++i) {
            if (clipped) backend.SetScreenClip(true, region.Rects()[i].ToViewport());
            backend.SetTarget(nullptr, {0, 0, size.x, size.y});
            backend.Clear(true, true, Color(0, 0, 0, 1));
        }
        backend.SetScreenClip(false, {});
    }
    // The screen's depth and stencil start the frame cleared everywhere at once: a whole clear is a
    // fraction of a clipped one, and a camera that would clear a rectangle nothing has written depth
    // into since leaves it alone.
    auto& depthClean = RectDepthClean();
    depthClean.assign(clipped ? region.Rects().size() : 0, 1);
    if (clipped) {
        const glm::ivec2 size = backend.ScreenSize();
        backend.SetScreenClip(false, {});
        backend.SetTarget(nullptr, {0, 0, size.x, size.y});
        backend.Clear(false, true, Color(0, 0, 0, 1));
    }
    auto& order = CameraOrder();
    order.clear();
    const auto& cameras = Camera::All();
    for (std::uint32_t i = 0; i < cameras.size(); ++i) {
        Camera* c = cameras[i];
        if (!c->IsDestroyRequested() && c->IsActiveAndEnabled()) order.emplace_back(c->depth, i);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        Camera& camera = *cameras[order[i].second];
        const bool depthClearedNext =
            i + 1 < order.size() && ClearsDepthOver(*cameras[order[i + 1].second], camera);
        // A camera drawing into a texture draws all of it; a screen camera only where the screen
        // changed, once per rectangle (they do not overlap, so nothing blends twice).
        if (!clipped || camera.targetTexture) {
            DrawCamera(camera, depthClearedNext);
            continue;
        }
        DrawCamera(camera, depthClearedNext, &region.Rects());
        backend.SetScreenClip(false, {});
    }
    backend.EndFrame();
}

void Renderer::RenderCamera(Camera& camera) {
    ++GatherFrame();
    DrawCamera(camera);
    // Drawn outside the frame (a bake into a texture): whoever shows that texture is not known.
    Redraw::MarkWhole();
}

void Renderer::DrawCamera(Camera& camera, bool depthClearedNext, const std::vector<PixelRect>* rects) {
    GW_ASSERT(!InEffectStep(), "a camera drawn from an image effect's step");
    RenderBackend& backend = Backend();
    RenderTexture* target = camera.targetTexture.get();
    const glm::ivec4 viewport = camera.PixelRect();

    auto& effects = Effects();
    effects.clear();
    if (HasImageEffects(camera))
        for (const auto& c : camera.gameObject()->Components())
            if (auto* e = dynamic_cast<ImageEffect*>(c.get());
                e && !e->IsDestroyRequested() && e->IsActiveAndEnabled())
                effects.push_back(e);
    if (rects && !effects.empty()) {
        // An effect turned on after the frame's look (which draws such a camera whole): each
        // rectangle drawn as a camera of its own, effects and all.
        for (const PixelRect& r : *rects) {
            backend.SetScreenClip(true, r.ToViewport());
            DrawCamera(camera, depthClearedNext);
        }
        RectDepthClean().assign(rects->size(), 0);
        return;
    }

    CameraState state;
    state.camera = &camera;
    const glm::mat4* view = Redraw::FrameView(camera);
    state.view = view ? *view : camera.ViewMatrix();
    state.projection = camera.ProjectionMatrix();
    state.position = camera.transform()->Position();
    state.time = Time::GameTime();

    if (effects.empty()) {
        // While the view is the one its still picture was made for, the picture (or the one behind it,
        // which holds this camera's still part too) stands in for the clear and the still layers.
        const bool still = camera.HasStillPicture() && camera.StillViewHolds();
        GatherScene(camera, state, still ? camera.StillMask() : camera.cullingMask);
        const bool hasDraws = !Items().empty() || !camera.CommandLists().empty();
        const bool clearColor = camera.clearFlags == CameraClearFlags::SolidColor && !still;
        bool clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
        if (clearDepth && depthClearedNext && camera.CommandLists().empty() &&
            std::none_of(Items().begin(), Items().end(), UsesDepthOrStencil))
            clearDepth = false;
        RenderTexture* picture = still ? camera.StillPicture().get() : nullptr;
        if (!picture && !clearColor && !clearDepth && !hasDraws) {
            ++stats_.camerasSkipped;
            return;
        }
        if (rects) {
            // Drawn once per rectangle of the screen that changed, each time only the draws whose
            // record may reach it (Redraw::MayReach).
            GW_ASSERT(!target && camera.CommandLists().empty(), "a clipped camera draws the screen alone");
            auto& depthClean = RectDepthClean();
            for (std::size_t i = 0; i < rects->size(); ++i) {
                const PixelRect& rect = (*rects)[i];
                backend.SetScreenClip(true, rect.ToViewport());
                bool reached = false, usesDepth = false, writesDepth = false;
                auto& reach = ItemsReaching();
                reach.clear();
                for (const DrawItem& item : Items())
                    if (reach.push_back(Reaches(item, rect)); reach.back()) {
                        reached = true;
                        usesDepth = usesDepth || UsesDepthOrStencil(item);
                        writesDepth = writesDepth || WritesDepthOrStencil(item);
                    }
                // Depth nothing wrote since it was cleared is clear already; depth no draw here reads
                // and the next camera clears needs no clear.
                const bool clearHere = clearDepth && !depthClean[i] && (usesDepth || !depthClearedNext);
                if (!picture && !clearColor && !clearHere && !reached) continue;
                if (picture) {
                    backend.SetCamera(state);
                    backend.CopyPixels(picture, {0, 0, picture->Width(), picture->Height()}, target, viewport,
                                       CopyBuffers::Color);
                    ++stats_.stillCopies;
                }
                backend.SetTarget(target, viewport);
                if (clearColor || clearHere) backend.Clear(clearColor, clearHere, camera.backgroundColor);
                if (clearHere) depthClean[i] = 1;
                if (writesDepth) depthClean[i] = 0;
                DrawGathered(state, &reach);
            }
            ++stats_.cameras;
            return;
        }
        if (picture) {
            backend.SetCamera(state);  // the copy is this camera's
            backend.CopyPixels(picture, {0, 0, picture->Width(), picture->Height()}, target, viewport,
                               CopyBuffers::Color);
            ++stats_.stillCopies;
        }
        backend.SetTarget(target, viewport);
        if (clearColor || clearDepth) backend.Clear(clearColor, clearDepth, camera.backgroundColor);
        DrawGathered(state);
    } else {
        // The camera draws into an image of its own that the effects then work on.
        std::shared_ptr<RenderTexture> image = RenderTexture::GetTemporary(viewport.z, viewport.w, 24);
        const glm::ivec4 whole(0, 0, viewport.z, viewport.w);
        // A camera that does not clear draws over what the cameras before it left, so its image starts
        // as that.
        if (camera.clearFlags != CameraClearFlags::SolidColor)
            backend.CopyPixels(target, viewport, image.get(), whole,
                               camera.clearFlags == CameraClearFlags::Nothing ? CopyBuffers::ColorDepthStencil
                                                                              : CopyBuffers::Color);
        backend.SetTarget(image.get(), whole);
        if (camera.clearFlags != CameraClearFlags::Nothing)
            backend.Clear(camera.clearFlags == CameraClearFlags::SolidColor, true, camera.backgroundColor);
        GatherScene(camera, state, camera.cullingMask);
        DrawGathered(state);
        RunImageEffects(*image, target, viewport);
        // The late draws test against the scene's depth, as they would without the effects.
        if (!camera.CommandLists().empty())
            backend.CopyPixels(image.get(), whole, target, viewport, CopyBuffers::DepthStencil);
        RenderTexture::ReleaseTemporary(std::move(image));
    }
    DrawCommandLists(camera, state, viewport);
    ++stats_.cameras;
}

void Renderer::RunImageEffects(RenderTexture& image, RenderTexture* target, const glm::ivec4& viewport) {
    InEffectStep() = true;
    auto& effects = Effects();
    const glm::ivec4 whole(0, 0, viewport.z, viewport.w);
    // The last effect writes the camera's target itself when that is a texture the camera fills;
    // otherwise (the screen, or a part of a texture) it writes one more image that is copied there.
    const bool writeTargetDirectly =
        target && viewport == glm::ivec4(0, 0, target->Width(), target->Height());
    RenderTexture* source = &image;
    std::shared_ptr<RenderTexture> sourceTemp;  // null while source is the camera's image
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        if (last && writeTargetDirectly) {
            effects[i]->OnRenderImage(*source, *target);
            source = nullptr;
        } else {
            std::shared_ptr<RenderTexture> next = RenderTexture::GetTemporary(viewport.z, viewport.w);
            effects[i]->OnRenderImage(*source, *next);
            RenderTexture::ReleaseTemporary(std::move(sourceTemp));
            sourceTemp = std::move(next);
            source = sourceTemp.get();
        }
    }
    if (source) Backend().CopyPixels(source, whole, target, viewport);
    RenderTexture::ReleaseTemporary(std::move(sourceTemp));
    InEffectStep() = false;
}

void Renderer::DrawCommandLists(Camera& camera, const CameraState& state, const glm::ivec4& viewport) {
    const auto& lists = camera.CommandLists();
    if (lists.empty()) return;
    RenderBackend& backend = Backend();
    backend.SetTarget(camera.targetTexture.get(), viewport);
    backend.SetCamera(state);
    for (const auto& list : lists) {
        for (const CommandList::Item& item : list->Items()) {
            RenderComponent* r = item.renderer.Get();
            if (!r || r->IsDestroyRequested()) continue;
            DrawCall call;
            call.renderer = r;
            call.mesh = r->PrepareForCamera(camera, call.model);
            if (!call.mesh || call.mesh->SubMeshes().empty()) continue;
            call.material = item.material ? item.material.get() : r->SharedMaterial().get();
            if (!call.material) call.material = &ErrorMaterial();
            backend.Draw(call);
            ++stats_.drawCalls;
            stats_.triangles += call.mesh->SubMeshes()[0].count / 3;
        }
    }
}

namespace {
// Every opaque receiver a projector reaches is drawn again with its material. Transparent ones are
// left alone: what they cover has had the projection already, and a second darkening would show.
void AddProjectorDraws(std::vector<DrawItem>& items, std::uint32_t& sequence) {
    auto& matrices = ProjectorMatrices();
    matrices.clear();
    const std::size_t receivers = items.size();
    for (Projector* p : Projector::All()) {
        if (!p->material || p->IsDestroyRequested() || !p->IsActiveAndEnabled()) continue;
        const int index = static_cast<int>(matrices.size());
        bool used = false;
        for (std::size_t i = 0; i < receivers; ++i) {
            DrawItem item = items[i];
            if (item.queue >= RenderQueue::TransparentFrom || item.projector >= 0) continue;
            if (!p->AffectsLayer(item.renderer->gameObject()->Layer())) continue;
            if (!p->Touches(item.renderer->WorldBounds())) continue;
            if (!used) matrices.push_back(p->TextureMatrix()), used = true;
            item.material = p->material.get();
            item.queue = p->material->RenderQueue();
            item.sequence = sequence++;
            item.projector = index;
            items.push_back(item);
        }
    }
}
}  // namespace

void Renderer::GatherScene(Camera& camera, const CameraState& state, unsigned mask) {
    const glm::vec3 forward = camera.transform()->Forward();

    auto& items = Items();
    items.clear();
    std::uint32_t sequence = 0;
    auto add = [&](DrawItem item) {
        const auto& materials = item.renderer->SharedMaterials();
        const int subMeshes = static_cast<int>(item.mesh->SubMeshes().size());
        for (int s = 0; s < subMeshes; ++s) {
            const Material* m = camera.replacementMaterial.get();
            if (!m && !materials.empty()) m = materials[std::min<std::size_t>(s, materials.size() - 1)].get();
            if (!m) m = &ErrorMaterial();
            item.material = m;
            item.subMesh = s;
            item.queue = m->RenderQueue();
            item.sequence = sequence++;
            item.projector = -1;
            items.push_back(item);
        }
    };
    if (camera.IsOwned()) {
        // The owner has placed and ordered its draws already.
        for (const OwnedDraw& d : OwnedDraws(camera)) {
            if (!d.renderer || !d.mesh) continue;
            DrawItem item{};
            item.renderer = d.renderer;
            item.mesh = d.mesh;
            item.model = d.model;
            item.owned = true;
            add(item);
        }
    } else {
        const bool casterPass = camera.replacementMaterial != nullptr;
        for (RenderComponent* r : RenderComponent::All()) {
            // The layer first: most renderers are on layers this camera does not draw.
            int layer = r->gameObject()->Layer();
            if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
            if (casterPass && !r->castShadows) continue;
            if (r->IsDestroyRequested() || !r->IsActiveAndEnabled()) continue;
            DrawItem item{};
            const Mesh* mesh = nullptr;
            glm::vec3 center;
            if (const glm::mat4* world = Redraw::WorldOfMesh(*r, center)) {
                // A mesh renderer whose world matrix the frame's look has: what PrepareForCamera and
                // WorldBounds would work out again, from it.
                const auto* meshRenderer = static_cast<const MeshRenderer*>(r);
                if (!meshRenderer->mesh || meshRenderer->mesh->TriangleCount() == 0) continue;
                mesh = meshRenderer->mesh.get();
                item.model = *world;
            } else {
                mesh = r->PrepareForCamera(camera, item.model);
                if (!mesh) continue;
                center = r->WorldBounds().center;
            }
            item.renderer = r;
            item.mesh = mesh;
            item.sortingLayer = r->SortingLayerValue();
            item.sortingOrder = r->sortingOrder;
            item.distance = glm::dot(center - state.position, forward);
            add(item);
        }
        if (!casterPass) AddProjectorDraws(items, sequence);
        std::sort(items.begin(), items.end(), DrawsBefore);
    }
}

void Renderer::DrawGathered(const CameraState& state, const std::vector<std::uint8_t>* reach) {
    RenderBackend& backend = Backend();
    backend.SetCamera(state);
    const auto& items = Items();
    const auto& projectors = ProjectorMatrices();
    CameraState clocked = state;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (reach && !(*reach)[i]) continue;
        // A renderer not drawn again this frame keeps the clock it was drawn with, so that what is
        // drawn over it where its neighbours changed matches the pixels around.
        if (const float t = Redraw::ClockFor(*item.renderer, state.time); t != clocked.time) {
            clocked.time = t;
            backend.SetCamera(clocked);
        }
        DrawCall call;
        if (item.projector >= 0) call.projector = projectors[static_cast<std::size_t>(item.projector)];
        call.renderer = item.renderer;
        call.mesh = item.mesh;
        call.subMesh = item.subMesh;
        call.material = item.material;
        call.model = item.model;
        backend.Draw(call);
        ++stats_.drawCalls;
        stats_.triangles += item.mesh->SubMeshes()[static_cast<std::size_t>(item.subMesh)].count / 3;
    }
}

bool Renderer::CapturePng(const std::string& path, RenderTexture* source) {
    RenderBackend& backend = Backend();
    if (backend.IsNull()) {
        Log::Warning("screenshot skipped: nothing is drawn without a renderer (" + path + ")");
        return false;
    }
    glm::ivec2 size = source ? glm::ivec2(source->Width(), source->Height()) : backend.ScreenSize();
    std::vector<std::uint8_t> pixels;
    if (!backend.ReadPixels(source, {0, 0, size.x, size.y}, pixels)) return false;
    // GL rows run bottom first; a PNG's top first.
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(size.y - 1 - y) * row], row, &flipped[y * row]);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), size.x, size.y, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("screenshot could not be written: " + path);
        return false;
    }
    Log::Info("screenshot " + path);
    return true;
}

bool Renderer::ReadPixels(RenderTexture* source, const glm::ivec4& rect, Texture2D& dest, int destX,
                          int destY) {
    RenderBackend& backend = Backend();
    std::vector<std::uint8_t> pixels;
    if (rect.z <= 0 || rect.w <= 0 || !backend.ReadPixels(source, rect, pixels)) return false;
    auto& out = dest.MutablePixels();
    for (int y = 0; y < rect.w; ++y) {
        int dy = destY + y;
        if (dy < 0 || dy >= dest.Height()) continue;
        for (int x = 0; x < rect.z; ++x) {
            int dx = destX + x;
            if (dx < 0 || dx >= dest.Width()) continue;
            std::copy_n(&pixels[(static_cast<std::size_t>(y) * rect.z + x) * 4], 4,
                        &out[(static_cast<std::size_t>(dy) * dest.Width() + dx) * 4]);
        }
    }
    dest.Apply();
    return true;
}

void Renderer::SetSortingLayers(const std::vector<std::string>& names) {
    auto& layers = SortingLayers();
    layers = names;
    if (std::find(layers.begin(), layers.end(), "Default") == layers.end())
        layers.insert(layers.begin(), "Default");
    for (RenderComponent* r : RenderComponent::All())
        r->SetSortingLayerName(std::string(r->SortingLayerName()));
}

int Renderer::SortingLayerValue(std::string_view name) {
    const auto& layers = SortingLayers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return 0;
}

bool Renderer::HasSortingLayer(std::string_view name) {
    const auto& layers = SortingLayers();
    return std::find(layers.begin(), layers.end(), name) != layers.end();
}

}  // namespace engine
