// The interface drawn by the GL backend headless: a panel, a button with its label and an outlined
// title over the world camera's clear colour, read back and written as a PNG for a look.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

class UiGlTest : public testsupport::GlTest<UiGlTest> {
public:
    static constexpr float WindowScale = 0.5f;  // 360 x 640: the canvas scales by a half

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        auto* cam = GameObject::Create("world")->AddComponent<Camera>();
        cam->backgroundColor = Color(0.1f, 0.1f, 0.1f);
    }
    template <class G>
    G* Add(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go->AddComponent<G>();
    }
};

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
}

TEST_F(UiGlTest, CanvasWithButtonAndTextOverTheWorld) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
    canvasGo->AddComponent<Canvas>();
    auto* panel = Add<Image>(canvasGo, "panel", {360, 640}, {600, 500});  // 60..660, 390..890
    panel->color = Color(0.9f, 0.85f, 0.7f);
    auto* buttonImage = Add<Image>(canvasGo, "button", {360, 500}, {400, 120});  // 160..560, 440..560
    buttonImage->color = Color(0.2f, 0.5f, 0.9f);
    buttonImage->gameObject()->AddComponent<Button>();
    auto* label = Add<Text>(buttonImage->gameObject(), "label", {0, 0}, {400, 120});
    static_cast<RectTransform*>(label->transform())->StretchOverParent();
    label->text = "Play";
    label->fontSize = 64;
    label->alignment = TextAnchor::MiddleCenter;
    auto* title = Add<Text>(canvasGo, "title", {360, 780}, {560, 120});
    title->text = "Glassworks";
    title->font = Font::DefaultBold();
    title->fontSize = 72;
    title->alignment = TextAnchor::MiddleCenter;
    title->color = Color(1, 0.8f, 0.2f);
    auto* outline = title->gameObject()->AddComponent<Outline>();
    outline->effectDistance = {3, 3};
    outline->effectColor = Color::Black();

    Frames(1);
    Renderer::RenderFrame();
    const glm::ivec2 size = Renderer::ScreenSize();
    ASSERT_EQ(size, glm::ivec2(360, 640));
    Texture2D shot(size.x, size.y);
    ASSERT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
    const std::string png = "/tmp/glassworks-ui-canvas.png";
    ASSERT_TRUE(Renderer::CapturePng(png));

    // Screen pixels are canvas units times a half.
    auto at = [&](float x, float y) {
        return shot.GetPixel(static_cast<int>(x / 2), static_cast<int>(y / 2));
    };
    EXPECT_TRUE(Near(at(20, 20), Color(0.1f, 0.1f, 0.1f))) << "the world shows where there is no interface";
    EXPECT_TRUE(Near(at(100, 420), panel->color)) << "panel";
    EXPECT_TRUE(Near(at(170, 450), buttonImage->color)) << "button, on the panel";

    // The label: white glyph pixels inside the button, with crisp edges (few half-covered pixels).
    int white = 0, partial = 0;
    for (int y = 440 / 2; y < 560 / 2; ++y)
        for (int x = 160 / 2; x < 560 / 2; ++x) {
            const Color c = shot.GetPixel(x, y);
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f)
                ++white;
            else if (!Near(c, buttonImage->color))
                ++partial;
        }
    EXPECT_GT(white, 150) << "the label is drawn";
    EXPECT_LT(partial, white) << "edges are antialiased, not smeared by scaling a bitmap";

    // The title: its colour inside the glyphs, the outline's black around them.
    int gold = 0, dark = 0;
    for (int y = 720 / 2; y < 840 / 2; ++y)
        for (int x = 80 / 2; x < 640 / 2; ++x) {
            const Color c = shot.GetPixel(x, y);
            if (Near(c, title->color)) ++gold;
            if (c.r < 0.08f && c.g < 0.08f && c.b < 0.08f) ++dark;
        }
    EXPECT_GT(gold, 200);
    EXPECT_GT(dark, 100) << "outline";
}

// The atlas keeps no image: a glyph first asked for after the atlas went to the context is uploaded
// on its own, and a new context has every glyph rasterised again.
TEST_F(UiGlTest, AGlyphAddedAfterTheAtlasWasUploadedDrawsAndSurvivesANewContext) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
    canvasGo->AddComponent<Canvas>();
    auto label = [&](const char* name, const char* text, float y) {
        auto* t = Add<Text>(canvasGo, name, {360, y}, {600, 140});
        t->text = text;
        t->fontSize = 97;  // a size no other test uses, so its atlas and glyphs are new here
        t->alignment = TextAnchor::MiddleCenter;
        t->color = Color::White();
        return t;
    };
    // White pixels in a label's box (canvas units; the screen is half as large).
    auto whiteIn = [](const Texture2D& shot, float y) {
        int white = 0;
        for (int py = static_cast<int>((y - 60) / 2); py < static_cast<int>((y + 60) / 2); ++py)
            for (int px = 60 / 2; px < 660 / 2; ++px) {
                const Color c = shot.GetPixel(px, py);
                if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
            }
        return white;
    };
    auto frame = [&] {
        Frames(1);
        Renderer::RenderFrame();
        const glm::ivec2 size = Renderer::ScreenSize();
        Texture2D shot(size.x, size.y);
        EXPECT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        return shot;
    };

    Text* first = label("first", "HI", 900);
    const int firstAlone = whiteIn(frame(), 900);
    ASSERT_GT(firstAlone, 200);
    const auto atlasTexture = std::dynamic_pointer_cast<Texture2D>(first->MainTexture());
    ASSERT_NE(atlasTexture, nullptr);
    EXPECT_FALSE(atlasTexture->HasPixels()) << "no image kept once uploaded";

    Text* second = label("second", "WM", 400);  // glyphs new to the atlas, after its upload
    Texture2D both = frame();
    ASSERT_EQ(second->MainTexture(), atlasTexture) << "both labels share one atlas";
    EXPECT_GT(whiteIn(both, 400), 200) << "the new glyphs are drawn";
    EXPECT_NEAR(whiteIn(both, 900), firstAlone, firstAlone / 20) << "the first glyphs are not wiped";
    EXPECT_FALSE(atlasTexture->HasPixels());

    Renderer::Init(std::make_unique<GlBackend>(*window));  // the context rebuilt
    Texture2D rebuilt = frame();
    EXPECT_NEAR(whiteIn(rebuilt, 900), firstAlone, firstAlone / 20) << "rasterised again: the first label";
    EXPECT_GT(whiteIn(rebuilt, 400), 200) << "rasterised again: the second label";
}

}  // namespace
