// The skin and theme tile templates of the shop page and the decor pop-up.
#pragma once

#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class RectTransform;
class ScrollRect;
class Toggle;
}  // namespace engine

class DecorTiles {
public:
    DecorTiles() = delete;

    static constexpr const char* BottleItemPath = "UI/Decor/BottleItem";
    static constexpr const char* ThemeItemPath = "UI/Decor/ThemeItem";

    // Registers both tile templates unless they already are (the views that list tiles call it).
    static void EnsureRegistered();

    // A row of pill tab toggles of width each, centred at pos from anchor; the first is on. Each tab
    // shows a blue face when on and a cream one when off.
    static std::vector<engine::Toggle*> TabRow(engine::RectTransform* parent, glm::vec2 anchor, glm::vec2 pos,
                                               std::initializer_list<const char*> names, float width);
    // A vertical scroll list of size on a sand well: a masked viewport whose taps and drags are the
    // list's, and a content rectangle stretched across it, pinned to its top (the tiles' parent).
    static engine::ScrollRect* TileList(engine::RectTransform* parent, const char* name, glm::vec2 size,
                                        glm::vec2 anchor, glm::vec2 pos);
};
