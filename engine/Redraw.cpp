// The frame's draw-or-skip decision.
#include "engine/Redraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct CameraKey {
    const Camera* camera;
    const void* target;
    const void* replacement;
    glm::vec4 rect;
    Color background;
    float orthographicSize, fieldOfView, nearClip, farClip, depth;
    unsigned cullingMask;
    std::uint8_t orthographic, clearFlags, isMain, pad = 0;
};

struct RendererKey {
    const RenderComponent* renderer;
    const void* mesh;
    int sortingOrder;
    int sortingLayer;
    int castShadows;
    int materials;
};

// What no setter guards, as it stood when the last frame was drawn: the screen and the cameras, and
// the renderers.
GeometryKey& DrawnKey() {
    static GeometryKey key;
    return key;
}
GeometryKey& ScratchKey() {
    static GeometryKey key;
    return key;
}
GeometryKey& DrawnCameraKey() {
    static GeometryKey key;
    return key;
}
GeometryKey& ScratchCameraKey() {
    static GeometryKey key;
    return key;
}

// Whether a shader reads the clock, by its source; kept per shader and its version, since a shader
// registered again keeps its object.
bool ReadsClock(const Shader* shader) {
    static std::unordered_map<const Shader*, std::pair<std::uint32_t, bool>> known;
    if (!shader) return false;
    // Renderers side by side mostly share a shader: the last answer saves the look-up.
    static const Shader* last = nullptr;
    static std::uint32_t lastVersion = 0;
    static bool lastReads = false;
    if (shader == last && shader->Version() == lastVersion) return lastReads;
    auto [it, added] = known.try_emplace(shader, 0, false);
    if (added || it->second.first != shader->Version()) {
        const bool reads = shader->VertexSource().find("u_Time") != std::string::npos ||
                           shader->FragmentSource().find("u_Time") != std::string::npos;
        it->second = {shader->Version(), reads};
    }
    last = shader;
    lastVersion = it->second.first;
    lastReads = it->second.second;
    return lastReads;
}

enum Kind : std::uint8_t { kUnknown, kMesh, kParticles, kCanvas, kOther };

// Looked up once: the casts are the dearest part of a frame's look.
Kind KindOf(const RenderComponent& r) {
    RenderComponent::ScreenRecord& s = r.Screen();
    if (s.kind == kUnknown)
        s.kind = dynamic_cast<const MeshRenderer*>(&r)       ? kMesh
                 : dynamic_cast<const ParticleRenderer*>(&r) ? kParticles
                 : dynamic_cast<const Canvas*>(&r)           ? kCanvas
                                                             : kOther;
    return static_cast<Kind>(s.kind);
}

// Each drawable camera's view as the frame's look worked it out, for the region worked out right after.
std::vector<std::pair<const Camera*, glm::mat4>>& Views() {
    static std::vector<std::pair<const Camera*, glm::mat4>> views;
    return views;
}

glm::mat4 ViewOf(const Camera& c) {
    for (const auto& [camera, view] : Views())
        if (camera == &c) return view;
    return c.ViewMatrix();
}

// Writes what the frame would draw that no stamp covers; true when some of it moves with the clock.
bool WriteUnguarded(GeometryKey& cameraKey, GeometryKey& key) {
    key.Clear();
    cameraKey.Clear();
    cameraKey.Add(Renderer::ScreenSize());
    Views().clear();
    for (const Camera* c : Camera::All()) {
        if (c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
        CameraKey k{c,
                    c->targetTexture.get(),
                    c->replacementMaterial.get(),
                    c->rect,
                    c->backgroundColor,
                    c->orthographicSize,
                    c->fieldOfView,
                    c->nearClipPlane,
                    c->farClipPlane,
                    c->depth,
                    c->cullingMask,
                    static_cast<std::uint8_t>(c->orthographic),
                    static_cast<std::uint8_t>(c->clearFlags),
                    static_cast<std::uint8_t>(c->isMain)};
        cameraKey.Add(k);
        Views().emplace_back(c, c->ViewMatrix());
        cameraKey.Add(Views().back().second);
        // What the screen records do not follow: effects worked over the whole image, late draws.
        cameraKey.Add(c->CommandLists().size());
    }
    bool clock = false;
    for (const RenderComponent* r : RenderComponent::All()) {
        if (r->IsDestroyRequested() || !r->IsActiveAndEnabled()) continue;
        const auto* meshRenderer = KindOf(*r) == kMesh ? static_cast<const MeshRenderer*>(r) : nullptr;
        const RendererKey k{r,
                            meshRenderer ? meshRenderer->mesh.get() : nullptr,
                            r->sortingOrder,
                            r->SortingLayerValue(),
                            r->castShadows ? 1 : 0,
                            static_cast<int>(r->SharedMaterials().size())};
        key.Add(k);
        for (const auto& m : r->SharedMaterials()) {
            key.Add(m.get());
            if (m && ReadsClock(m->GetShader())) clock = true;
        }
    }
    return clock;
}


// A running 64-bit hash of what a renderer shows; equal hashes are taken for equal looks.
struct Hash {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    void Mix(std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
    }
    void Ptr(const void* p) { Mix(reinterpret_cast<std::uintptr_t>(p)); }
    void Float(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        Mix(u);
    }
    template <class T>
    void Floats(const T& v) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 8 == 0);
        std::uint64_t words[sizeof(T) / 8];
        std::memcpy(words, &v, sizeof(T));
        for (std::uint64_t w : words) Mix(w);
    }
};

struct Tracking {
    std::uint64_t frame = 0;
    std::vector<const Texture*> changedTextures;
    bool texturesOverflow = false;
    std::vector<PixelRect> vanished;
    struct ProjectorRecord {
        const Projector* projector = nullptr;
        std::uint64_t signature = 0;
        PixelRect rect;
        bool drawn = false;
    };
    std::vector<ProjectorRecord> projectors;
    std::vector<PixelRect> projectorRectsNow;
    std::vector<std::uint64_t> projectorSignaturesNow;
    struct TargetRecord {
        const Camera* camera = nullptr;
        std::uint64_t signature = 0;
    };
    std::vector<TargetRecord> targets;
    std::vector<glm::vec4> canvasRects;
};

Tracking& T() {
    static Tracking t;
    return t;
}

// A material as its versions tell it: itself, its shader and the render state no setter guards.
void MixMaterial(Hash& h, const Material* m, bool& clock) {
    h.Ptr(m);
    if (!m) return;
    const Shader* shader = m->GetShader();
    h.Ptr(shader);
    if (shader) h.Mix(shader->Version());
    if (ReadsClock(shader)) clock = true;
    h.Mix(m->Version());
    h.Mix(static_cast<std::uint64_t>(m->state.blend) | static_cast<std::uint64_t>(m->state.depthTest) << 8 |
          static_cast<std::uint64_t>(m->state.depthWrite) << 16 | static_cast<std::uint64_t>(m->state.cull) << 24);
}

bool Samples(const Material* m, const Texture* texture) {
    if (!m) return false;
    for (const auto& [id, v] : m->Values())
        if (v.texture.get() == texture) return true;
    return false;
}

// What a renderer shows whichever camera draws it, once a frame, from versions: the newest along
// its transform chain (any link that moved or was re-parented took a version newer than all), its
// mesh's and its materials'. The world matrix is worked out again only when the chain moved.
std::uint64_t BaseSignature(RenderComponent& r) {
    RenderComponent::ScreenRecord& s = r.Screen();
    if (s.frame == T().frame) return s.base;
    s.frame = T().frame;
    Hash h;
    h.Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.sortingOrder)) |
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.SortingLayerValue())) << 32);
    h.Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.gameObject()->Layer())) |
          static_cast<std::uint64_t>(r.castShadows) << 32);
    if (KindOf(r) == kMesh) {
        const auto& mr = static_cast<const MeshRenderer&>(r);
        std::uint64_t chain = 0;
        for (const Transform* t = r.transform(); t; t = t->Parent()) chain = std::max(chain, t->Version());
        if (chain != s.chain) {
            s.world = r.transform()->LocalToWorldMatrix();
            s.chain = chain;
        }
        h.Mix(chain);
        h.Ptr(mr.mesh.get());
        if (mr.mesh) h.Mix(mr.mesh->Version());
    } else if (KindOf(r) == kParticles) {
        if (const auto* ps = r.GetComponent<ParticleSystem>()) h.Mix(static_cast<std::uint64_t>(ps->ParticleCount()));
    }
    bool clock = false;
    for (const auto& m : r.SharedMaterials()) MixMaterial(h, m.get(), clock);
    s.readsClock = clock;
    s.materialsFrame = s.frame;
    s.base = h.h;
    return s.base;
}

glm::ivec4 ViewportOf(const Camera& c) {
    const glm::ivec2 size = Renderer::ScreenSize();
    return {static_cast<int>(c.rect.x * size.x + 0.5f), static_cast<int>(c.rect.y * size.y + 0.5f), c.PixelWidth(),
            c.PixelHeight()};
}

PixelRect RectOf(const glm::ivec4& v) {
    return {v.x, v.y, v.x + v.z, v.y + v.w};
}

// The pixels a box can reach through mvp in viewport, a pixel wider all round; the whole viewport
// when part of it lies behind the eye.
PixelRect Project(const glm::mat4& mvp, const glm::vec3& lo3, const glm::vec3& hi3, const glm::ivec4& viewport) {
    const PixelRect whole = RectOf(viewport);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? hi3.x : lo3.x, i & 2 ? hi3.y : lo3.y, i & 4 ? hi3.z : lo3.z);
        const glm::vec4 p = mvp * glm::vec4(corner, 1.f);
        if (!(p.w > 1e-6f)) return whole;
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    const glm::vec2 origin(viewport.x, viewport.y), size(viewport.z, viewport.w);
    const glm::vec2 plo = origin + (lo * 0.5f + 0.5f) * size, phi = origin + (hi * 0.5f + 0.5f) * size;
    if (!std::isfinite(plo.x) || !std::isfinite(plo.y) || !std::isfinite(phi.x) || !std::isfinite(phi.y))
        return whole;
    const auto clampi = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    const PixelRect r{clampi(std::floor(plo.x)) - 1, clampi(std::floor(plo.y)) - 1, clampi(std::ceil(phi.x)) + 1,
                      clampi(std::ceil(phi.y)) + 1};
    return r.Intersect(whole);
}

PixelRect Project(const glm::mat4& mvp, const Bounds& b, const glm::ivec4& viewport) {
    return Project(mvp, b.Min(), b.Max(), viewport);
}

// Where the live particles are now, in the world, each as far as its quad can reach.
bool ParticleBounds(const ParticleSystem& ps, glm::vec3& lo, glm::vec3& hi) {
    if (ps.ParticleCount() == 0) return false;
    const glm::mat4 toWorld = ps.ParticleToWorld();
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    for (const Particle& p : ps.Particles()) {
        const glm::vec3 c = glm::vec3(toWorld * glm::vec4(p.position, 1.f));
        const float reach = std::abs(p.size) * 0.75f;  // half the quad's diagonal, rotated any way
        lo = glm::min(lo, c - reach);
        hi = glm::max(hi, c + reach);
    }
    return true;
}

void See(RenderComponent::ScreenRecord& s, std::uint64_t base) {
    if (s.seen) return;
    s.seen = true;
    s.signatureNow = base;
}

bool HasEffects(const Camera& c) {
    return ImageEffect::AnyLiveOn(c.gameObject());
}

bool Drawable(const Component* c) {
    return !c->IsDestroyRequested() && c->IsActiveAndEnabled();
}

}  // namespace

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.Empty() ? PixelRect{} : r;
}

void DirtyRegion::Reset(glm::ivec2 screen) {
    screen_ = {0, 0, screen.x, screen.y};
    rects_.clear();
    whole_ = false;
}

namespace {
// Pixels a merge of a and b would draw that neither needs.
long long Waste(const PixelRect& a, const PixelRect& b) {
    return a.Union(b).Area() - a.Area() - b.Area() + a.Intersect(b).Area();
}
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
    const long long waste = Waste(a, b);
    return a.Overlaps(b) || waste <= DirtyRegion::CheapWaste || 4 * waste <= a.Area() + b.Area();
}
}  // namespace

void DirtyRegion::MergeFrom(std::size_t i) {
    // rects_[i] grew: whatever it now overlaps or sits cheaply beside joins it, again until none does.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t j = 0; j < rects_.size(); ++j) {
            if (j == i || !WorthMerging(rects_[i], rects_[j])) continue;
            rects_[i] = rects_[i].Union(rects_[j]);
            rects_[j] = rects_.back();
            rects_.pop_back();
            if (i == rects_.size()) i = j;
            merged = true;
            break;
        }
    }
}

void DirtyRegion::Add(PixelRect r) {
    if (whole_) return;
    r = r.Intersect(screen_);
    if (r.Empty()) return;
    for (const PixelRect& have : rects_)
        if (have.Intersect(r) == r) return;  // already inside
    rects_.push_back(r);
    MergeFrom(rects_.size() - 1);
}

void DirtyRegion::Finish() {
    if (whole_) {
        rects_.clear();
        return;
    }
    while (rects_.size() > MaxRects) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j)
                if (const long long w = Waste(rects_[i], rects_[j]); best < 0 || w < best) best = w, bi = i, bj = j;
        rects_[bi] = rects_[bi].Union(rects_[bj]);
        rects_[bj] = rects_.back();
        rects_.pop_back();
        MergeFrom(bi < rects_.size() ? bi : bj);
    }
    if (static_cast<double>(Area()) >= WholeShare * static_cast<double>(screen_.Area())) {
        whole_ = true;
        rects_.clear();
    }
}

long long DirtyRegion::Area() const {
    if (whole_) return screen_.Area();
    long long a = 0;
    for (const PixelRect& r : rects_) a += r.Area();
    return a;
}

void Redraw::MarkContents(const GpuResource& resource) {
    ++stamp_;
    if (!skipping_) return;
    const auto* texture = dynamic_cast<const Texture*>(&resource);
    if (!texture) return;  // a mesh: each renderer's record follows its mesh's version
    Tracking& t = T();
    if (std::find(t.changedTextures.begin(), t.changedTextures.end(), texture) != t.changedTextures.end()) return;
    if (t.changedTextures.size() >= 32) {
        t.texturesOverflow = true;
        return;
    }
    t.changedTextures.push_back(texture);
}

void Redraw::Vanished(const PixelRect& rect) {
    if (!skipping_) return;
    Tracking& t = T();
    if (t.vanished.size() >= 64) {
        t.vanished[0] = t.vanished[0].Union(rect);
        return;
    }
    t.vanished.push_back(rect);
}

float Redraw::ClockFor(const RenderComponent& renderer, float now) {
    return tracking_ ? renderer.Screen().clock : now;
}

const glm::mat4* Redraw::WorldOfMesh(const RenderComponent& renderer, glm::vec3& center) {
    RenderComponent::ScreenRecord& s = renderer.Screen();
    if (!tracking_ || s.kind != kMesh || s.frame != T().frame) return nullptr;
    // Unless something moved it since (the walk is a fraction of the products it saves).
    std::uint64_t chain = 0;
    for (const Transform* t = renderer.transform(); t; t = t->Parent()) chain = std::max(chain, t->Version());
    if (chain != s.chain) return nullptr;
    const Mesh* mesh = static_cast<const MeshRenderer&>(renderer).mesh.get();
    if (mesh && (s.centerChain != chain || s.centerMesh != mesh || s.centerMeshVersion != mesh->Version())) {
        s.worldCenter = mesh->GetBounds().Transformed(s.world).center;
        s.centerChain = chain;
        s.centerMesh = mesh;
        s.centerMeshVersion = mesh->Version();
    }
    center = s.worldCenter;
    return &s.world;
}

const glm::mat4* Redraw::FrameView(const Camera& camera) {
    if (!tracking_) return nullptr;
    for (const auto& [c, view] : Views())
        if (c == &camera) return &view;
    return nullptr;
}

bool Redraw::MayReach(const RenderComponent& renderer, const PixelRect& rect, bool owned) {
    if (!tracking_) return true;
    const RenderComponent::ScreenRecord& s = renderer.Screen();
    if (!s.drawn) return true;  // not placed this frame
    // A scene camera's draw of a kind whose bounds the record only takes on trust is always issued.
    if (!owned && s.kind != kMesh && s.kind != kParticles) return true;
    return s.rect.Overlaps(rect);
}

void Redraw::ComputeRegion(bool clockDue) {
    Tracking& t = T();
    ++t.frame;
    region_.Reset(Renderer::ScreenSize());
    if (whole_ || t.texturesOverflow || untracked_) region_.AddWhole();
    const bool fresh = untracked_;  // every renderer is drawn again, with the clock as it is now
    untracked_ = whole_ = false;
    t.texturesOverflow = false;
    const float now = Time::GameTime();
    const auto& renderers = RenderComponent::All();
    // With the cameras as they were, a renderer that looks as it did is where it was.
    const bool camerasSteady = !region_.Whole();
    for (RenderComponent* r : renderers) {
        RenderComponent::ScreenRecord& s = r->Screen();
        s.rectNow = {};
        s.seen = s.settled = false;
        s.forced = fresh;
        s.live = Drawable(r);
        s.layer = r->gameObject()->Layer();
    }

    // The screen cameras: what each draws, and where.
    const auto& cameras = Camera::All();
    for (Camera* c : cameras) {
        if (!Drawable(c) || c->targetTexture) continue;
        if (!c->CommandLists().empty() || HasEffects(*c)) region_.AddWhole();
        const glm::ivec4 viewport = ViewportOf(*c);
        const glm::mat4 vp = c->ProjectionMatrix() * ViewOf(*c);
        if (c->IsOwned()) {
            RenderComponent* owner = c->Owner();
            auto* canvas = owner && KindOf(*owner) == kCanvas ? static_cast<Canvas*>(owner) : nullptr;
            if (canvas && !canvas->IsDestroyRequested()) {
                // The canvas as a whole: where it is placed, and its runs' materials changing value.
                RenderComponent::ScreenRecord& s = canvas->Screen();
                const glm::mat4 placement = canvas->CameraPlacement(*c);
                Hash list, values, place;
                bool clock = false;
                for (const auto& m : canvas->SharedMaterials()) {
                    list.Ptr(m.get());
                    MixMaterial(values, m.get(), clock);
                }
                s.materialsFrame = t.frame;
                if (list.h == s.materialList && values.h != s.materialValues) s.forced = true;
                s.materialList = list.h;
                s.materialValues = values.h;
                s.readsClock = clock;
                place.Floats(placement);
                place.Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(canvas->sortingOrder)));
                See(s, place.h);
                s.rectNow = s.rectNow.Union(RectOf(viewport));
                // Its changed elements, in canvas space.
                t.canvasRects.clear();
                if (canvas->TakeChangedRects(t.canvasRects)) region_.Add(RectOf(viewport));
                const glm::mat4 toScreen = vp * placement;
                for (const glm::vec4& r : t.canvasRects)
                    region_.Add(Project(toScreen, glm::vec3(r.x, r.y, 0.f), glm::vec3(r.z, r.w, 0.f), viewport));
            }
            for (const OwnedDraw& d : Renderer::OwnedDraws(*c)) {
                if (!d.renderer || !d.mesh || d.renderer == canvas) continue;
                RenderComponent::ScreenRecord& s = d.renderer->Screen();
                See(s, BaseSignature(*d.renderer));
                Hash h;
                h.Mix(s.signatureNow);
                h.Floats(d.model);
                h.Ptr(d.mesh);
                h.Mix(d.mesh->Version());
                s.signatureNow = h.h;
                s.rectNow = s.rectNow.Union(Project(vp * d.model, d.mesh->GetBounds(), viewport));
            }
            continue;
        }
        for (RenderComponent* r : renderers) {
            RenderComponent::ScreenRecord& s = r->Screen();
            if (!s.live || s.layer < 0 || s.layer > 31 || !(c->cullingMask & (1u << s.layer))) continue;
            const Kind kind = KindOf(*r);
            if (kind == kMesh) {
                const auto* mr = static_cast<const MeshRenderer*>(r);
                if (!mr->mesh || mr->mesh->TriangleCount() == 0) continue;
                if (s.settled) continue;
                const bool first = !s.seen;
                See(s, BaseSignature(*r));
                // Looking as it did through cameras as they were, it is where it was: last frame's rect
                // holds. (Drawn by an owned camera too, its signature takes that draw's matrix in as well.)
                if (first && camerasSteady && s.drawn && s.signatureNow == s.signature) {
                    s.rectNow = s.rect;
                    s.settled = true;
                    continue;
                }
                s.rectNow = s.rectNow.Union(Project(vp * s.world, mr->mesh->GetBounds(), viewport));
            } else if (kind == kParticles) {
                const auto* ps = r->GetComponent<ParticleSystem>();
                glm::vec3 lo, hi;
                if (!ps || !ParticleBounds(*ps, lo, hi)) continue;
                See(s, BaseSignature(*r));
                s.forced = true;  // live particles move every frame
                s.rectNow = s.rectNow.Union(Project(vp, lo, hi, viewport));
            } else if (kind != kCanvas) {
                // A kind of renderer these records do not know: its bounds, taken as changed each frame.
                See(s, BaseSignature(*r));
                s.forced = true;
                s.rectNow = s.rectNow.Union(Project(vp, r->WorldBounds(), viewport));
            }
        }
    }

    // Projectors: their volume on the screen, drawn again when they or what casts into them moved.
    const auto& projectors = Projector::All();
    t.projectorRectsNow.assign(projectors.size(), PixelRect{});
    t.projectorSignaturesNow.assign(projectors.size(), 0);
    for (std::size_t i = 0; i < projectors.size(); ++i) {
        const Projector* p = projectors[i];
        if (!p->material || !Drawable(p)) continue;
        Hash h;
        h.Floats(p->TextureMatrix());
        h.Mix(p->ignoreLayers);
        bool clock = false;
        MixMaterial(h, p->material.get(), clock);
        if (clock) h.Float(now);
        t.projectorSignaturesNow[i] = h.h;
        const glm::mat4 toWorld = glm::inverse(p->ViewProjection());
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (int k = 0; k < 8; ++k) {
            const glm::vec4 w = toWorld * glm::vec4(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f, 1.f);
            const glm::vec3 corner = glm::vec3(w) / w.w;
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
        }
        PixelRect rect;
        for (Camera* c : cameras)
            if (Drawable(c) && !c->targetTexture && !c->IsOwned())
                rect = rect.Union(Project(c->ProjectionMatrix() * ViewOf(*c), lo, hi, ViewportOf(*c)));
        t.projectorRectsNow[i] = rect.Empty() ? PixelRect{0, 0, 1, 1} : rect;  // drawn: never empty
    }
    auto dirtyProjector = [&](std::size_t i) {
        if (i < t.projectors.size() && t.projectors[i].drawn) region_.Add(t.projectors[i].rect);
        if (i < t.projectorRectsNow.size() && t.projectorSignaturesNow[i]) region_.Add(t.projectorRectsNow[i]);
    };

    // Textures a camera draws into each frame: what samples them is drawn again when what the camera
    // sees changed.
    auto dirtyUsers = [&](const Texture* texture, bool drawnInto) {
        // Looked for only now: a frame rarely changes a texture, while every frame signs its renderers.
        bool known = false;
        for (RenderComponent* r : renderers) {
            RenderComponent::ScreenRecord& s = r->Screen();
            if (s.materialsFrame != t.frame) continue;  // not drawn this frame
            for (const auto& m : r->SharedMaterials())
                if (Samples(m.get(), texture)) {
                    known = true;
                    s.forced = true;
                    break;
                }
        }
        for (std::size_t i = 0; i < projectors.size(); ++i)
            if (t.projectorSignaturesNow[i] && Samples(projectors[i]->material.get(), texture)) {
                known = true;
                dirtyProjector(i);
            }
        for (const Camera* c : cameras)
            if (Drawable(c) && c->targetTexture && Samples(c->replacementMaterial.get(), texture)) known = true;
        if (known) return;
        // Sampled by nothing drawn: it reaches the screen only as a global value, if at all. A camera's
        // target that nothing samples may be shown some other way (an effect's copy): taken as all.
        bool global = drawnInto;
        for (int id = 0; !global && !Shader::PropertyName(id).empty(); ++id)
            if (const ShaderValue* v = Shader::GlobalValue(id); v && v->texture.get() == texture) global = true;
        if (global) region_.AddWhole();
    };
    std::size_t target = 0;
    for (Camera* c : cameras) {
        if (!Drawable(c) || !c->targetTexture) continue;
        Hash h;
        h.Ptr(c);
        bool clock = false;
        MixMaterial(h, c->replacementMaterial.get(), clock);
        if (c->IsOwned() || clock) h.Float(now);  // not followed: taken as changed
        const bool casters = c->replacementMaterial != nullptr;
        for (RenderComponent* r : renderers) {
            const RenderComponent::ScreenRecord& s = r->Screen();
            if (!s.live || (casters && !r->castShadows)) continue;
            if (s.layer < 0 || s.layer > 31 || !(c->cullingMask & (1u << s.layer))) continue;
            h.Mix(BaseSignature(*r));
            if (r->Screen().readsClock && !casters) h.Float(now);
        }
        if (target >= t.targets.size()) t.targets.emplace_back();
        Tracking::TargetRecord& rec = t.targets[target++];
        if (rec.camera != c || rec.signature != h.h) dirtyUsers(c->targetTexture.get(), true);
        rec = {c, h.h};
    }
    t.targets.resize(target);
    for (const Texture* texture : t.changedTextures) dirtyUsers(texture, false);
    t.changedTextures.clear();

    for (std::size_t i = 0; i < std::max(projectors.size(), t.projectors.size()); ++i) {
        const bool live = i < projectors.size() && t.projectorSignaturesNow[i] != 0;
        if (i >= t.projectors.size()) {
            if (live) dirtyProjector(i);
            continue;
        }
        const Tracking::ProjectorRecord& old = t.projectors[i];
        if (!live || old.projector != projectors[i] || old.signature != t.projectorSignaturesNow[i] ||
            !(old.rect == t.projectorRectsNow[i]) || !old.drawn)
            if (live || old.drawn) dirtyProjector(i);
    }
    t.projectors.resize(projectors.size());
    for (std::size_t i = 0; i < projectors.size(); ++i)
        t.projectors[i] = {projectors[i], t.projectorSignaturesNow[i], t.projectorRectsNow[i],
                           t.projectorSignaturesNow[i] != 0};

    // Each renderer against what the frame last drawn showed of it.
    for (RenderComponent* r : renderers) {
        RenderComponent::ScreenRecord& s = r->Screen();
        const bool ticks = s.seen && s.readsClock && clockDue;
        const bool changed = s.forced || ticks || s.seen != s.drawn ||
                             (s.seen && (s.signatureNow != s.signature || !(s.rectNow == s.rect)));
        if (changed) {
            // Where it was and where it is: overlapping, they would be merged anyway.
            if (s.drawn && s.seen && s.rect.Overlaps(s.rectNow)) {
                region_.Add(s.rect.Union(s.rectNow));
            } else {
                if (s.drawn) region_.Add(s.rect);
                if (s.seen) region_.Add(s.rectNow);
            }
            s.clock = now;
        }
        s.drawn = s.seen;
        s.rect = s.rectNow;
        s.signature = s.signatureNow;
    }
    for (const PixelRect& r : t.vanished) region_.Add(r);
    t.vanished.clear();
    region_.Finish();
}

void Redraw::Reset() {
    stamp_ = 1;
    drawnStamp_ = 0;
    skipping_ = false;
    lastDrawn_ = false;
    partial_ = true;
    whole_ = true;
    tracking_ = false;
    untracked_ = true;
    drawn_ = skipped_ = 0;
    pixels_ = 0;
    ambientTime_ = -1e9f;
    DrawnKey().Clear();
    DrawnCameraKey().Clear();
    Tracking& t = T();
    t.changedTextures.clear();
    t.vanished.clear();
    t.projectors.clear();
    t.targets.clear();
    t.texturesOverflow = false;
    for (RenderComponent* r : RenderComponent::All()) r->Screen() = {};
}

bool Redraw::Begin() {
    tracking_ = false;
    if (!skipping_) {
        ++drawn_;
        lastDrawn_ = true;
        untracked_ = true;
        region_.Reset(Renderer::ScreenSize());
        region_.AddWhole();
        pixels_ += region_.Area();
        return true;
    }
    // A canvas brings its batch up to date first: a change below it shows as a batch built again
    // (its mesh raises the stamp), while an unchanged canvas walks nothing.
    for (RenderComponent* r : RenderComponent::All())
        if (auto* canvas = KindOf(*r) == kCanvas ? static_cast<Canvas*>(r) : nullptr;
            canvas && !canvas->IsDestroyRequested()) {
            if (canvas->IsActiveAndEnabled() && canvas->DrawsItself())
                canvas->Rebuild();
            else
                canvas->DropChangedRects();  // no camera of its own takes them
        }
    GeometryKey& scratch = ScratchKey();
    GeometryKey& cameraScratch = ScratchCameraKey();
    const bool clock = WriteUnguarded(cameraScratch, scratch);
    // A hair under the period, so that three frames of 1/60 s reach it despite rounding.
    const bool clockDue = clock && Time::UnscaledTime() - ambientTime_ >= 1.f / AmbientRate - 1e-3f;
    const bool camerasChanged = !(cameraScratch == DrawnCameraKey());
    const bool draw = stamp_ != drawnStamp_ || camerasChanged || !(scratch == DrawnKey()) || clockDue;
    lastDrawn_ = draw;
    if (!draw) {
        ++skipped_;
        return false;
    }
    DrawnKey().swap(scratch);
    DrawnCameraKey().swap(cameraScratch);
    if (clockDue) ambientTime_ = Time::UnscaledTime();
    if (camerasChanged) whole_ = true;
    ComputeRegion(clockDue);
    tracking_ = true;
    pixels_ += partial_ ? region_.Area() : Renderer::ScreenSize().x * static_cast<long long>(Renderer::ScreenSize().y);
    ++drawn_;
    return true;
}

void Redraw::End() {
    tracking_ = false;
    drawnStamp_ = stamp_;
}

}  // namespace engine
