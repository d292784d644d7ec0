// The advertisement stand-in as it is drawn: a dimmed cover over the game, its two controls on top.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "platform/AdStandIn.h"
#include "tests/support/GlFixture.h"

namespace {

class AdStandInDrawTest : public testsupport::GlTest<AdStandInDrawTest> {
public:
    static constexpr float WindowScale = 0.1f;  // 72 x 128, the reference screen's shape

protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        // The game's view: a plain white clear, so the dimming shows.
        auto* cam = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
        cam->isMain = true;
        cam->backgroundColor = engine::Color(1, 1, 1);
    }
};

TEST_F(AdStandInDrawTest, CoversTheGameDimlyWithBothControlsOnTop) {
    AdStandIn::Show({}, {}, [] { return 0.5f; });
    Frames(1);
    engine::Renderer::RenderFrame();
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D t(size.x, size.y);
    ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, t));
    // Scales a reference point to a pixel, dropping the fraction: in a 72 x 128 window (360, 640)
    // reads pixel (36, 64).
    auto at = [&](glm::vec2 reference) {
        return t.GetPixel(static_cast<int>(reference.x / 720 * size.x),
                          static_cast<int>(reference.y / 1280 * size.y));
    };
    const engine::Color cover = at({360, 640});
    EXPECT_NEAR(cover.r, 0.28f, 0.05f) << "white seen through a 72% black cover";
    const engine::Color close = at(AdStandIn::ClosePosition);
    EXPECT_GT(close.g, close.r + 0.2f) << "the close control is green";
    const engine::Color skip = at(AdStandIn::SkipPosition);
    EXPECT_NEAR(skip.r, 0.6f, 0.05f) << "the skip control is grey";
    EXPECT_GT(at({100, 12}).r, 0.9f) << "the progress bar fills from the left";
    // With progress at 0.5 the fill ends near x = 360, so 100 lies inside it and 620 beyond it.
    EXPECT_LT(at({620, 12}).r, 0.4f) << "and is half full";
}

}  // namespace
