// The themes drawn for real behind a table of bottles (offscreen GL ES): every theme shader builds, the
// backdrop shows instead of the clear colour, the grab texture holds what the screen shows behind the
// bottles, and a screenshot of each theme is left at /tmp/theme-<id>.png to look at.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "content/ThemeScene.h"
#include "engine/Log.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/DataManager.h"
#include "meta/Theme.h"
#include "meta/ThemeController.h"
#include "platform/QualityManager.h"
#include "tests/support/GlFixture.h"
#include "tests/support/PlayHarness.h"

namespace {

class ThemeDrawTest : public testsupport::GlTest<ThemeDrawTest> {
public:
    static constexpr float WindowScale = 0.5f;  // 360 x 640, a small phone

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        // A strong device: the grab is taken at the screen's own size.
        QualityManager::hasInit = true;
        QualityManager::currentQuality = Quality::High;
        engine::Shader::ResetGlobals();
        DataManager::ResetForTests();
    }
    void TearDown() override {
        h.reset();
        QualityManager::ResetForTests();
        GlTest::TearDown();
    }
    std::unique_ptr<testsupport::PlayHarness> h;
};

float Distance(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(ThemeDrawTest, EveryThemeDrawsBehindTheBottlesAndIntoTheGrabTexture) {
    engine::LogCapture log;
    h = std::make_unique<testsupport::PlayHarness>();
    ThemeController* ctl = ThemeScene::Build();
    ASSERT_TRUE(h->LoadLevel(40));
    h->Settle();

    const glm::ivec2 size = engine::Renderer::ScreenSize();
    const engine::Color clear = ctl->ThemeUICam->backgroundColor;
    for (const ThemeItem& item : DataManager::ThemeData().Themes) {
        SCOPED_TRACE(item.Name);
        ctl->ShowTheme(item.Id);
        h->Frames(2);
        engine::Renderer::RenderFrame();
        const std::string path = "/tmp/theme-" + std::to_string(item.Id) + ".png";
        EXPECT_TRUE(engine::Renderer::CapturePng(path));

        engine::Texture2D shot(size.x, size.y);
        ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        // The far band (interface background) and a bottom corner (the surface) are painted, not the
        // camera's clear colour.
        EXPECT_GT(Distance(shot.GetPixel(size.x / 2, size.y * 93 / 100), clear), 0.05f);
        EXPECT_GT(Distance(shot.GetPixel(size.x / 12, size.y / 20), clear), 0.05f);

        // The grab holds the backdrop without the bottles: where no bottle stands (the bottom edge)
        // it matches the screen.
        ASSERT_NE(ctl->GrabTexture, nullptr);
        ASSERT_EQ(ctl->GrabTexture->Width(), size.x);
        const auto global = engine::Shader::GetGlobalTexture(engine::Shader::PropertyToID("_GrabTex"));
        ASSERT_EQ(global, ctl->GrabTexture) << "what shaders read as _GrabTex is the grab";
        engine::Texture2D grab(size.x, size.y);
        ASSERT_TRUE(engine::Renderer::ReadPixels(ctl->GrabTexture.get(), {0, 0, size.x, size.y}, grab));
        for (const glm::ivec2 at : {glm::ivec2(size.x / 2, 4), glm::ivec2(size.x / 2, size.y - 4)}) {
            const engine::Color grabbed = grab.GetPixel(at.x, at.y);
            const engine::Color seen = shot.GetPixel(at.x, at.y);
            EXPECT_LT(Distance(grabbed, seen), 0.08f) << at.x << "," << at.y;
        }
    }
    for (const auto* r : engine::RenderComponent::All()) {
        const int layer = r->gameObject()->Layer();
        if (layer != ThemeScene::ThemeLayer && layer != ThemeScene::ThemeBgLayer) continue;
        for (const auto& m : r->SharedMaterials())
            EXPECT_TRUE(m->GetShader()->IsSupported()) << m->GetShader()->Name();
    }
    EXPECT_FALSE(log.Contains("shader ")) << log.Text();
    EXPECT_FALSE(log.Contains("unknown theme"));
}

TEST_F(ThemeDrawTest, ABakedThemeLooksAsTheLiveOneDoes) {
    h = std::make_unique<testsupport::PlayHarness>();
    ThemeController* ctl = ThemeScene::Build();
    ASSERT_TRUE(h->LoadLevel(40));
    h->Settle();
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    auto shoot = [&] {
        engine::Renderer::RenderFrame();
        auto shot = std::make_unique<engine::Texture2D>(size.x, size.y);
        EXPECT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, *shot));
        return shot;
    };
    for (const ThemeItem& item : DataManager::ThemeData().Themes) {
        SCOPED_TRACE(item.Name);
        ctl->Baking = true;
        ctl->ShowTheme(item.Id);
        h->Frames(2);
        const auto baked = shoot();
        EXPECT_EQ(engine::Renderer::Stats().stillCopies, 1) << "the still theme reaches the screen as a copy";
        // The same moment drawn live: the moving layers see the same clock.
        ctl->Baking = false;
        ctl->Bake();
        const auto live = shoot();
        int off = 0;
        float sum = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const float d = Distance(baked->GetPixel(x, y), live->GetPixel(x, y));
                sum += d;
                off += d > 0.06f;
            }
        const int pixels = size.x * size.y;
        EXPECT_LT(sum / static_cast<float>(pixels), 0.004f);
        EXPECT_LT(off, pixels / 500) << "pixels that differ to the eye";
    }
}

// Moved off the view it was baked for, the theme draws its baked quads again (no copy) and still
// looks as the live scene seen through the moved camera.
TEST_F(ThemeDrawTest, AThemeCameraMovedOffItsBakeDrawsTheQuadsAndStillLooksRight) {
    h = std::make_unique<testsupport::PlayHarness>();
    ThemeController* ctl = ThemeScene::Build();
    ASSERT_TRUE(h->LoadLevel(40));
    h->Settle();
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    auto shoot = [&] {
        engine::Renderer::RenderFrame();
        auto shot = std::make_unique<engine::Texture2D>(size.x, size.y);
        EXPECT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, *shot));
        return shot;
    };
    constexpr int kShift = 4;  // pixels
    for (int id : {0, 4, 5}) {  // props baked; fireflies over live props; snow under the surface
        SCOPED_TRACE(id);
        ctl->Baking = true;
        ctl->ShowTheme(id);
        h->Frames(2);
        engine::Transform* cam = ctl->ThemeCam->transform();
        const glm::vec3 rest = cam->Position();
        const float unitsPerPixel = 2.f * ctl->ThemeCam->orthographicSize / static_cast<float>(size.y);
        cam->SetPosition(rest + glm::vec3(kShift * unitsPerPixel, 0, 0));
        const auto moved = shoot();
        EXPECT_EQ(engine::Renderer::Stats().stillCopies, 0);
        ctl->Baking = false;
        ctl->Bake();
        const auto live = shoot();
        cam->SetPosition(rest);
        // The bake ends a few pixels short of the moved view's edge: the sides are left out.
        int off = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = kShift + 2; x < size.x - kShift - 2; ++x)
                off += Distance(moved->GetPixel(x, y), live->GetPixel(x, y)) > 0.06f;
        EXPECT_LT(off, size.x * size.y / 500) << "pixels that differ to the eye";
    }
}

}  // namespace

namespace {

// A 3:4 tablet: the view is wider than the reference, so the corners' props move out with the corners
// and the surface is widened.
class ThemeTabletDrawTest : public testsupport::GlTest<ThemeTabletDrawTest> {
public:
    static constexpr float WindowScale = 1.f;
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::WindowOptions options;
        options.headless = true;
        options.referenceWidth = 480;
        options.referenceHeight = 640;
        options.scale = 1;
        window = engine::Window::Open(options).release();
    }
};

TEST_F(ThemeTabletDrawTest, PropsFollowTheWiderCornersAndTheSurfaceStillReachesTheSides) {
    QualityManager::hasInit = true;
    QualityManager::currentQuality = Quality::High;
    DataManager::ResetForTests();
    auto h = std::make_unique<testsupport::PlayHarness>();
    ThemeController* ctl = ThemeScene::Build();
    ASSERT_TRUE(h->LoadLevel(40));
    h->Settle();
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    const float halfW = ctl->ThemeCam->orthographicSize * ctl->ThemeCam->Aspect();
    for (int id : {0, 3, 6}) {
        SCOPED_TRACE(id);
        ctl->ShowTheme(id);
        h->Frames(2);
        engine::Renderer::RenderFrame();
        EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/theme-tablet-" + std::to_string(id) + ".png"));
        Theme* t = ctl->CurrentTheme();
        ASSERT_NE(t, nullptr);
        for (engine::Transform* piece : t->LayoutGos) {
            const float x = std::abs(piece->Position().x);
            EXPECT_LT(x, halfW) << piece->gameObject()->Name();
            EXPECT_GT(x, 2.5f) << piece->gameObject()->Name();  // out by the corners, not in the middle
        }
        engine::Texture2D shot(size.x, size.y);
        ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        // The far left and right of the surface are painted, not the clear colour showing past its ends.
        const engine::Color clear = ctl->ThemeUICam->backgroundColor;
        EXPECT_GT(Distance(shot.GetPixel(1, size.y / 3), clear), 0.05f);
        EXPECT_GT(Distance(shot.GetPixel(size.x - 2, size.y / 3), clear), 0.05f);
    }
    h.reset();
    QualityManager::ResetForTests();
}

}  // namespace
