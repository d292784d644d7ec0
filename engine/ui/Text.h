// A text graphic: UTF-8 laid out in its rect and drawn from the glyph atlas of the size it really
// has on screen (font size times the canvas scale and its own scale), so it stays crisp.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;
class FontAtlas;

class Text : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null: the shipped default font
    float fontSize = 28;         // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.f;
    // Characters (code points, the unseen ones too) drawn from the start; below 0, all. The layout is
    // the whole text's, so a line being typed does not rewrap.
    int maxVisibleCharacters = -1;

    std::shared_ptr<Texture> MainTexture() const override;
    // The atlas of the last build (null before the first); its pixel size is what was rasterised.
    FontAtlas* LastAtlas() const { return lastAtlas_; }
    const TextLayoutResult& LastLayout() const { return layout_; }
    // How many times the text was laid out; a new colour or place alone lays nothing out (tests
    // read it).
    unsigned Layouts() const { return layouts_; }

protected:
    void PopulateMesh(UiMesh& mesh, float pixelScale) override;
    // Only for a Text itself; the layout is kept with the geometry until one of these changes.
    bool WriteGeometryKey(GeometryKey& key) const override;

private:
    FontAtlas* lastAtlas_ = nullptr;
    TextLayoutResult layout_;
    GeometryKey layoutKey_;  // what layout_ was laid out from
    unsigned layouts_ = 0;
};

// Copies the geometry under itself, offset and in its own colour (a drop shadow).
class Shadow : public MeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{1.f, -1.f};  // local units
    bool useGraphicAlpha = true;          // the copy's alpha is multiplied by the graphic's

    void ModifyMesh(UiMesh& mesh) override;
    // For a Shadow or an Outline itself.
    bool WriteGeometryKey(GeometryKey& key) const override;

protected:
    // Adds, beneath everything, a copy offset by d of the original: the last v vertices and i indices.
    void AddCopy(UiMesh& mesh, std::size_t v, std::size_t i, glm::vec2 d);

private:
    UiMesh copy_;
};

// Four shadow copies around the geometry: an outline.
class Outline : public Shadow {
public:
    Outline() { effectDistance = {1.f, 1.f}; }
    void ModifyMesh(UiMesh& mesh) override;
};

}  // namespace engine
