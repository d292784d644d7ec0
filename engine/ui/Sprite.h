// A sprite: a rectangle of a texture with an optional nine-slice border; an atlas is a texture with
// named sprites on it, so interface art can be drawn procedurally into one texture and cut up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    glm::vec4 rect{0.f};    // x, y, width, height in texture pixels, from the bottom left
    glm::vec4 border{0.f};  // left, bottom, right, top in texture pixels (nine-slice)
    glm::vec2 pivot{0.f};   // in the units of Size(), from the sprite's bottom left (FromTexture: the centre)
    std::string name;
    // Texture pixels per unit of its native size: a picture drawn at 2 keeps its place in a layout but
    // stays sharp on a screen twice the reference one.
    float pixelsPerUnit = 1.f;

    // The rect as 0..1 texture coordinates: min x, min y, max x, max y.
    glm::vec4 UvRect() const;
    // Its native size: the rect's over pixelsPerUnit (a bad one counts as 1).
    glm::vec2 Size() const { return glm::vec2(rect.z, rect.w) / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.f); }
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, glm::vec4 border = {});
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::shared_ptr<Texture2D> texture) : texture_(std::move(texture)) {}
    const std::shared_ptr<Texture2D>& Texture() const { return texture_; }
    // Adds (or replaces) a named sprite; rects outside the texture are clamped with a log line.
    std::shared_ptr<Sprite> Add(std::string name, glm::vec4 rect, glm::vec4 border = {});
    // Null with a warning when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> Find(std::string_view name) const;

private:
    std::shared_ptr<Texture2D> texture_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
