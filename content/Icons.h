// The interface's art, drawn by us at start-up: vector icons and the rounded panel, button, shadow and
// glow shapes, rasterised from signed-distance shapes into one RGBA atlas and cut into named sprites.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "engine/ui/Sprite.h"

class Icons {
public:
    Icons() = delete;

    static constexpr int AtlasSize = 1024;  // pixels, square
    static constexpr int IconCell = 128;    // pixels per icon, square; drawn white to be tinted

    // The icon set every screen draws from, in atlas order.
    static std::span<const std::string_view> IconNames();
    // The shape sprites: "panel", "card", "button", "pill", "shadow", "circle", "glow", "rays" (the
    // first five nine-sliced).
    static std::span<const std::string_view> ShapeNames();

    // The sprite of an icon or shape, owned by the atlas (lives for the program); null with one
    // warning naming it when there is none. Builds the atlas on first use.
    static engine::Sprite* Get(std::string_view name);
    // The same sprite as an image holds it; null with the same warning.
    static std::shared_ptr<engine::Sprite> Shared(std::string_view name);
    // The atlas texture (rows bottom first), built on first use.
    static const std::shared_ptr<engine::Texture2D>& Atlas();
};
