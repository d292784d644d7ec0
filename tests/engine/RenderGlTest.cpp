// The GL ES backend, headless: SDL's offscreen window, a clear, a red quad in the middle, read back
// and written as a PNG.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Redraw.h"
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

// A texture that may drop its processor-side copy: drawn from what the context holds, a block written
// later uploaded on its own (the rest of the image must survive it), a reader and a new context given
// the image again by its refill.
TEST_F(RenderGlTest, ATextureWithItsPixelsDroppedDrawsTakesBlocksAndIsRemadeForANewContext) {
    const std::uint8_t green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 255};
    // The image as it stands, as its owner would remake it: left half green, right half as written.
    std::vector<std::uint8_t> model;
    for (int i = 0; i < 16; ++i) model.insert(model.end(), green, green + 4);
    auto texture = std::make_shared<Texture2D>(4, 4);
    texture->SetFilter(FilterMode::Point);
    ASSERT_TRUE(texture->SetPixels(model));
    int refills = 0;
    texture->DropPixelsOnUpload([&](std::vector<std::uint8_t>& rgba) {
        ++refills;
        rgba = model;
    });
    auto* shown = AddQuad(Color::White(), {0, 0, 0}, 2, "Unlit/Texture");  // the whole view's height
    shown->material()->SetMainTexture(texture);
    // A screen pixel in the texture's left and right halves, the middle rows.
    const glm::ivec2 left(36 - 16, 64), right(36 + 16, 64);

    Renderer::RenderFrame();
    EXPECT_FALSE(texture->HasPixels()) << "the copy goes once uploaded";
    EXPECT_EQ(refills, 0);
    Texture2D first = ReadScreen();
    ExpectColor(Pixel(first, left.x, left.y), Color(0, 1, 0), "drawn from the uploaded pixels");

    std::vector<std::uint8_t> block;
    for (int i = 0; i < 8; ++i) block.insert(block.end(), red, red + 4);
    ASSERT_TRUE(texture->SetRegion({2, 0, 2, 4}, block));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) std::copy_n(red, 4, &model[static_cast<std::size_t>(y * 4 + x) * 4]);
    Renderer::RenderFrame();
    EXPECT_EQ(refills, 0) << "a block is uploaded on its own, with no image remade";
    EXPECT_FALSE(texture->HasPixels());
    Texture2D second = ReadScreen();
    ExpectColor(Pixel(second, right.x, right.y), Color(1, 0, 0), "the block");
    ExpectColor(Pixel(second, left.x, left.y), Color(0, 1, 0), "beside the block, the image kept");

    ExpectColor(texture->GetPixel(3, 1), Color(1, 0, 0), "a reader gets the pixels back");
    EXPECT_EQ(refills, 1);

    Renderer::Init(std::make_unique<GlBackend>(*window));  // the context rebuilt
    Renderer::RenderFrame();
    Texture2D rebuilt = ReadScreen();
    ExpectColor(Pixel(rebuilt, left.x, left.y), Color(0, 1, 0), "new context, left");
    ExpectColor(Pixel(rebuilt, right.x, right.y), Color(1, 0, 0), "new context, right");
    EXPECT_FALSE(texture->HasPixels());

    EXPECT_FALSE(texture->SetRegion({3, 3, 2, 1}, block)) << "a block past the edge is refused";
}

// A baked picture gives up its depth once drawn: the colour stays, the next drawing into it gets a
// cleared depth buffer again (so a camera that clears nothing still depth-tests right), and a new
// context makes the texture whole.
TEST_F(RenderGlTest, ABakeTargetWithoutItsDepthKeepsItsPictureAndDepthTestsWhenDrawnAgain) {
    constexpr int kBakeLayer = 5;
    auto rt = std::make_shared<RenderTexture>(16, 16, 24);
    auto* bake = GameObject::Create("Bake")->AddComponent<Camera>();
    bake->orthographic = true;
    bake->orthographicSize = 1;
    bake->backgroundColor = Color(0, 0, 1);
    bake->transform()->SetPosition({0, 0, -5});
    bake->targetTexture = rt;
    bake->cullingMask = 1u << kBakeLayer;
    bake->SetEnabled(false);  // drawn by hand, as a bake is
    // Opaque draws go front to back: only the depth test keeps the far red quad behind the near one.
    auto* nearQuad = AddQuad(Color(0, 1, 0), {0, 0, 1}, 1.5f);
    auto* farQuad = AddQuad(Color(1, 0, 0), {0, 0, 2}, 2);
    nearQuad->gameObject()->SetLayer(kBakeLayer);
    farQuad->gameObject()->SetLayer(kBakeLayer);
    camera->cullingMask = 1u;
    AddQuad(Color::White(), {0, 0, 0}, 2, "Unlit/Texture")->material()->SetMainTexture(rt);
    auto& gl = static_cast<GlBackend&>(Renderer::Backend());
    auto centre = [&] {
        Texture2D picture(16, 16);
        EXPECT_TRUE(Renderer::ReadPixels(rt.get(), {0, 0, 16, 16}, picture));
        return picture.GetPixel(8, 8);
    };

    bake->Render();
    const int held = gl.DepthBuffersHeld();
    rt->DiscardDepth();
    EXPECT_EQ(gl.DepthBuffersHeld(), held - 1) << "the depth buffer is freed";
    Renderer::RenderFrame();
    EXPECT_EQ(gl.DepthBuffersHeld(), held - 1) << "sampling the picture does not make it again";
    ExpectColor(Pixel(ReadScreen(), 36, 64), Color(0, 1, 0), "the baked picture, sampled");

    nearQuad->material()->SetMainColor(Color(1, 1, 1));
    bake->clearFlags = CameraClearFlags::Nothing;
    bake->Render();
    EXPECT_EQ(gl.DepthBuffersHeld(), held);
    ExpectColor(centre(), Color(1, 1, 1), "drawn again over a cleared depth buffer");
    rt->DiscardDepth();

    Renderer::Init(std::make_unique<GlBackend>(*window));  // the context rebuilt
    bake->clearFlags = CameraClearFlags::SolidColor;
    nearQuad->material()->SetMainColor(Color(0, 1, 1));
    bake->Render();
    ExpectColor(centre(), Color(0, 1, 1), "a new context's bake depth-tests");
    rt->DiscardDepth();
    Renderer::RenderFrame();
    ExpectColor(Pixel(ReadScreen(), 36, 64), Color(0, 1, 1), "and keeps its picture without depth");
}

// Programs are built on first use and dropped once idle: one no draw used for the keep is deleted and
// built again, drawing right, when it is next drawn with; one drawn every frame stays.
TEST_F(RenderGlTest, AnIdleProgramIsDroppedAndBuiltAgainOnItsNextDraw) {
    auto& gl = static_cast<GlBackend&>(Renderer::Backend());
    gl.SetProgramKeepFrames(10);
    MeshRenderer* idle = AddQuad(Color(1, 0, 0), {-0.5f, 0, 0}, 0.5f);
    AddQuad(Color(0, 1, 0), {0.5f, 0, 0}, 0.5f, "Unlit/Texture");
    const glm::ivec2 idleAt(36 - 18, 64), busyAt(36 + 18, 64);
    Renderer::RenderFrame();
    const int held = gl.ProgramsHeld();
    ExpectColor(Pixel(ReadScreen(), idleAt.x, idleAt.y), Color(1, 0, 0), "first use");

    idle->gameObject()->SetActive(false);
    for (int i = 0; i < 120; ++i) {
        Redraw::MarkWhole();  // a frame drawn each time, as an animated screen's are
        Renderer::RenderFrame();
    }
    EXPECT_EQ(gl.ProgramsHeld(), held - 1) << "the idle program is gone, the busy one kept";
    ExpectColor(Pixel(ReadScreen(), busyAt.x, busyAt.y), Color(0, 1, 0), "the busy program still draws");

    idle->gameObject()->SetActive(true);
    Renderer::RenderFrame();
    EXPECT_EQ(gl.ProgramsHeld(), held);
    Texture2D again = ReadScreen();
    ExpectColor(Pixel(again, idleAt.x, idleAt.y), Color(1, 0, 0), "built again on its next draw");
    ExpectColor(Pixel(again, busyAt.x, busyAt.y), Color(0, 1, 0), "beside it");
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
