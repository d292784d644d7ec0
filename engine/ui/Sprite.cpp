// Sprites and atlases.
#include "engine/ui/Sprite.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

glm::vec4 Sprite::UvRect() const {
    if (!texture) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    // In a 256 by 128 texture, the rect (64, 32, 64, 32) gives (0.25, 0.25, 0.5, 0.5).
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, glm::vec4 border) {
    auto s = std::make_shared<Sprite>();
    // The size has to be read before the texture is moved into the sprite below; without a texture
    // the rect and pivot stay zero.
    if (texture) s->rect = {0, 0, texture->Width(), texture->Height()};
    s->pivot = {s->rect.z * 0.5f, s->rect.w * 0.5f};
    s->texture = std::move(texture);
    s->border = border;
    return s;
}

std::shared_ptr<Sprite> SpriteAtlas::Add(std::string name, glm::vec4 rect, glm::vec4 border) {
    // With no texture both limits are 0, so a rect of any size shrinks to an empty one.
    const float w = texture_ ? static_cast<float>(texture_->Width()) : 0.f;
    const float h = texture_ ? static_cast<float>(texture_->Height()) : 0.f;
    glm::vec4 clamped = rect;
    clamped.x = std::clamp(rect.x, 0.f, w);
    clamped.y = std::clamp(rect.y, 0.f, h);
    // Limited to what remains beyond the clamped corner: in an atlas 100 wide, x 90 with width 30
    // keeps a width of 10.
    clamped.z = std::clamp(rect.z, 0.f, w - clamped.x);
    clamped.w = std::clamp(rect.w, 0.f, h - clamped.y);
    if (clamped != rect) Log::Warning("sprite " + name + ": rect outside its atlas, clamped");
    auto s = std::make_shared<Sprite>();
    s->texture = texture_;
    s->rect = clamped;
    s->pivot = {clamped.z * 0.5f, clamped.w * 0.5f};
    s->border = border;
    s->name = name;
    // Replacing a name only changes what Find returns from now on; holders of the earlier sprite
    // keep it alive and unchanged.
    sprites_[std::move(name)] = s;
    return s;
}

std::shared_ptr<Sprite> SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        Log::Warning("sprite atlas: no sprite " + std::string(name));
        return nullptr;
    }
    return it->second;
}

}  // namespace engine
