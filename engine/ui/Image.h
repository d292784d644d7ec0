// An image: a sprite drawn whole, nine-sliced (corners keep their size, edges and centre stretch) or
// filled part-way (horizontally, vertically or round the centre), tinted by the graphic's colour.
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;  // null: a plain rectangle of the colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;       // 0..1, clamped
    bool fillClockwise = true;    // radial: from the top, clockwise
    bool fillFromEnd = false;     // horizontal: from the right; vertical: from the top
    bool preserveAspect = false;  // simple and filled: fit the sprite's aspect inside the rect
    float pixelsPerUnit = 1.f;    // sprite pixels per canvas unit, for sliced borders

    std::shared_ptr<Texture> MainTexture() const override;
    // The rect the sprite is drawn into, after preserveAspect.
    UiRect DrawRect() const;

protected:
    void PopulateMesh(UiMesh& mesh, float pixelScale) override;
    // Only for an Image itself: a subclass draws from values of its own (it may call WriteImageKey).
    bool WriteGeometryKey(GeometryKey& key) const override;
    // The image's own values and its sprite's.
    void WriteImageKey(GeometryKey& key) const;

private:
    void Simple(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const;
    void Sliced(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const;
    void Filled(UiMesh& mesh, const UiRect& r, glm::vec4 uv) const;
};

// A texture with a uv rect, no sprite needed (render-texture previews).
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    glm::vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in 0..1

    std::shared_ptr<Texture> MainTexture() const override;

protected:
    void PopulateMesh(UiMesh& mesh, float pixelScale) override;
    bool WriteGeometryKey(GeometryKey& key) const override;
};

}  // namespace engine
