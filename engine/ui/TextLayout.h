// Lays text out in a rect: lines broken at newlines and, when wrapping, at spaces (a word too long
// for the line is broken between letters), aligned in nine ways, with glyph origins on whole pixels.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/RectTransform.h"

namespace engine {

class FontAtlas;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct PlacedGlyph {
    glm::vec2 min{0.f}, max{0.f};  // local units
    glm::vec4 uv{0.f};             // min u, min v, max u, max v
    int line = 0;
    int source = 0;  // index of its code point in the text (newlines and spaces count too)
};

struct TextLayoutSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;         // false: lines run past the rect's right edge
    float lineSpacing = 1.f;  // times the font's line height
    float pixelScale = 1.f;   // screen pixels per local unit
};

// Storage kept between calls, so re-laying a steady text allocates nothing.
struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // local units
    int LineCount() const { return static_cast<int>(lineWidths.size()); }
};

// Lays text into rect (local units) with glyphs from atlas (whose pixel size is the font size times
// pixelScale).
void LayoutText(std::string_view text, FontAtlas& atlas, const UiRect& rect,
                const TextLayoutSettings& settings, TextLayoutResult& out);

}  // namespace engine
