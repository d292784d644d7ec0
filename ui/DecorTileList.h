// The skin and theme tiles as the shop and the decor pop-up lay them out: one tile per configuration
// entry, made from a template under a scroll list's content, in rows from its top.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "kit/ComponentHelpers.h"

namespace UI {

// Rows of columns cells from the top of the content, centred across it.
struct TileGrid {
    int columns = 3;
    glm::vec2 cell{200, 260};  // each tile's size
    glm::vec2 spacing{16, 16};
    float padTop = 16, padBottom = 24;

    // Places tile i by its top edge (the list centres an item from it) and sizes it to a cell.
    void Place(engine::RectTransform* rt, int i) const {
        if (!rt) return;
        const int cols = std::max(columns, 1);
        const int row = i / cols, col = i % cols;
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = cell;
        const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) / 2) * (cell.x + spacing.x);
        rt->anchoredPosition = {x, -(padTop + static_cast<float>(row) * (cell.y + spacing.y))};
    }
    // Height of a content holding count tiles.
    float Height(int count) const {
        const int cols = std::max(columns, 1);
        const int rows = (count + cols - 1) / cols;
        return padTop + padBottom + static_cast<float>(rows) * cell.y +
               static_cast<float>(std::max(rows - 1, 0)) * spacing.y;
    }
};

// One tile of Tile per entry of items, set up with handler, appended to out; content grows to hold
// them. A missing template (logged by the registry) makes no tiles.
template <class Tile, class Item>
void BuildDecorTiles(const std::vector<Item>& items, const std::string& templatePath,
                     engine::GameObject* content, const TileGrid& grid,
                     const std::function<void(Tile*)>& handler, std::vector<engine::Ref<Tile>>& out) {
    int i = 0;
    for (const Item& item : items) {
        Tile* tile = OrvaneKit::TemplateUtil::LoadAndCreate<Tile>(templatePath, content);
        if (!tile) break;
        grid.Place(tile->mRectTransform(), i++);
        tile->Setup(item, handler);
        out.emplace_back(tile);
    }
    if (auto* rt = content ? dynamic_cast<engine::RectTransform*>(content->transform()) : nullptr)
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, grid.Height(i));
}

// The pictures of the tiles that show (active ones), asked for now: called as their page comes up,
// so that a page never opened draws none of its pictures.
template <class Tile>
void ShowDecorPictures(const std::vector<engine::Ref<Tile>>& tiles) {
    for (const auto& ref : tiles)
        if (Tile* tile = ref.Get(); tile && tile->gameObject()->ActiveSelf()) tile->ShowPictures();
}

}  // namespace UI
