// A camera's list of late draws.
#include "engine/render/CommandList.h"

#include "engine/render/RenderComponent.h"

namespace engine {

void CommandList::DrawRenderer(RenderComponent* renderer, std::shared_ptr<Material> material) {
    if (!renderer) return;
    items_.push_back({renderer, std::move(material)});
}

}  // namespace engine
