// The small interface between the renderer and a graphics API: targets, clears, draws and read-back.
// GlBackend draws with OpenGL ES 3.0; NullBackend draws nothing and records what it was asked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/render/Shader.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderComponent;
class RenderTexture;
enum class RenderTextureFormat;

enum class CopyBuffers { Color, ColorDepthStencil, DepthStencil };

// The per-camera values every draw of that camera shares.
struct CameraState {
    const Camera* camera = nullptr;
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 position{0.f};  // world space
    float time = 0;           // game seconds
};

struct DrawCall {
    const RenderComponent* renderer = nullptr;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    glm::mat4 model{1.f};
    // A projector's draw (Projector): world to its texture space, the shader's u_Projector.
    glm::mat4 projector{1.f};
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool IsNull() const = 0;
    // The default target's size in real pixels.
    virtual glm::ivec2 ScreenSize() const = 0;

    virtual void BeginFrame() = 0;
    // Shows the frame (swap); the frame's image stays readable until the next BeginFrame.
    virtual void EndFrame() = 0;

    // target null: the screen. viewport in pixels of the target (x, y, width, height).
    virtual void SetTarget(RenderTexture* target, const glm::ivec4& viewport) = 0;
    // While on, clears, draws and copies into the screen stay inside rect (x, y, width, height) as well
    // as the viewport: the part of the screen a frame draws again. Takes effect at the next SetTarget.
    virtual void SetScreenClip(bool on, const glm::ivec4& rect) {
        (void)on;
        (void)rect;
    }
    virtual void Clear(bool color, bool depth, const Color& c) = 0;
    virtual void SetCamera(const CameraState& state) = 0;
    virtual void Draw(const DrawCall& call) = 0;
    // Copies what of sourceRect of source into destRect of dest (either null: the screen). Colour scales
    // with bilinear filtering when the sizes differ; depth and stencil are copied only where both have
    // them and the sizes match. Leaves the target unset: call SetTarget before drawing again.
    virtual void CopyPixels(RenderTexture* source, const glm::ivec4& sourceRect, RenderTexture* dest,
                            const glm::ivec4& destRect, CopyBuffers what = CopyBuffers::Color) = 0;
    // Builds shader's current variant now if the backend compiles shaders (draws do it on first use);
    // false when it does not build. True where nothing is compiled.
    virtual bool Prepare(Shader& shader) { return shader.IsSupported(); }
    // Whether a render texture of the format can be drawn into (ARGB32 always can).
    virtual bool SupportsRenderTextureFormat(RenderTextureFormat format) const = 0;

    // Pixels of rect of target (null: the last frame on screen), rows bottom first, RGBA. False (with
    // a log line) when it cannot read.
    virtual bool ReadPixels(RenderTexture* target, const glm::ivec4& rect,
                            std::vector<std::uint8_t>& out) = 0;

    // A resource holding this backend's slot is going away.
    virtual void ReleaseMesh(const Mesh& mesh) = 0;
    virtual void ReleaseTexture(const class Texture& texture) = 0;
    // The render texture's depth and stencil are not wanted until it is next drawn into
    // (RenderTexture::DiscardDepth); only called for one that holds this backend's slot.
    virtual void DiscardDepth(const RenderTexture& texture) { (void)texture; }

    std::uint32_t Generation() const { return generation_; }

    // The target, viewport and camera that SetTarget and SetCamera set last, so that a draw made
    // outside the frame's order can put them back (Renderer::KeepBinding). A target no shared pointer
    // holds reads as expired.
    struct Binding {
        bool set = false;     // SetTarget was called at least once
        bool screen = false;  // the target was the screen
        std::weak_ptr<RenderTexture> target;
        glm::ivec4 viewport{0};
        CameraState camera;
    };
    const Binding& Bound() const { return bound_; }

protected:
    RenderBackend();
    // Each backend's SetTarget and SetCamera note what they bound.
    void NoteTarget(RenderTexture* target, const glm::ivec4& viewport);
    void NoteCamera(const CameraState& state) { bound_.camera = state; }

private:
    std::uint32_t generation_;
    Binding bound_;
};

}  // namespace engine
