// Text geometry from the layout, and the shadow and outline effects.
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"

namespace engine {

Text::Text() {
    layout_.glyphs.reserve(64);
    layout_.lineWidths.reserve(4);
}

std::shared_ptr<Texture> Text::MainTexture() const {
    if (lastAtlas_) return lastAtlas_->Texture();
    return Texture2D::White();
}

int Text::RasterSize(float fontSize, float canvasScale, float ownScale) {
    const float rest = std::max(fontSize * canvasScale, 1.f);
    const float exact = rest * ownScale;
    if (std::abs(ownScale - 1.f) < 1e-3f || !(exact > 0.f)) return std::clamp(static_cast<int>(std::lround(exact)), 1, 512);
    // Three steps an octave from the size at rest: a doubled label is still exact, and the most a
    // glyph is drawn scaled down is by a fifth. Below 8 pixels text is a smudge anyway: one step
    // does for all of it.
    constexpr float StepsPerOctave = 3.f, Smallest = 8.f;
    float step = std::ceil(std::log2(exact / rest) * StepsPerOctave - 1e-3f);
    const float lowest = std::ceil(std::log2(std::min(Smallest, rest) / rest) * StepsPerOctave - 1e-3f);
    step = std::max(step, lowest);
    const float size = rest * std::exp2(step / StepsPerOctave);
    return std::clamp(static_cast<int>(std::lround(size)), 1, 512);
}

bool Text::WriteGeometryKey(GeometryKey& key) const {
    if (typeid(*this) != typeid(Text)) return false;
    key.Add(std::string_view(text));
    // The font is held here (or is the default, held for good): its address cannot come back as another.
    key.Add(static_cast<const void*>(font ? font.get() : nullptr));
    key.Add(fontSize);
    key.Add(alignment);
    key.Add(wrap);
    key.Add(lineSpacing);
    key.Add(maxVisibleCharacters);
    // A build on a ladder step is done again at the exact size once the scale holds still. The canvas
    // compares this with what it read after the last build and the graphic with what it read before
    // it: the value the settling takes is new to both, whatever came before.
    const long since = scaleSince_;
    key.Add(!builtOnStep_ ? -1L : Time::FrameCount() - since >= SettleFrames ? -2L - since : since);
    return true;
}

void Text::PopulateMesh(UiMesh& mesh, float pixelScale) {
    Font* f = font ? font.get() : Font::Default().get();
    if (!f || text.empty() || fontSize <= 0) return;
    const RectTransform* rt = rectTransform();
    const UiRect rect = rt ? rt->Rect() : UiRect{};
    const Canvas* canvas = GetCanvas();
    const float canvasScale = canvas ? canvas->ScaleFactor() : 1.f;
    if (pixelScale != builtScale_) scaleSince_ = Time::FrameCount();
    builtScale_ = pixelScale;
    const bool settled = Time::FrameCount() - scaleSince_ >= SettleFrames;
    const float ownScale = settled || !(canvasScale > 0) ? 1.f : pixelScale / canvasScale;
    const int pixelSize = RasterSize(fontSize, settled ? pixelScale : canvasScale, ownScale);
    builtOnStep_ = pixelSize != RasterSize(fontSize, pixelScale, 1.f);
    lastAtlas_ = f->Atlas(pixelSize);
    FontAtlas& atlas = *lastAtlas_;
    TextLayoutSettings s;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    // The atlas's pixel size is rounded; lay out with its own pixels-per-unit so glyphs map 1:1.
    s.pixelScale = static_cast<float>(pixelSize) / fontSize;
    // Laid out again only when what the layout reads changed: a colour alone keeps it.
    static GeometryKey key;
    key.Clear();
    key.Add(std::string_view(text));
    key.Add(static_cast<const void*>(&atlas));
    key.Add(atlas.Generation());
    key.Add(rect);
    key.Add(s.alignment);
    key.Add(s.wrap);
    key.Add(s.lineSpacing);
    key.Add(s.pixelScale);
    if (layouts_ == 0 || !(key == layoutKey_)) {
        LayoutText(text, atlas, rect, s, layout_);
        layoutKey_ = key;
        ++layouts_;
    }
    const Color c = FinalColor();
    for (const PlacedGlyph& g : layout_.glyphs) {
        if (maxVisibleCharacters >= 0 && g.source >= maxVisibleCharacters) break;
        mesh.AddQuad({glm::vec3(g.min, 0), {g.uv.x, g.uv.y}, c},
                     {glm::vec3(g.min.x, g.max.y, 0), {g.uv.x, g.uv.w}, c},
                     {glm::vec3(g.max, 0), {g.uv.z, g.uv.w}, c},
                     {glm::vec3(g.max.x, g.min.y, 0), {g.uv.z, g.uv.y}, c});
    }
}

void Shadow::AddCopy(UiMesh& mesh, std::size_t v, std::size_t i, glm::vec2 d) {
    // The original is the last v vertices and i indices; its copy goes in front of everything, so
    // the original keeps drawing on top.
    const std::size_t vo = mesh.vertices.size() - v, io = mesh.indices.size() - i;
    copy_.vertices.assign(mesh.vertices.begin() + static_cast<std::ptrdiff_t>(vo), mesh.vertices.end());
    copy_.indices.assign(mesh.indices.begin() + static_cast<std::ptrdiff_t>(io), mesh.indices.end());
    for (UiVertex& x : copy_.vertices) {
        x.position += glm::vec3(d, 0);
        const float a = useGraphicAlpha ? x.color.a : 1.f;
        x.color = {effectColor.r, effectColor.g, effectColor.b, effectColor.a * a};
    }
    for (auto& idx : copy_.indices) idx -= static_cast<std::uint32_t>(vo);
    for (auto& idx : mesh.indices) idx += static_cast<std::uint32_t>(v);
    mesh.vertices.insert(mesh.vertices.begin(), copy_.vertices.begin(), copy_.vertices.end());
    mesh.indices.insert(mesh.indices.begin(), copy_.indices.begin(), copy_.indices.end());
}

bool Shadow::WriteGeometryKey(GeometryKey& key) const {
    const bool outline = typeid(*this) == typeid(Outline);
    if (!outline && typeid(*this) != typeid(Shadow)) return false;
    key.Add(outline);
    key.Add(effectColor);
    key.Add(effectDistance);
    key.Add(useGraphicAlpha);
    return true;
}

void Shadow::ModifyMesh(UiMesh& mesh) {
    AddCopy(mesh, mesh.vertices.size(), mesh.indices.size(), effectDistance);
}

void Outline::ModifyMesh(UiMesh& mesh) {
    const std::size_t v = mesh.vertices.size(), i = mesh.indices.size();
    const glm::vec2 e = effectDistance;
    for (glm::vec2 d : {e, glm::vec2(-e.x, e.y), glm::vec2(e.x, -e.y), -e}) AddCopy(mesh, v, i, d);
}

}  // namespace engine
