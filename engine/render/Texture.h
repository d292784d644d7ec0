// Images a material samples: Texture2D holds RGBA pixels on the processor side; RenderTexture is a
// colour (and optional depth-stencil) target a camera draws into, sampled like any texture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
// A render texture's colour storage. ARGB1555 halves the memory of a target that only needs a mask
// (a shadow map); not every device can draw into it (RenderTexture::SupportsFormat).
enum class RenderTextureFormat { ARGB32, ARGB1555 };
enum class WrapMode { Clamp, Repeat };

class Texture : public GpuResource {
public:
    ~Texture() override;
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    FilterMode Filter() const { return filter_; }
    WrapMode Wrap() const { return wrap_; }
    void SetFilter(FilterMode f) { filter_ = f, MarkChanged(); }
    void SetWrap(WrapMode w) { wrap_ = w, MarkChanged(); }
    virtual bool IsRenderTexture() const { return false; }

protected:
    Texture(int width, int height);
    int width_, height_;

private:
    std::string name_;
    FilterMode filter_ = FilterMode::Bilinear;
    WrapMode wrap_ = WrapMode::Clamp;
};

class Texture2D final : public Texture {
public:
    // Sizes below 1 are raised to 1 (with a log line); the pixels start transparent black.
    Texture2D(int width, int height);

    // Rows bottom first, 4 bytes a pixel. A buffer of the wrong size is refused with a log line.
    bool SetPixels(std::span<const std::uint8_t> rgba);
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;  // out of range: clamped to the edge
    const std::vector<std::uint8_t>& Pixels() const;
    std::vector<std::uint8_t>& MutablePixels();
    // Publishes pixel changes made through MutablePixels or SetPixel to the backend.
    void Apply() { MarkChanged(); }
    // Writes a block of pixels (rect: x, y, width, height; rgba rows bottom first) and publishes it.
    // Without a processor-side copy only the block is queued, and only it is uploaded. A block that
    // does not fit, or data of the wrong size, is refused with a log line.
    bool SetRegion(const glm::ivec4& rect, std::span<const std::uint8_t> rgba);

    // Remakes the whole image (rows bottom first, RGBA) into a buffer already of the texture's size.
    using Refill = std::function<void(std::vector<std::uint8_t>&)>;
    // For a texture whose image can be made again: the processor-side copy is dropped once the backend
    // holds the pixels, and refill makes it again whenever something needs it (a new context's first
    // upload, or any reader of the pixels, which then keeps it until the next upload). A texture
    // without one (the default) keeps its copy: one read back or painted by hand cannot be remade.
    void DropPixelsOnUpload(Refill refill);
    // Back to keeping the pixels: made now if dropped (before what the refill reads goes away).
    void KeepPixels();
    // For a texture whose image is no longer wanted (its maker is gone or moved on, and nothing will
    // draw it after this frame): refill stands in for the image from now on, without remaking the
    // dropped copy; what is held or queued still goes to the backend at the next upload.
    void AbandonPixels(Refill refill);
    // Whether the processor-side copy is held now.
    bool HasPixels() const { return !pixels_.empty(); }

    // The backend's side of an upload. The whole image for a fresh texture (remade if dropped); the
    // blocks written since the last upload while the copy was dropped; and the upload done, which
    // drops the copy of a texture that may.
    struct Region {
        glm::ivec4 rect{0};
        std::vector<std::uint8_t> rgba;
    };
    const std::vector<std::uint8_t>& PixelsForUpload() const { return Pixels(); }
    const std::vector<Region>& PendingRegions() const { return pending_; }
    void Uploaded() const;

    // One white pixel: what a sampler reads when nothing is bound.
    static const std::shared_ptr<Texture2D>& White();

private:
    std::size_t ByteSize() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // Remakes a dropped copy and writes the queued blocks into it.
    void EnsurePixels() const;
    void Write(const glm::ivec4& rect, std::span<const std::uint8_t> rgba) const;

    // A cache of what the backend holds when refill_ is set, so it may be dropped and remade from
    // behind a const reader.
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<Region> pending_;
    Refill refill_;
};

// Shared from itself so that a material can hold the one it is handed by reference (Graphics::Blit).
class RenderTexture final : public Texture, public std::enable_shared_from_this<RenderTexture> {
public:
    // depthBits 0: colour only; otherwise a depth buffer with 8 bits of stencil. A format the backend
    // cannot draw into is taken as ARGB32 with a log line.
    RenderTexture(int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    int DepthBits() const { return depthBits_; }
    RenderTextureFormat Format() const { return format_; }
    // Whether the current backend can draw into the format (ARGB32 always).
    static bool SupportsFormat(RenderTextureFormat format);
    bool IsRenderTexture() const override { return true; }
    // A picture drawn once and then only sampled (a bake) needs no depth and stencil after its drawing:
    // the backend frees their storage now and makes it again, cleared, when the texture is next drawn
    // into. The colour stays.
    void DiscardDepth();

    // A target for one frame's work (an image effect's steps), from a pool: a free one of that size and
    // depth is handed out again, so a steady frame creates none. Give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0);
    // Null is ignored; a texture that is not a temporary in use asserts (released twice, or never taken).
    static void ReleaseTemporary(std::shared_ptr<RenderTexture> texture);
    // Frees the temporaries nobody took for a while (the screen changed size); the renderer calls it
    // once a frame.
    static void TrimTemporaries();
    // Temporaries the pool holds, in use or free; and how many it ever created (tests, benchmarks).
    static int TemporaryCount();
    static int TemporariesCreated();

private:
    int depthBits_;
    RenderTextureFormat format_;
};

}  // namespace engine
