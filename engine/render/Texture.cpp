// Texture storage; the backend uploads on a version change.
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

Texture::Texture(int width, int height) : width_(width), height_(height) {
    if (width_ < 1 || height_ < 1) {
        Log::Warning("texture size " + std::to_string(width) + "x" + std::to_string(height) + " raised to 1");
        width_ = std::max(width_, 1);
        height_ = std::max(height_, 1);
    }
}

Texture::~Texture() {
    ReleaseFromBackend(false);
}

Texture2D::Texture2D(int width, int height)
    : Texture(width, height), pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

bool Texture2D::SetPixels(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        Log::Warning("texture pixels of the wrong size ignored: " + std::to_string(rgba.size()) +
                     " bytes for " + std::to_string(width_) + "x" + std::to_string(height_));
        return false;
    }
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    MarkChanged();
    return true;
}

namespace {
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->SetPixel(0, 0, Color::White());
        t->SetName("White");
        return t;
    }();
    return white;
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height), depthBits_(depthBits < 0 ? 0 : depthBits) {}

}  // namespace engine
