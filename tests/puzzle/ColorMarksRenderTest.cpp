// Colour marks drawn for real (offscreen GL ES) on a bottle tilted in the middle of a pour: each
// layer's mark shows in its own ink at its centre, stays inside its layer, and goes at once when the
// switch is turned off.
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/DataManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/ColorMarks.h"
#include "puzzle/GlassFill.h"
#include "tests/support/GlFixture.h"
#include "tests/support/PlayHarness.h"

using testsupport::Pack;

namespace {

class ColorMarksRenderTest : public testsupport::GlTest<ColorMarksRenderTest> {
public:
    static constexpr float WindowScale = 0.5f;  // 360 x 640

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        Content::RegisterAll();
        Bottle::OnClickBottle = nullptr;
        Bottle::HasSelectedBottle = nullptr;
        Bottle::SetBanOperation = nullptr;
        camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
        camera->orthographic = true;
        // Wide enough for a bottle leaning over its right lip: x -1.8 .. 1.1, y -1 .. 4.2.
        camera->orthographicSize = 2.6f;
        camera->backgroundColor = engine::Color(0, 0, 0);
        camera->transform()->SetPosition({-0.35f, 1.6f, -10});
    }

    engine::Texture2D Shoot(const char* name) {
        engine::Renderer::RenderFrame();
        engine::Renderer::CapturePng((std::filesystem::temp_directory_path() / name).string());
        const glm::ivec2 size = engine::Renderer::ScreenSize();
        engine::Texture2D shot(size.x, size.y);
        EXPECT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        return shot;
    }
    glm::ivec2 Pixel(float x, float y) const {
        const glm::vec3 v = camera->WorldToViewportPoint({x, y, 0});
        const glm::ivec2 size = engine::Renderer::ScreenSize();
        return {static_cast<int>(v.x * size.x), static_cast<int>(v.y * size.y)};
    }

    engine::Camera* camera = nullptr;
};

float Distance(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(ColorMarksRenderTest, EachLayerOfATiltedPouringBottleShowsItsMarkInsideIt) {
    engine::LogCapture log;
    ColorMarks::Set(true);
    Bottle* b = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
    b->Init();
    b->SetPosition({0.6f, -1.f, 0});
    // Navy (dark: light ink) at the bottom, then yellow (light: dark ink) twice, the top one pouring.
    b->InitBottle(Pack({8, 3, 3}));
    b->BottleShow->TurnRight = true;
    const float pour = b->PourOutTop(1);
    Seconds(pour * 0.6f);
    GlassFill* fill = b->BottleShow;
    ASSERT_GT(fill->TurnAngle, 30.f);  // well into the tilt
    engine::Texture2D on = Shoot("glassworks-marks-on.png");
    ASSERT_TRUE(engine::Shader::Find("Glassworks/Liquid")->IsSupported()) << log.Text();

    const WaterColorSetting& colors = DataManager::WaterColor();
    const engine::Color lightInk(0.98f, 0.98f, 0.97f), darkInk(0.1f, 0.09f, 0.14f);
    struct Layer {
        int index;
        engine::Color water, ink;
    };
    const float h = fill->realCellHeight;
    const float y0 = fill->FillRender->transform()->Position().y;
    for (const Layer& l : {Layer{1, colors.GetWaterColor(8), lightInk}, Layer{2, colors.GetWaterColor(3), darkInk}}) {
        SCOPED_TRACE(testing::Message() << "layer " << l.index);
        const glm::vec4 m = fill->LayerMark(l.index);
        ASSERT_GT(m.z, 0.f);
        // Pixels of the mark's ink within its radius (a little more for the soft edge), and where
        // they lie.
        const glm::ivec2 c = Pixel(m.x, m.y);
        const float r = static_cast<float>(Pixel(m.x + 1.15f * m.z, m.y).x - c.x);
        ASSERT_GE(r, 5.f) << "the mark is too small to look at";
        // The bottom band takes everything below its top, the others their band.
        const int low = l.index == 1 ? 0 : Pixel(0, y0 + h * (l.index - 1)).y - 1;
        const int high = Pixel(0, y0 + h * l.index).y + 1;
        int ink = 0, outside = 0;
        const int reach = static_cast<int>(r) + 1;
        for (int y = c.y - reach; y <= c.y + reach; ++y)
            for (int x = c.x - reach; x <= c.x + reach; ++x) {
                if (std::hypot(static_cast<float>(x - c.x), static_cast<float>(y - c.y)) > r) continue;
                const engine::Color p = on.GetPixel(x, y);
                if (Distance(p, l.ink) > 0.45f || Distance(p, l.ink) > Distance(p, l.water)) continue;
                ++ink;
                if (y < low || y > high) ++outside;
            }
        EXPECT_GT(ink, 12);
        EXPECT_EQ(outside, 0);
        // Beside the mark, further into the band, the water shows.
        const glm::ivec2 side = Pixel(m.x + 1.7f * m.z, m.y);
        EXPECT_LT(Distance(on.GetPixel(side.x, side.y), l.water), Distance(on.GetPixel(side.x, side.y), l.ink));
    }

    // Off: the same frame without the marks, at once.
    ColorMarks::Set(false);
    engine::Texture2D off = Shoot("glassworks-marks-off.png");
    const glm::vec4 m = fill->LayerMark(1);
    const glm::ivec2 c = Pixel(m.x, m.y);
    EXPECT_LT(Distance(off.GetPixel(c.x, c.y), colors.GetWaterColor(8)), Distance(off.GetPixel(c.x, c.y), lightInk));
}

}  // namespace
