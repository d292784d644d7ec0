// The frame's draw-or-skip decision.
#include "engine/Redraw.h"

#include <unordered_map>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponent.h"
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

// What no setter guards, as it stood when the last frame was drawn.
GeometryKey& DrawnKey() {
    static GeometryKey key;
    return key;
}
GeometryKey& ScratchKey() {
    static GeometryKey key;
    return key;
}

// Whether a shader reads the clock, by its source; kept per shader and its version, since a shader
// registered again keeps its object.
bool ReadsClock(const Shader* shader) {
    static std::unordered_map<const Shader*, std::pair<std::uint32_t, bool>> known;
    if (!shader) return false;
    auto [it, added] = known.try_emplace(shader, 0, false);
    if (added || it->second.first != shader->Version()) {
        const bool reads = shader->VertexSource().find("u_Time") != std::string::npos ||
                           shader->FragmentSource().find("u_Time") != std::string::npos;
        it->second = {shader->Version(), reads};
    }
    return it->second.second;
}

// Writes what the frame would draw that no stamp covers; true when some of it moves with the clock.
bool WriteUnguarded(GeometryKey& key) {
    key.Clear();
    key.Add(Renderer::ScreenSize());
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
        key.Add(k);
    }
    bool clock = false;
    for (const RenderComponent* r : RenderComponent::All()) {
        if (r->IsDestroyRequested() || !r->IsActiveAndEnabled()) continue;
        const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(r);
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

}  // namespace

void Redraw::Reset() {
    stamp_ = 1;
    drawnStamp_ = 0;
    skipping_ = false;
    lastDrawn_ = false;
    drawn_ = skipped_ = 0;
    lastDrawTime_ = 0;
    DrawnKey().Clear();
}

bool Redraw::Begin() {
    if (!skipping_) {
        ++drawn_;
        lastDrawn_ = true;
        return true;
    }
    // A canvas brings its batch up to date first: a change below it shows as a batch built again
    // (its mesh raises the stamp), while an unchanged canvas walks nothing.
    for (RenderComponent* r : RenderComponent::All())
        if (auto* canvas = dynamic_cast<Canvas*>(r);
            canvas && !canvas->IsDestroyRequested() && canvas->IsActiveAndEnabled() && canvas->DrawsItself())
            canvas->Rebuild();
    GeometryKey& scratch = ScratchKey();
    const bool clock = WriteUnguarded(scratch);
    bool draw = stamp_ != drawnStamp_ || !(scratch == DrawnKey());
    // A hair under the period, so that three frames of 1/60 s reach it despite rounding.
    if (!draw && clock && Time::UnscaledTime() - lastDrawTime_ >= 1.f / AmbientRate - 1e-3f) draw = true;
    lastDrawn_ = draw;
    if (!draw) {
        ++skipped_;
        return false;
    }
    DrawnKey().swap(scratch);
    ++drawn_;
    return true;
}

void Redraw::End() {
    drawnStamp_ = stamp_;
    lastDrawTime_ = Time::UnscaledTime();
}

}  // namespace engine
