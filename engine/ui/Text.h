// A text graphic: UTF-8 laid out in its rect and drawn from the glyph atlas of the size it really
// has on screen (font size times the canvas scale and its own scale), so it stays crisp. At its own
// scale of one it rasterises at exactly that size; scaled (a pop-up growing in, a pulsing counter) it
// rasterises at the nearest step at or above of a ladder of sizes (three to an octave from that
// size) and is drawn scaled down from it, so an animation passes through a few atlases, not one for
// every pixel size. Once its scale has held still for SettleFrames it is built again at the exact
// size, so a label left scaled looks as it would have unladdered.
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
    FontAtlas* LastAtlas() const { return lastAtlas_.get(); }
    // The pixel size a text of fontSize rasterises at: exact at an own scale of one (ownScale is the
    // on-screen pixels per unit over the canvas's), else the ladder's step at or above.
    static int RasterSize(float fontSize, float canvasScale, float ownScale);
    static constexpr long SettleFrames = 10;
    const TextLayoutResult& LastLayout() const { return layout_; }
    // How many times the text was laid out; a new colour or place alone lays nothing out (tests
    // read it).
    unsigned Layouts() const { return layouts_; }

protected:
    void PopulateMesh(UiMesh& mesh, float pixelScale) override;
    // Only for a Text itself; the layout is kept with the geometry until one of these changes.
    bool WriteGeometryKey(GeometryKey& key) const override;

private:
    std::shared_ptr<FontAtlas> lastAtlas_;  // held, so the font keeps it while this text shows it
    TextLayoutResult layout_;
    GeometryKey layoutKey_;  // what layout_ was laid out from
    unsigned layouts_ = 0;
    // The last build's screen pixels per unit, the frame that scale was first built at, and whether
    // the build took a ladder step.
    float builtScale_ = 0;
    long scaleSince_ = 0;
    bool builtOnStep_ = false;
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
