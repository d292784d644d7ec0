// FreeType faces and glyph atlases.
#include "engine/ui/Font.h"

#include <algorithm>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace engine {
namespace {
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("font: FreeType could not start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}
FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}
int AtlasSide(int pixelSize) {
    // Twelve ems a side holds about two hundred Latin glyphs (an average glyph is well under an em
    // wide), twice what a screen's labels use. Not rounded up to a power of two: at 4 bytes a texel
    // that doubling was most of the atlases' memory.
    const int side = (pixelSize * 12 + 63) / 64 * 64;
    return std::clamp(side, 256, 2048);
}
// Where an atlas starts: most sizes only ever hold a label or two, a few dozen glyphs, which three
// ems a side takes. It grows towards AtlasSide when it fills.
int FirstAtlasSide(int pixelSize) {
    return std::min(std::clamp((pixelSize * 3 + 63) / 64 * 64, 128, 2048), AtlasSide(pixelSize));
}
}  // namespace

void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

std::shared_ptr<Font> Font::Load(std::string_view path) {
    if (!Resources::IsSafePath(path)) {
        Log::Warning("font: refused path " + std::string(path));
        return nullptr;
    }
    const auto file = Resources::Root() / std::string(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("font: missing " + std::string(path));
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->name_ = std::string(path);
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    FT_Face face = nullptr;
    if (!Library() || FT_New_Memory_Face(Library(), font->data_.data(),
                                         static_cast<FT_Long>(font->data_.size()), 0, &face) != 0) {
        Log::Warning("font: not a font file " + std::string(path));
        return nullptr;
    }
    font->face_ = face;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = Load("Fonts/DejaVuSans.ttf");
    return font;
}

std::shared_ptr<Font> Font::DefaultBold() {
    static std::shared_ptr<Font> font = Load("Fonts/DejaVuSans-Bold.ttf");
    return font;
}

Font::~Font() {
    atlases_.clear();
    if (face_) FT_Done_Face(Face(face_));
}

void Font::UseSize(int pixelSize) {
    if (currentSize_ == pixelSize) return;
    FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize));
    currentSize_ = pixelSize;
}

float Font::MeasureWidth(std::string_view text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    UseSize(pixelSize);
    FT_Face face = Face(face_);
    static thread_local std::vector<char32_t> cps;
    DecodeUtf8(text, cps);
    const bool kerning = FT_HAS_KERNING(face);
    float width = 0;
    FT_UInt prev = 0;
    for (char32_t cp : cps) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // The hinted advance, as the atlas's rendered glyph has it, without rendering the bitmap.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
            width += static_cast<float>(face->glyph->advance.x) / 64.f;
        if (kerning && prev) {
            FT_Vector k{};
            FT_Get_Kerning(face, prev, index, FT_KERNING_DEFAULT, &k);
            width += static_cast<float>(k.x) / 64.f;
        }
        prev = index;
    }
    return width;
}

std::shared_ptr<FontAtlas> Font::Atlas(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    ReleaseIdle();
    auto& slot = atlases_[pixelSize];
    if (!slot.atlas) slot.atlas = std::make_shared<FontAtlas>(*this, pixelSize);
    slot.lastUse = Time::FrameCount();
    return slot.atlas;
}

void Font::ReleaseIdle() {
    const long now = Time::FrameCount();
    if (now == sweptFrame_) return;
    sweptFrame_ = now;
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        Entry& e = it->second;
        if (e.atlas.use_count() > 1) e.lastUse = now;  // held is in use
        it = now - e.lastUse > IdleFrames ? atlases_.erase(it) : std::next(it);
    }
}

namespace {
// Glyph edges must not bleed into their neighbours when sampled between texels: the atlas is white
// everywhere, clear where no glyph covers it.
void FillClearWhite(std::uint8_t* px, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) px[i] = px[i + 1] = px[i + 2] = 255, px[i + 3] = 0;
}

// The face slot's bitmap as a block of white with its coverage in alpha, rows bottom first.
void CoverageBlock(const FT_Bitmap& bmp, std::vector<std::uint8_t>& out) {
    const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
    out.resize(static_cast<std::size_t>(w) * h * 4);
    FillClearWhite(out.data(), out.size());
    for (int row = 0; row < h; ++row) {
        // FreeType's rows run top down; the texture's bottom up.
        const unsigned char* src = bmp.buffer + static_cast<std::ptrdiff_t>(row) * bmp.pitch;
        std::uint8_t* dst = &out[static_cast<std::size_t>(h - 1 - row) * w * 4];
        for (int x = 0; x < w; ++x) dst[x * 4 + 3] = src[x];
    }
}
}  // namespace

FontAtlas::FontAtlas(Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    const int side = FirstAtlasSide(pixelSize);
    texture_ = std::make_shared<Texture2D>(side, side);
    texture_->SetName(font.Name() + "@" + std::to_string(pixelSize));
    auto& px = texture_->MutablePixels();
    FillClearWhite(px.data(), px.size());
    texture_->Apply();
    texture_->DropPixelsOnUpload([this](std::vector<std::uint8_t>& rgba) { Redraw(rgba); });
    font_.UseSize(pixelSize);
    const FT_Size_Metrics& m = Face(font_.face_)->size->metrics;
    ascender_ = static_cast<float>(m.ascender) / 64.f;
    descender_ = static_cast<float>(m.descender) / 64.f;
    lineHeight_ = static_cast<float>(m.height) / 64.f;
}

bool FontAtlas::Grow() {
    const int side = texture_->Width(), most = AtlasSide(pixelSize_);
    if (side >= most) return false;
    const int grown = std::min(side * 2, most);
    // Texts batched this frame still draw from the old texture: it keeps what the backend holds.
    texture_->AbandonPixels([](std::vector<std::uint8_t>& rgba) { FillClearWhite(rgba.data(), rgba.size()); });
    auto next = std::make_shared<Texture2D>(grown, grown);
    next->SetName(texture_->Name());
    texture_ = std::move(next);
    Redraw(texture_->MutablePixels());
    texture_->Apply();
    texture_->DropPixelsOnUpload([this](std::vector<std::uint8_t>& rgba) { Redraw(rgba); });
    ++generation_;
    return true;
}

FontAtlas::~FontAtlas() {
    // The texture may outlive the atlas (a material not yet let go of still holds it), but no text
    // draws from it any more: what it would remake for a new context no longer matters, and a blank
    // image costs nothing to keep.
    texture_->AbandonPixels([](std::vector<std::uint8_t>& rgba) { FillClearWhite(rgba.data(), rgba.size()); });
}

bool FontAtlas::Render(char32_t codepoint) {
    font_.UseSize(pixelSize_);
    FT_Face face = Face(font_.face_);
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);  // 0: the missing-glyph box
    return FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0;
}

void FontAtlas::Redraw(std::vector<std::uint8_t>& rgba) {
    FillClearWhite(rgba.data(), rgba.size());
    const int side = texture_->Width();
    std::vector<std::uint8_t> block;
    auto place = [&](char32_t codepoint, const Glyph& g) {
        if (g.rect.z <= 0 || g.rect.w <= 0 || !Render(codepoint)) return;
        const FT_Bitmap& bmp = Face(font_.face_)->glyph->bitmap;
        if (static_cast<int>(bmp.width) != g.rect.z || static_cast<int>(bmp.rows) != g.rect.w) return;
        CoverageBlock(bmp, block);
        const std::size_t row = static_cast<std::size_t>(g.rect.z) * 4;
        for (int y = 0; y < g.rect.w; ++y)
            std::copy_n(&block[static_cast<std::size_t>(y) * row], row,
                        &rgba[(static_cast<std::size_t>(g.rect.y + y) * side + g.rect.x) * 4]);
    };
    for (char32_t cp = 0; cp < InlineGlyphs; ++cp)
        if (inlineKnown_[cp]) place(cp, inline_[cp]);
    for (const auto& [cp, g] : glyphs_) place(cp, g);
}

bool FontAtlas::Pack(int w, int h, glm::ivec2& at) {
    const int side = texture_->Width();
    if (shelfX_ + w + 1 > side) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > side || w + 2 > side) return false;
    at = {shelfX_, shelfY_};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Glyph* FontAtlas::GetGlyph(char32_t codepoint) {
    const bool inlined = codepoint < InlineGlyphs;
    if (inlined && inlineKnown_[codepoint]) return &inline_[codepoint];
    if (!inlined)
        if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (!Render(codepoint)) {
        Log::Warning("font: a glyph could not be rasterised");
        return nullptr;
    }
    const FT_GlyphSlot slot = Face(font_.face_)->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    Glyph g;
    g.advance = static_cast<float>(slot->advance.x) / 64.f;
    g.bearing = {slot->bitmap_left, slot->bitmap_top};
    const int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
    if (w > 0 && h > 0) {
        glm::ivec2 at;
        bool packed = Pack(w, h, at), grew = false;
        while (!packed && Grow()) packed = Pack(w, h, at), grew = true;
        // Growing rasterised every other glyph through the face's one slot: this one again.
        if (grew && !Render(codepoint)) packed = false;
        if (!packed) {
            if (!warnedFull_) Log::Warning("font: glyph atlas full at " + std::to_string(pixelSize_) + " px");
            warnedFull_ = true;
            return nullptr;
        }
        g.rect = {at.x, at.y, w, h};
        static thread_local std::vector<std::uint8_t> block;
        CoverageBlock(bmp, block);
        texture_->SetRegion(g.rect, block);
    }
    if (inlined) {
        inline_[codepoint] = g;
        inlineKnown_[codepoint] = true;
        return &inline_[codepoint];
    }
    return &glyphs_.emplace(codepoint, g).first->second;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    FT_Face face = Face(font_.face_);
    if (!FT_HAS_KERNING(face)) return 0;
    font_.UseSize(pixelSize_);
    FT_Vector k{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                   &k);
    return static_cast<float>(k.x) / 64.f;
}

}  // namespace engine
