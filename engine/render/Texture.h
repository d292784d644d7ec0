// Images a material samples: Texture2D holds RGBA pixels on the processor side; RenderTexture is a
// colour (and optional depth-stencil) target a camera draws into, sampled like any texture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::vector<std::uint8_t>& MutablePixels() { return pixels_; }
    // Publishes pixel changes made through MutablePixels or SetPixel to the backend.
    void Apply() { MarkChanged(); }

    // One white pixel: what a sampler reads when nothing is bound.
    static const std::shared_ptr<Texture2D>& White();

private:
    std::vector<std::uint8_t> pixels_;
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
