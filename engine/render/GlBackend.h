// The OpenGL ES 3.0 backend. It draws each frame into its own screen framebuffer and copies that to
// the window when the frame ends, so the last frame stays readable for a screenshot after the swap.
// The window's context must be current on the calling thread for the backend's whole life: shut
// the renderer down before closing the window.
#pragma once

#include <cstdint>
#include <vector>

#include <GLES3/gl3.h>

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderState.h"

namespace engine {

class Window;

class GlBackend : public RenderBackend {
public:
    explicit GlBackend(Window& window);
    ~GlBackend() override;

    bool IsNull() const override { return false; }
    glm::ivec2 ScreenSize() const override;

    void BeginFrame() override;
    void EndFrame() override;
    void SetTarget(RenderTexture* target, const glm::ivec4& viewport) override;
    void SetScreenClip(bool on, const glm::ivec4& rect) override {
        clipOn_ = on;
        clip_ = rect;
    }
    void Clear(bool color, bool depth, const Color& c) override;
    void SetCamera(const CameraState& state) override {
        camera_ = state;
        NoteCamera(state);
    }
    void Draw(const DrawCall& call) override;
    void CopyPixels(RenderTexture* source, const glm::ivec4& sourceRect, RenderTexture* dest,
                    const glm::ivec4& destRect, CopyBuffers what) override;
    bool ReadPixels(RenderTexture* target, const glm::ivec4& rect, std::vector<std::uint8_t>& out) override;
    void ReleaseMesh(const Mesh& mesh) override;
    void ReleaseTexture(const Texture& texture) override;
    void DiscardDepth(const RenderTexture& texture) override;
    // Depth-stencil buffers of render textures it holds now (tests, benchmarks).
    int DepthBuffersHeld() const;

    bool Prepare(Shader& shader) override;
    // A program no draw used for this many drawn frames is deleted, and built again on its next use:
    // the driver keeps each linked program's compiled stages, a megabyte or more apiece, and most of a
    // run's shaders belong to screens shown for a moment.
    void SetProgramKeepFrames(long frames) { programKeepFrames_ = frames; }
    // Linked programs it holds now (tests, benchmarks).
    int ProgramsHeld() const;
    bool SupportsRenderTextureFormat(RenderTextureFormat format) const override;

private:
    struct GlMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::uint32_t version = 0;
        std::size_t vboBytes = 0, iboBytes = 0;
    };
    struct GlTexture {
        GLuint texture = 0, fbo = 0, depth = 0;
        bool depthDiscarded = false;  // made again by the next SetTarget
        std::uint32_t version = 0;
        int width = 0, height = 0;
    };
    struct Uniform {
        int propertyId;
        GLenum type;
        GLint location;
        int unit;  // samplers only
    };
    struct Program {
        GLuint id = 0;
        std::uint32_t keywordMask = 0;
        std::uint32_t version = 0;
        bool ok = false;
        long lastUsed = 0;  // the drawn frame that last drew with it
        GLint model = -1, view = -1, projection = -1, time = -1, cameraPos = -1, projector = -1;
        std::vector<Uniform> uniforms;
    };
    struct ShaderPrograms {
        std::vector<Program> variants;
    };

    GlMesh& UploadMesh(const Mesh& mesh);
    GlTexture& UploadTexture(const Texture& texture);
    void AttachDepth(GlTexture& t, const RenderTexture& rt);
    const Program* ProgramFor(const Shader* shader);
    Program Build(const Shader& shader, std::uint32_t mask);
    void ApplyState(const RenderState& state, const StencilState& stencil);
    void EnsureScreen();
    void DropIdlePrograms();

    Window& window_;
    CameraState camera_;
    std::vector<GlMesh> meshes_;
    std::vector<std::uint32_t> freeMeshes_;
    std::vector<GlTexture> textures_;
    std::vector<std::uint32_t> freeTextures_;
    std::vector<ShaderPrograms> shaders_;
    std::vector<float> scratch_;  // interleaved vertices being uploaded
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    glm::ivec2 screenSize_{0, 0};
    GLuint currentProgram_ = 0;
    long frame_ = 0;  // frames begun
    long programKeepFrames_ = 3600;
    bool clipOn_ = false;
    glm::ivec4 clip_{0};
    // The scissor for the screen: rect, cut down to the clip while it is on.
    glm::ivec4 ScreenScissor(const glm::ivec4& rect) const;
    mutable int supports1555_ = -1;  // -1 until first asked; then whether such a target completes
};

}  // namespace engine
