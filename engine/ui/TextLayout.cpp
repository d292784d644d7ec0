// Line breaking and alignment, in pixels of the atlas, then back to local units.
#include "engine/ui/TextLayout.h"

#include <cmath>

#include "engine/ui/Font.h"

namespace engine {
namespace {
struct Line {
    std::size_t begin, end;  // code points [begin, end), trailing spaces excluded
    float width;             // pixels
};

// Scratch buffers kept between calls to reuse their capacity, one set per thread; LayoutText must
// therefore not be entered again on a thread while it is running there.
thread_local std::vector<char32_t> tCodepoints;
thread_local std::vector<Line> tLines;

// A prev of 0 marks the start of a line, where no kerning applies; a missing glyph has no advance
// of its own.
float Advance(FontAtlas& atlas, char32_t prev, char32_t cp) {
    const Glyph* g = atlas.GetGlyph(cp);
    return (g ? g->advance : 0.f) + (prev ? atlas.Kerning(prev, cp) : 0.f);
}

float Width(FontAtlas& atlas, const std::vector<char32_t>& cps, std::size_t b, std::size_t e) {
    float w = 0;
    for (std::size_t i = b; i < e; ++i) w += Advance(atlas, i > b ? cps[i - 1] : 0, cps[i]);
    return w;
}
}  // namespace

// Works in three passes: finds the line breaks, trims and measures each line, then places the
// glyphs. Everything is in atlas pixels until the results are divided by scale.
void LayoutText(std::string_view text, FontAtlas& atlas, const UiRect& rect, const TextLayoutSettings& s,
                TextLayoutResult& out) {
    out.glyphs.clear();
    out.lineWidths.clear();
    auto& cps = tCodepoints;
    auto& lines = tLines;
    DecodeUtf8(text, cps);
    lines.clear();
    const float scale = s.pixelScale > 0 ? s.pixelScale : 1.f;
    const float maxWidth = rect.size.x * scale;

    // Greedy breaking: a line takes words while they fit; spaces at a break are dropped.
    std::size_t i = 0;
    // The <= lets empty text, or text ending in a newline, still yield a last empty line, so there
    // is at least one line and lines.size() - 1 below cannot wrap around.
    while (i <= cps.size()) {
        std::size_t lineBegin = i, lastBreak = std::string_view::npos;
        float width = 0;
        std::size_t j = i;
        bool broke = false;
        for (; j < cps.size() && cps[j] != U'\n'; ++j) {
            const float adv = Advance(atlas, j > lineBegin ? cps[j - 1] : 0, cps[j]);
            if (cps[j] == U' ') lastBreak = j;
            // Spaces never force a break, and the first character of a line is taken however
            // narrow the rect is, so each pass moves forward.
            if (s.wrap && cps[j] != U' ' && width + adv > maxWidth && j > lineBegin) {
                // Breaks at the last space, or inside the word when there is none. With 10-pixel
                // characters and a width of 45, "aa bbb" overflows at its second b: the line ends
                // at 2 and the next starts at 3.
                std::size_t end =
                    lastBreak != std::string_view::npos && lastBreak > lineBegin ? lastBreak : j;
                std::size_t next = end;
                while (next < cps.size() && cps[next] == U' ') ++next;
                lines.push_back({lineBegin, end, 0});
                i = next;
                broke = true;
                break;
            }
            width += adv;
        }
        if (broke) continue;
        lines.push_back({lineBegin, j, 0});
        i = j + 1;  // past the newline, or past the end
    }
    // Trailing spaces are left out of the width, or they would shift centred and right-aligned
    // lines.
    for (Line& l : lines) {
        while (l.end > l.begin && cps[l.end - 1] == U' ') --l.end;
        l.width = Width(atlas, cps, l.begin, l.end);
    }

    const float lineHeight = atlas.LineHeight() * s.lineSpacing;
    const float blockHeight =
        atlas.Ascender() - atlas.Descender() + lineHeight * static_cast<float>(lines.size() - 1);
    // The alignment counts by rows of three: 5 gives row 1, column 2, the middle right.
    const int row = static_cast<int>(s.alignment) / 3, col = static_cast<int>(s.alignment) % 3;
    const float rectH = rect.size.y * scale;
    // Height of the block's top above the rect's bottom: for a rect of 100 and a block of 40 it is
    // 100, 70 or 40.
    const float top = row == 0 ? rectH : row == 1 ? (rectH + blockHeight) * 0.5f : blockHeight;
    const glm::vec2 originPx = rect.min * scale;
    const glm::vec2 texSize(atlas.Texture()->Width(), atlas.Texture()->Height());

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const float x0 = col == 0 ? 0.f : col == 1 ? (maxWidth - l.width) * 0.5f : maxWidth - l.width;
        out.lineWidths.push_back(l.width / scale);
        // Whole pixels for the pen's baseline start: glyph texels land on screen pixels.
        float penX = std::round(originPx.x + x0);
        const float baseline =
            std::round(originPx.y + top - atlas.Ascender() - lineHeight * static_cast<float>(li));
        for (std::size_t k = l.begin; k < l.end; ++k) {
            // Added even before a missing glyph, as in Advance, so the pen covers the same width
            // the line was measured at.
            if (k > l.begin) penX += atlas.Kerning(cps[k - 1], cps[k]);
            const Glyph* g = atlas.GetGlyph(cps[k]);
            if (!g) continue;
            if (g->rect.z > 0 && g->rect.w > 0) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const float gx = std::round(penX) + static_cast<float>(g->bearing.x);
                // The glyph's bottom edge: a bearing of 12 and a height of 15 put it 3 pixels
                // below the baseline.
                const float gy = baseline + static_cast<float>(g->bearing.y - g->rect.w);
                PlacedGlyph p;
                p.min = glm::vec2(gx, gy) / scale;
                p.max = glm::vec2(gx + g->rect.z, gy + g->rect.w) / scale;
                p.uv = {g->rect.x / texSize.x, g->rect.y / texSize.y, (g->rect.x + g->rect.z) / texSize.x,
                        (g->rect.y + g->rect.w) / texSize.y};
                p.line = static_cast<int>(li);
                // An index into the whole text, counting newlines and dropped spaces; Text stops
                // at the first one past maxVisibleCharacters, so glyphs must stay in ascending
                // order.
                p.source = static_cast<int>(k);
                out.glyphs.push_back(p);
            }
            penX += g->advance;
        }
    }
}

}  // namespace engine
