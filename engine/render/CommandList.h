// Extra draws a camera makes after its image effects, over their result: the tutorial draws the
// bottles it points at above its darkening mask this way.
#pragma once

#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Material;
class RenderComponent;

// Draws chosen renderers with chosen materials after the camera's image effects, over their result.
class CommandList {
public:
    struct Item {
        Ref<RenderComponent> renderer;       // a renderer destroyed since is skipped
        std::shared_ptr<Material> material;  // null: the renderer's own first material
    };

    CommandList() { items_.reserve(8); }

    // Empties the list, keeping its storage.
    void Clear() { items_.clear(); }
    // Draws renderer's first sub-mesh where the renderer is, with material (null: the renderer's own),
    // whether or not the renderer is enabled: a highlighted object is hidden from the ordinary pass and
    // drawn here alone.
    void DrawRenderer(RenderComponent* renderer, std::shared_ptr<Material> material);

    const std::vector<Item>& Items() const { return items_; }

private:
    std::vector<Item> items_;
};

}  // namespace engine
