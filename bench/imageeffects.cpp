// Shows that a camera's image effects and command lists allocate nothing once warm: the grey mask, a
// blur and a command list on a camera, frame after frame, on the null backend and (where an offscreen
// context can be made) on the GL backend. Prints allocations after warm-up and the time a frame takes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "content/PostEffectShaders.h"
#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "render/GaussianBlur.h"
#include "render/PostGrey.h"

namespace {
// Clearing the world first lets each run build the same scene from nothing, so a second run does
// not add to the first one's cameras and quads. The twenty quads share one mesh and one material.
void BuildScene() {
    engine::World::Get().Clear();
    PostEffectShaders::Register();
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->transform()->SetPosition({0, 0, -5});
    auto* grey = cam->gameObject()->AddComponent<PostGrey>();
    grey->shader = engine::Shader::Find(PostEffectShaders::GreyName);
    auto* blur = cam->gameObject()->AddComponent<GaussianBlur>();
    blur->shader = engine::Shader::Find(PostEffectShaders::BlurName);
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::Quad());
    auto list = std::make_shared<engine::CommandList>();
    for (int i = 0; i < 20; ++i) {
        auto* r = engine::GameObject::Create("quad")->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(material);
        // Five columns by four rows, centred on the origin: i = 7 is column 2, row 1, so x = 0.8 -
        // 0.8 = 0 and y = 0.4 - 0.6 = -0.2.
        r->transform()->SetPosition({(i % 5) * 0.4f - 0.8f, (i / 5) * 0.4f - 0.6f, 0});
        // The first column (i = 0, 5, 10, 15) goes into the command list and its renderers are
        // switched off; the other sixteen stay enabled.
        if (i % 5 == 0) {
            list->DrawRenderer(r, nullptr);
            r->SetEnabled(false);
        }
    }
    cam->AddCommandList(list);
}

// Needs a renderer already initialised with the backend that the name describes.
void Run(const char* name, int frames) {
    BuildScene();
    for (int i = 0; i < 300; ++i) engine::Renderer::RenderFrame();  // warm-up
    // Both baselines are read after the warm-up, so what the first 300 frames create is left out
    // of the differences printed below.
    const int created = engine::RenderTexture::TemporariesCreated();
    const long long before = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine::Renderer::RenderFrame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const auto& stats = engine::Renderer::Stats();
    // The arguments are evaluated before printf runs, so its own allocations are not counted. Time
    // is averaged over the frames; the draw calls and blits are the stats as they stand after the
    // loop.
    std::printf(
        "image effects (%s): %d frames, %d draw calls and %d blits a frame, %.3f ms/frame, %lld allocations "
        "and %d new temporaries after warm-up\n",
        name, frames, stats.drawCalls, stats.blits, ms / frames, AllocationCount() - before,
        engine::RenderTexture::TemporariesCreated() - created);
}
}  // namespace

int main() {
    engine::Renderer::Init(std::make_unique<engine::NullBackend>());
    Run("null backend", 20'000);

    // The final 0 keeps a value already set in the environment. It must come before the window
    // opens, when the GL driver is loaded.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    engine::WindowOptions options;
    options.headless = true;
    options.scale = 0.5f;
    std::unique_ptr<engine::Window> window = engine::Window::Open(options);
    // A machine without an offscreen context still succeeds, with the null backend's figures
    // already printed.
    if (!window) {
        std::printf("image effects (GL backend): skipped, no offscreen context\n");
        return 0;
    }
    engine::Renderer::Init(std::make_unique<engine::GlBackend>(*window));
    Run("GL backend, 360 x 640", 300);
    // The scene goes first, then the renderer, while the window its backend refers to is still
    // open; the window closes when main returns.
    engine::World::Get().Clear();
    engine::Renderer::Shutdown();
    return 0;
}
