// The backend that draws nothing (--no-render, and most tests): it keeps the bookkeeping a real one
// would (meshes and textures it would hold, draws by camera) and records the frame's draws in order.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderState.h"

namespace engine {

class NullBackend final : public RenderBackend {
public:
    struct Record {
        const Camera* camera = nullptr;
        const RenderComponent* renderer = nullptr;
        const Material* material = nullptr;
        const Mesh* mesh = nullptr;
        int subMesh = 0;
        const RenderTexture* target = nullptr;
        StencilState stencil;  // as the material asks for it
        int colorMask = 15;    // Material::ColorMask
        glm::mat4 model{1.f};
        glm::mat4 projector{1.f};  // DrawCall::projector
    };

    // screen: the size it pretends the screen has, in pixels.
    explicit NullBackend(glm::ivec2 screen = {720, 1280});

    bool IsNull() const override { return true; }
    glm::ivec2 ScreenSize() const override { return screen_; }
    void SetScreenSize(glm::ivec2 size) { screen_ = size; }

    void BeginFrame() override;
    void EndFrame() override {}
    void SetTarget(RenderTexture* target, const glm::ivec4& viewport) override;
    void Clear(bool color, bool depth, const Color& c) override;
    void SetCamera(const CameraState& state) override {
        camera_ = state.camera;
        NoteCamera(state);
    }
    void Draw(const DrawCall& call) override;
    void CopyPixels(RenderTexture* source, const glm::ivec4& sourceRect, RenderTexture* dest,
                    const glm::ivec4& destRect, CopyBuffers what) override;
    bool ReadPixels(RenderTexture* target, const glm::ivec4& rect, std::vector<std::uint8_t>& out) override;
    bool SupportsRenderTextureFormat(RenderTextureFormat format) const override;
    // Pretends a device that cannot draw into 16-bit colour (tests of the fallback).
    void SetSupports16BitTargets(bool on) { supports16Bit_ = on; }
    void ReleaseMesh(const Mesh& mesh) override;
    void ReleaseTexture(const Texture& texture) override;

    // This frame's draws in the order they were made; the list is reused from frame to frame.
    const std::vector<Record>& Draws() const { return draws_; }
    int ClearCount() const { return clears_; }
    // Pixel copies asked for this frame (image effects' plain copies and their final write).
    int CopyCount() const { return copies_; }
    // Meshes and textures it would hold on the graphics card now.
    int LiveMeshes() const { return liveMeshes_; }
    int LiveTextures() const { return liveTextures_; }
    // Uploads it would have made since it was created (a steady dynamic mesh adds one a change).
    int MeshUploads() const { return meshUploads_; }

private:
    void Track(const class GpuResource& r, int& live, int* uploads);

    glm::ivec2 screen_;
    std::vector<Record> draws_;
    const Camera* camera_ = nullptr;
    const RenderTexture* target_ = nullptr;
    int clears_ = 0;
    int copies_ = 0;
    int liveMeshes_ = 0, liveTextures_ = 0, meshUploads_ = 0;
    bool supports16Bit_ = true;
    std::vector<std::uint32_t> versions_;  // by slot index: the version last "uploaded"
    std::vector<std::uint32_t> freeSlots_;
};

}  // namespace engine
