// A font file read by FreeType, and for each pixel size a glyph atlas: glyphs rasterised on first use
// at exactly that size into one texture (white, coverage in alpha), so text is crisp at any scale.
// The atlas keeps no image of its own: each new glyph is uploaded as its own block, and a new context
// has the whole atlas rasterised again from the glyphs it placed. An atlas no text holds and none has
// asked for in a while is released (an animation's sizes come and go; a repeat soon after finds them).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Font;

struct Glyph {
    glm::ivec4 rect{0};     // x, y, width, height in the atlas, pixels from the bottom left
    glm::ivec2 bearing{0};  // from the pen to the bitmap's left edge and top edge, pixels
    float advance = 0;      // pixels
};

class FontAtlas {
public:
    FontAtlas(Font& font, int pixelSize);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    int PixelSize() const { return pixelSize_; }
    // Pixels above and below (negative) the baseline, and from one baseline to the next.
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineHeight() const { return lineHeight_; }
    // The glyph of a code point, rasterised on first use; a missing one falls back to the font's
    // missing-glyph box. Null only when the atlas is full.
    const Glyph* GetGlyph(char32_t codepoint);
    // Extra advance between two code points, pixels.
    float Kerning(char32_t left, char32_t right) const;
    // The atlas's texture. It starts small and is replaced by one twice the side when the glyphs
    // outgrow it (up to twelve ems a side): what was laid out from the old one must be laid out again.
    const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
    // Bumped each time the texture is replaced.
    unsigned Generation() const { return generation_; }

private:
    bool Pack(int w, int h, glm::ivec2& at);
    // A texture of twice the side with every placed glyph where it was; false at the largest side.
    bool Grow();
    // Loads and renders a code point's glyph into the face's slot at this atlas's size.
    bool Render(char32_t codepoint);
    // The whole atlas as it stands: white, clear, and every placed glyph's coverage in alpha.
    void Redraw(std::vector<std::uint8_t>& rgba);

    Font& font_;
    int pixelSize_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    std::shared_ptr<Texture2D> texture_;
    // Latin text (digits in counters, most labels) is looked up in place, so a glyph seen for the first
    // time in a frame costs no allocation; other code points go to the map.
    static constexpr char32_t InlineGlyphs = 128;
    Glyph inline_[InlineGlyphs];
    bool inlineKnown_[InlineGlyphs] = {};
    std::unordered_map<char32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool warnedFull_ = false;
    unsigned generation_ = 0;
};

class Font {
public:
    // Reads a font file under the assets root ("Fonts/DejaVuSans.ttf"). Null with a log line when the
    // file is missing or is not a font.
    static std::shared_ptr<Font> Load(std::string_view path);
    // The interface's shipped font (DejaVu Sans), loaded once; null only if it is missing.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }
    // Width in pixels of one line of text at a pixel size (clamped to 1..512), advances and kerning as
    // the atlas of that size lays them out, but with no atlas made: measuring a label at many trial
    // sizes must not leave an atlas behind for each.
    float MeasureWidth(std::string_view text, int pixelSize);
    // The atlas for a pixel size (clamped to 1..512), made on first request. A holder of the shared
    // one keeps it; otherwise it lives while something asks for it at least once every IdleFrames.
    std::shared_ptr<FontAtlas> Atlas(int pixelSize);
    FontAtlas& AtlasFor(int pixelSize) { return *Atlas(pixelSize); }
    // Atlases this font holds now (tests, benchmarks).
    int AtlasCount() const { return static_cast<int>(atlases_.size()); }
    // Frames an atlas nobody holds is kept after it was last asked for: ten seconds at 60 frames.
    static constexpr long IdleFrames = 600;

private:
    friend class FontAtlas;
    Font() = default;
    // Makes the face rasterise at this size (the face is shared by every atlas).
    void UseSize(int pixelSize);

    std::string name_;
    std::vector<std::uint8_t> data_;  // FreeType reads the face from here for its whole life
    void* face_ = nullptr;            // FT_Face
    int currentSize_ = 0;
    // Releases the atlases nobody holds that were not asked for in IdleFrames; at most once a frame.
    void ReleaseIdle();

    struct Entry {
        std::shared_ptr<FontAtlas> atlas;
        long lastUse = 0;  // Time::FrameCount of the last request, or of the last sweep that found it held
    };
    std::map<int, Entry> atlases_;
    long sweptFrame_ = -1;
};

// UTF-8 to code points; a malformed byte becomes U+FFFD and decoding goes on with the next byte.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
