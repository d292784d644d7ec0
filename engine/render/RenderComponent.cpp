// The registry of everything drawable, materials shared or instanced, and sorting layers.
#include "engine/render/RenderComponent.h"

#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Built on first call, so a renderer constructed during static initialisation still finds a usable
// list.
std::vector<RenderComponent*>& Registry() {
    static std::vector<RenderComponent*> all;
    return all;
}
}  // namespace

RenderComponent::RenderComponent() : sortingLayerValue_(Renderer::SortingLayerValue("Default")) {
    auto& all = Registry();
    registryIndex_ = all.size();
    all.push_back(this);
}

RenderComponent::~RenderComponent() {
    // What it showed is to be drawn over.
    if (screen_.drawn) Redraw::Vanished(screen_.rect);
    // Swap-remove keeps removal constant-time; draw order never depends on registry order alone.
    auto& all = Registry();
    // With four entries, destroying the one at index 1 moves entry 3 into slot 1 and sets its
    // index to 1. When this is itself the last, the two writes change nothing and the pop removes
    // it.
    RenderComponent* last = all.back();
    all[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
}

const std::vector<RenderComponent*>& RenderComponent::All() {
    return Registry();
}

void RenderComponent::GatherForOwnedCamera(const Camera&, std::vector<OwnedDraw>&) {}

void RenderComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // Flags run parallel to materials_; clearing them makes MaterialInstance copy afresh instead
    // of handing out a shared material as its own.
    instanced_.assign(materials_.size(), false);
}

void RenderComponent::AssignSharedMaterials(const std::vector<std::shared_ptr<Material>>& materials) {
    materials_.assign(materials.begin(), materials.end());
    instanced_.assign(materials_.size(), false);
}

void RenderComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
    } else {
        // Only slot 0 changes; later slots keep their materials and any copies already made.
        materials_[0] = std::move(material);
        instanced_[0] = false;
    }
}

Material* RenderComponent::MaterialInstance(int index) {
    if (index < 0 || index >= static_cast<int>(materials_.size()) || !materials_[index]) return nullptr;
    if (!instanced_[index]) {
        // The copy replaces the shared pointer in the list, so SharedMaterials and the draws
        // gathered from it use the copy from then on.
        materials_[index] = std::make_shared<Material>(*materials_[index]);
        instanced_[index] = true;
    }
    return materials_[index].get();
}

void RenderComponent::SetSortingLayerName(std::string_view name) {
    if (!Renderer::HasSortingLayer(name)) {
        Log::Warning("unknown sorting layer " + std::string(name) + "; drawn in Default");
        sortingLayerName_ = "Default";
        // Looked up, not assumed 0: with layers {"Back", "Default"} it is 1.
        // Renderer::SetSortingLayers calls this method again on every renderer because such
        // positions shift.
        sortingLayerValue_ = Renderer::SortingLayerValue("Default");
        return;
    }
    sortingLayerName_ = name;
    sortingLayerValue_ = Renderer::SortingLayerValue(name);
}

}  // namespace engine
