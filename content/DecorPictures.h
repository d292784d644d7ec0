// The shop's pictures, drawn from the game's own art: each bottle skin's template with sample water in
// it, and each theme's scene as the table shows it. One maker per picture path that the bottle and
// theme configurations name, so a new skin or theme gets its pictures without code. A picture is
// rendered once, on its first request, and kept as a texture; without a renderer it is a small blank
// sprite of the same native size.
#pragma once

#include <array>

#include <glm/glm.hpp>

struct BottleConfig;
struct ThemeConfig;

class DecorPictures {
public:
    DecorPictures() = delete;

    enum class BottleLook { Show1, Show2, Background };

    // Native sizes in units of the 720 x 1280 reference screen; every picture holds PixelsPerUnit()
    // texture pixels a unit.
    static constexpr glm::vec2 Show1Size{96, 216};      // the tile's front bottle
    static constexpr glm::vec2 Show2Size{76, 172};      // the two smaller bottles beside it
    static constexpr glm::vec2 BottleBgSize{208, 272};  // behind them, the tile's card
    static constexpr glm::vec2 ThumbnailSize{216, 384};  // a theme, portrait like the screen
    // Texture pixels a unit of the pictures drawn now: as many as the screen has real pixels a
    // reference unit, rounded up to a half, from 1 to 2. A tile never shows a picture larger than its
    // native size, so a phone's pictures need no more than one pixel a unit, and a tablet's canvas
    // (about two pixels a unit) keeps them sharp with two. A picture keeps the density it was drawn at.
    static float PixelsPerUnit();

    // Makers for every picture of the configurations as loaded (DataManager).
    static void Register();
    static void Register(const BottleConfig& bottles, const ThemeConfig& themes);

    static glm::vec2 NativeSize(BottleLook look);
    // The sample water of a skin's picture, bottom layer first (colour codes, 0 past the last layer):
    // Show1 four distinct colours, Show2 three others; chosen by the skin's place in the configuration.
    static std::array<int, 4> SampleLayers(int skinIndex, BottleLook look);
};
