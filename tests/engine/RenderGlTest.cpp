// The GL ES backend, headless: SDL's offscreen window, a clear, a red quad in the middle, read back
// and written as a PNG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

class RenderGlTest : public testsupport::GlTest<RenderGlTest> {
public:
    static constexpr float WindowScale = 0.1f;  // 72 x 128: enough to see a quad, quick to read back

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        camera = GameObject::Create("Cam")->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        camera->backgroundColor = Color(0, 0, 1);
        camera->transform()->SetPosition({0, 0, -5});
    }

    MeshRenderer* AddQuad(const Color& color, glm::vec3 pos, float size, const char* shader = "Unlit/Color") {
        auto* r = GameObject::Create("quad")->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad(size, size));
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find(shader)));
        r->material()->SetMainColor(color);
        r->transform()->SetPosition(pos);
        return r;
    }
    static Color Pixel(const Texture2D& t, int x, int y) { return t.GetPixel(x, y); }
    Texture2D ReadScreen() {
        glm::ivec2 size = Renderer::ScreenSize();
        Texture2D t(size.x, size.y);
        EXPECT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, t));
        return t;
    }

    Camera* camera = nullptr;
};

void ExpectColor(const Color& got, const Color& want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02) << where;
    EXPECT_NEAR(got.g, want.g, 0.02) << where;
    EXPECT_NEAR(got.b, want.b, 0.02) << where;
}

TEST_F(RenderGlTest, ClearsDrawsARedQuadAndCapturesAPng) {
    AddQuad(Color(1, 0, 0), {0, 0, 0}, 1);  // half the view's height, in the middle
    Renderer::RenderFrame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);

    Texture2D screen = ReadScreen();
    const int w = screen.Width(), h = screen.Height();
    ASSERT_EQ(w, 72);
    ASSERT_EQ(h, 128);
    ExpectColor(Pixel(screen, w / 2, h / 2), Color(1, 0, 0), "centre");
    ExpectColor(Pixel(screen, 2, 2), Color(0, 0, 1), "corner");
    ExpectColor(Pixel(screen, w / 2, h / 2 + h / 4 + 4), Color(0, 0, 1), "above the quad");

    auto path = std::filesystem::temp_directory_path() / "glassworks-render-test" / "shot.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(Renderer::CapturePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof(head));
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[19], 72);  // IHDR width, big-endian
    EXPECT_EQ(head[23], 128);
}

TEST_F(RenderGlTest, NearerOpaqueWinsAndBlendedGlassMixesOverIt) {
    AddQuad(Color(0, 1, 0), {0, 0, 1}, 1);  // nearer, drawn first (front to back)
    AddQuad(Color(1, 0, 0), {0, 0, 2}, 1.5f);
    AddQuad(Color(1, 1, 1, 0.5f), {0.5f, 0, 0}, 0.5f, "Sprites/Default");
    Renderer::RenderFrame();
    Texture2D screen = ReadScreen();
    const int w = screen.Width(), h = screen.Height();
    ExpectColor(Pixel(screen, w / 2 - 4, h / 2), Color(0, 1, 0), "depth test keeps the near quad");
    // Half-white over green where the sprite overlaps it.
    ExpectColor(Pixel(screen, 61, h / 2), Color(0.5f, 1, 0.5f), "alpha blend");  // world x = 0.4
}

TEST_F(RenderGlTest, ACameraDrawsIntoARenderTextureThatAnotherSamples) {
    auto rt = std::make_shared<RenderTexture>(16, 16);
    auto* offscreen = GameObject::Create("Grab")->AddComponent<Camera>();
    offscreen->targetTexture = rt;
    offscreen->backgroundColor = Color(1, 1, 0);
    offscreen->cullingMask = 0;  // clears only
    offscreen->depth = -1;
    auto* shown = AddQuad(Color::White(), {0, 0, 0}, 4, "Unlit/Texture");
    shown->material()->SetMainTexture(rt);
    Renderer::RenderFrame();
    Texture2D screen = ReadScreen();
    ExpectColor(Pixel(screen, 36, 64), Color(1, 1, 0), "sampled render texture");

    Texture2D grabbed(16, 16);
    ASSERT_TRUE(Renderer::ReadPixels(rt.get(), {0, 0, 16, 16}, grabbed));
    ExpectColor(grabbed.GetPixel(8, 8), Color(1, 1, 0), "read back from the texture");
}

TEST_F(RenderGlTest, ABrokenShaderLogsOneLineAndDrawsMagenta) {
    LogCapture log;
    Shader::Register("Test/Broken", "void main() { gl_Position = vec4(0.0); }",
                     "out vec4 fragColor;\nvoid main() { fragColor = nope; }\n");
    AddQuad(Color(1, 0, 0), {0, 0, 0}, 1, "Test/Broken");
    Renderer::RenderFrame();
    EXPECT_EQ(log.Count("shader Test/Broken"), 1);
    EXPECT_FALSE(Shader::Find("Test/Broken")->IsSupported());
    Texture2D screen = ReadScreen();
    ExpectColor(Pixel(screen, 36, 64), Color(1, 0, 1), "error shader");
    Renderer::RenderFrame();
    EXPECT_EQ(log.Count("shader Test/Broken"), 1);  // not once a frame
}

TEST(RenderWindowTest, FitScaleKeepsThePortraitOnTheDisplay) {
    struct Case {
        glm::ivec2 usable;
        float scale;
    } cases[] = {{{1920, 1040}, 0.6f}, {{3840, 2100}, 1.f}, {{800, 600}, 0.3f}, {{0, 0}, 1.f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Window::FitScale({720, 1280}, c.usable), c.scale) << c.usable.x << "x" << c.usable.y;
}

}  // namespace
