// Draws the frame: every enabled camera in order of depth, each with the objects its culling mask
// sees, opaque first (front to back) then transparent (sorting layer, sorting order, back to front);
// a camera with an owner (a canvas's) draws what the owner gathers, in the owner's order.
// Also the screen capture. Until Init names a backend, a NullBackend of the reference size stands in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class Camera;
struct CameraState;
class ImageEffect;
class RenderBackend;
class RenderTexture;
class Texture2D;

struct RenderStats {
    int drawCalls = 0;  // of the last frame
    long triangles = 0;
    int cameras = 0;
    int blits = 0;  // full-screen copies and draws of image effects (Graphics::Blit)
    int stillCopies = 0;     // viewports started as a copy of a camera's still picture
    int camerasSkipped = 0;  // cameras that had nothing to draw and nothing to clear
};

class Renderer {
public:
    static void Init(std::unique_ptr<RenderBackend> backend);
    // Back to a NullBackend; resources uploaded to the old backend are forgotten, not leaked.
    static void Shutdown();
    static RenderBackend& Backend();

    // The world's render hook: one frame of every camera.
    static void RenderFrame();
    // One camera now, outside the frame's order (a grab into a texture).
    static void RenderCamera(Camera& camera);
    // What an owned camera's owner hands it this frame, gathered once a frame.
    static const std::vector<OwnedDraw>& OwnedDraws(Camera& camera);

    // While it lives, draws and reads outside the frame's order may bind what they need; when it goes
    // it binds again the target, viewport and camera that were bound when it was made, so a picture
    // rendered while a view is built leaves the frame being drawn as it was. Nothing is bound again
    // when nothing was bound, when that target is gone or when the backend changed.
    class KeepBinding {
    public:
        KeepBinding();
        ~KeepBinding();
        KeepBinding(const KeepBinding&) = delete;
        KeepBinding& operator=(const KeepBinding&) = delete;

    private:
        RenderBackend::Binding saved_;
        std::uint32_t generation_;
    };
    static const RenderStats& Stats() { return stats_; }
    // Graphics::Blit counts itself here.
    static void CountBlit() { ++stats_.blits; }

    // Real pixels of the screen.
    static glm::ivec2 ScreenSize();

    // Writes the last frame (or source) as a PNG, top row first. False with a log line when there is
    // nothing to read (the null backend) or the file cannot be written.
    static bool CapturePng(const std::string& path, RenderTexture* source = nullptr);
    // Copies rect (x, y, width, height in pixels, from the bottom-left) of source (null: the screen)
    // into dest at (destX, destY) and applies it. Parts outside dest are dropped.
    static bool ReadPixels(RenderTexture* source, const glm::ivec4& rect, Texture2D& dest, int destX = 0,
                           int destY = 0);

    // Names of the sorting layers, first drawn first; "Default" is added at the front when missing.
    static void SetSortingLayers(const std::vector<std::string>& names);
    // The layer's place in that list; 0 for an unknown name.
    static int SortingLayerValue(std::string_view name);
    static bool HasSortingLayer(std::string_view name);

private:
    // depthClearedNext: the next camera clears the depth over this one's viewport, so this one need
    // not clear it unless its own draws use it.
    // rects: the screen rectangles to draw it in, one after another (a clipped frame), else all of it.
    static void DrawCamera(Camera& camera, bool depthClearedNext = false,
                           const std::vector<PixelRect>* rects = nullptr);
    // Fills the draw list with what the camera sees on the layers of mask.
    static void GatherScene(Camera& camera, const CameraState& state, unsigned mask);
    // reach: per gathered draw, whether to issue it (all when null).
    static void DrawGathered(const CameraState& state, const std::vector<std::uint8_t>* reach = nullptr);
    static void RunImageEffects(RenderTexture& image, RenderTexture* target, const glm::ivec4& viewport);
    static void DrawCommandLists(Camera& camera, const CameraState& state, const glm::ivec4& viewport);
    static inline RenderStats stats_;
};

}  // namespace engine
