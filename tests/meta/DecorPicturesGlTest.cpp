// The shop's pictures drawn for real (offscreen GL ES): a skin's bottle is clear around its glass and
// shows its sample water in order inside it, a theme's picture is a scene and not a flat colour, each
// picture is drawn once, and drawing one between frames or in the middle of one leaves the frame as
// it was. Every picture is written to /tmp/pictures/ to look at, and a row of shop tiles made of them
// to /tmp/pictures/shop-row-*.png.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// stb's writer with internal linkage, for the pictures' own pixels (the renderer only writes targets).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "content/Content.h"
#include "content/DecorPictures.h"
#include "content/ThemeScene.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "kit/BottleConfig.h"
#include "kit/DataManager.h"
#include "kit/ThemeConfig.h"
#include "kit/WaterColorSetting.h"
#include "meta/ThemeController.h"
#include "tests/support/GlFixture.h"
#include "tests/support/PlayHarness.h"

namespace {

using Look = DecorPictures::BottleLook;

class DecorPicturesGlTest : public testsupport::GlTest<DecorPicturesGlTest> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        DataManager::ResetForTests();
        engine::SpriteLibrary::Clear();
        Content::RegisterAll();
    }
    void TearDown() override {
        engine::SpriteLibrary::Clear();
        GlTest::TearDown();
    }
};

void WritePng(const engine::Texture2D& t, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int row = t.Width() * 4;
    std::vector<std::uint8_t> flipped(t.Pixels().size());
    for (int y = 0; y < t.Height(); ++y)
        std::copy_n(&t.Pixels()[static_cast<std::size_t>(t.Height() - 1 - y) * row], row,
                    &flipped[static_cast<std::size_t>(y) * row]);
    stbi_write_png(path.c_str(), t.Width(), t.Height(), 4, flipped.data(), row);
}

std::string FileName(std::string path) {
    std::replace(path.begin(), path.end(), '/', '_');
    return "/tmp/pictures/" + path + ".png";
}

std::vector<std::pair<std::string, glm::vec2>> EveryConfiguredPicture() {
    std::vector<std::pair<std::string, glm::vec2>> out;
    for (const BottleItem& b : DataManager::BottleData().BottleItems) {
        out.emplace_back(b.ShowSpr1, DecorPictures::Show1Size);
        out.emplace_back(b.ShowSpr2, DecorPictures::Show2Size);
        out.emplace_back(b.BG, DecorPictures::BottleBgSize);
    }
    for (const ThemeItem& t : DataManager::ThemeData().Themes) out.emplace_back(t.Thumbnail, DecorPictures::ThumbnailSize);
    return out;
}

TEST_F(DecorPicturesGlTest, EveryPictureIsDrawnAtItsSizeAndWrittenOut) {
    for (const auto& [path, size] : EveryConfiguredPicture()) {
        SCOPED_TRACE(path);
        auto sprite = engine::SpriteLibrary::Load(path);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture, nullptr);
        EXPECT_EQ(sprite->Size(), size);
        EXPECT_EQ(sprite->texture->Width(), static_cast<int>(size.x * DecorPictures::PixelsPerUnit()));
        EXPECT_EQ(sprite->texture->Height(), static_cast<int>(size.y * DecorPictures::PixelsPerUnit()));
        WritePng(*sprite->texture, FileName(path));
    }
}

// Hue in degrees and value (max component) of c.
glm::vec2 HueValue(const engine::Color& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    float h = 0;
    if (d > 1e-4f) {
        if (mx == c.r) h = 60 * std::fmod((c.g - c.b) / d + 6, 6.f);
        else if (mx == c.g) h = 60 * ((c.b - c.r) / d + 2);
        else h = 60 * ((c.r - c.g) / d + 4);
    }
    return {h, mx};
}

// The colour code (1..12) whose water colour is nearest to c by hue (greys have none): the glass over the water and the
// light on it move brightness and whiteness, not hue. Value tells orange from brown, blue from navy.
int NearestWater(const engine::Color& c) {
    const WaterColorSetting& colors = DataManager::WaterColor();
    const glm::vec2 p = HueValue(c);
    int best = 0;
    float bestD = 1e9f;
    for (int code = 1; code <= WaterColorSetting::ColorCount; ++code) {
        const engine::Color water = colors.GetWaterColor(code);
        if (std::max({water.r, water.g, water.b}) - std::min({water.r, water.g, water.b}) < 0.1f) continue;  // grey
        const glm::vec2 w = HueValue(water);
        const float dh = std::min(std::abs(p.x - w.x), 360 - std::abs(p.x - w.x));
        const float d = dh + 120 * std::abs(p.y - w.y);
        if (d < bestD) bestD = d, best = code;
    }
    return best;
}

// The water codes met going up the middle column, each run of at least minRun coloured pixels once.
std::vector<int> CodesUpTheMiddle(const engine::Texture2D& t, int minRun) {
    std::vector<int> codes;
    int run = 0, last = 0;
    for (int y = 0; y < t.Height(); ++y) {
        const engine::Color c = t.GetPixel(t.Width() / 2, y);
        // Whitish pixels are glass (its thick base, its sheen), not water.
        const float sat = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        const int code = c.a > 0.9f && sat > 0.2f ? NearestWater(c) : 0;
        run = code == last ? run + 1 : 1;
        last = code;
        if (code && run == minRun && (codes.empty() || codes.back() != code)) codes.push_back(code);
    }
    return codes;
}

TEST_F(DecorPicturesGlTest, SkinPictureIsClearAroundTheGlassWithItsSampleWaterInOrder) {
    const auto& skins = DataManager::BottleData().BottleItems;
    for (std::size_t i = 0; i < skins.size(); ++i)
        for (auto [look, path] : {std::pair{Look::Show1, skins[i].ShowSpr1}, std::pair{Look::Show2, skins[i].ShowSpr2}}) {
            SCOPED_TRACE(path);
            auto sprite = engine::SpriteLibrary::Load(path);
            ASSERT_NE(sprite, nullptr);
            const engine::Texture2D& t = static_cast<const engine::Texture2D&>(*sprite->texture);
            const int w = t.Width(), h = t.Height();
            for (glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(w - 1, 0), glm::ivec2(0, h - 1), glm::ivec2(w - 1, h - 1)})
                EXPECT_EQ(t.GetPixel(corner.x, corner.y).a, 0.f) << corner.x << "," << corner.y;

            std::vector<int> expected;
            for (int code : DecorPictures::SampleLayers(static_cast<int>(i), look))
                if (code) expected.push_back(code);
            // Bottom layer lowest: a picture read back upside down fails here.
            EXPECT_EQ(CodesUpTheMiddle(t, 8), expected);
            // The bottle stands on its pivot: the lowest water is just above it.
            EXPECT_GT(sprite->pivot.y, 0.f);
            EXPECT_LT(sprite->pivot.y, sprite->Size().y * 0.2f);
        }
}

TEST_F(DecorPicturesGlTest, ThemePictureIsAnOpaqueSceneNotAFlatColour) {
    for (const ThemeItem& item : DataManager::ThemeData().Themes) {
        SCOPED_TRACE(item.Thumbnail);
        auto sprite = engine::SpriteLibrary::Load(item.Thumbnail);
        ASSERT_NE(sprite, nullptr);
        const engine::Texture2D& t = static_cast<const engine::Texture2D&>(*sprite->texture);
        std::set<int> tones;
        float minAlpha = 1;
        for (int y = 0; y < t.Height(); y += 4)
            for (int x = 0; x < t.Width(); x += 4) {
                const engine::Color c = t.GetPixel(x, y);
                minAlpha = std::min(minAlpha, c.a);
                tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15));
            }
        EXPECT_EQ(minAlpha, 1.f);
        EXPECT_GT(tones.size(), 40u);
        // The top band is the backdrop, the bottom the surface: they differ.
        const engine::Color top = t.GetPixel(t.Width() / 2, t.Height() * 95 / 100);
        const engine::Color low = t.GetPixel(t.Width() / 10, t.Height() / 3);
        EXPECT_GT(std::abs(top.r - low.r) + std::abs(top.g - low.g) + std::abs(top.b - low.b), 0.05f);
    }
}

TEST_F(DecorPicturesGlTest, APictureIsDrawnOnceAndKept) {
    const std::string& path = DataManager::ThemeData().Themes.front().Thumbnail;
    const int before = engine::Renderer::Stats().cameras;
    auto first = engine::SpriteLibrary::Load(path);
    const int drawn = engine::Renderer::Stats().cameras;
    EXPECT_GT(drawn, before);
    EXPECT_EQ(engine::SpriteLibrary::Load(path), first);
    EXPECT_EQ(engine::Renderer::Stats().cameras, drawn);
}

TEST_F(DecorPicturesGlTest, SkinWithoutABottleTemplateGetsABlankOfItsSizeAndOneWarning) {
    BottleConfig bottles;
    bottles.BottleItems.push_back({7, "Lost", "Sprites/Bottle/Lost_Show1", "", "", "Bottle/NoSuchShape"});
    DecorPictures::Register(bottles, ThemeConfig{});
    engine::LogCapture log;
    auto sprite = engine::SpriteLibrary::Load("Sprites/Bottle/Lost_Show1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), DecorPictures::Show1Size);
    EXPECT_TRUE(log.Contains("Bottle/NoSuchShape"));
    EXPECT_EQ(engine::Renderer::Stats().cameras, 0);
}

// Asks for a picture from its Update, as a view being built in the middle of a frame would.
class LoadsAPicture : public engine::Component {
public:
    std::vector<std::string> paths;

protected:
    void Update() override {
        for (const std::string& p : paths) engine::SpriteLibrary::Load(p);
        paths.clear();
    }
};

TEST_F(DecorPicturesGlTest, DrawingAPictureLeavesTheFrameAsItWas) {
    testsupport::PlayHarness h;
    ThemeController* themes = ThemeScene::Build();
    ASSERT_TRUE(h.LoadLevel(40));
    h.Settle();
    themes->ShowTheme(0);  // no moving parts: two frames of it are the same
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    auto frame = [&] {
        h.Frames(1);
        engine::Renderer::RenderFrame();
        engine::Texture2D shot(size.x, size.y);
        EXPECT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        return shot.Pixels();
    };
    const auto plain = frame();
    ASSERT_EQ(frame(), plain);

    const auto& skin = DataManager::BottleData().BottleItems.front();
    const auto& theme = DataManager::ThemeData().Themes.back();
    // Between two frames.
    engine::SpriteLibrary::Load(skin.ShowSpr1);
    engine::SpriteLibrary::Load(theme.Thumbnail);
    EXPECT_EQ(frame(), plain);
    // In the middle of one.
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<LoadsAPicture>();
    loader->paths = {skin.ShowSpr2, DataManager::ThemeData().Themes[1].Thumbnail};
    EXPECT_EQ(frame(), plain);
    EXPECT_TRUE(loader->paths.empty());
}

TEST_F(DecorPicturesGlTest, DrawingAPictureKeepsTheBoundTargetAndViewport) {
    // A camera part-way through drawing into a texture has bound it with its viewport.
    auto target = std::make_shared<engine::RenderTexture>(8, 8, 0);
    engine::RenderBackend& backend = engine::Renderer::Backend();
    backend.SetTarget(target.get(), {0, 0, 8, 8});
    backend.Clear(true, true, engine::Color(0, 0, 1, 1));
    backend.SetTarget(target.get(), {0, 0, 4, 8});
    ASSERT_NE(engine::SpriteLibrary::Load(DataManager::BottleData().BottleItems.front().ShowSpr1), nullptr);
    // Its next clear lands where it would have: the left half of its own texture.
    backend.Clear(true, true, engine::Color(1, 0, 0, 1));
    engine::Texture2D read(8, 8);
    ASSERT_TRUE(engine::Renderer::ReadPixels(target.get(), {0, 0, 8, 8}, read));
    EXPECT_EQ(read.GetPixel(1, 4), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(read.GetPixel(6, 4), engine::Color(0, 0, 1, 1));
}

}  // namespace

namespace {

// A shop page made of the library's pictures, as the tiles will use them (each bottle at its native
// size on its own pivot, over its card; the theme thumbnails below), drawn at phone and tablet size
// to judge size and sharpness: /tmp/pictures/shop-row-phone.png and shop-row-tablet.png.
// Draws the page and checks the pictures' density: pixelsPerUnit texture pixels a unit.
void DrawShopPage(const std::string& path, float pixelsPerUnit) {
    using engine::RectTransform;
    DataManager::ResetForTests();
    engine::SpriteLibrary::Clear();
    Content::RegisterAll();
    engine::GameObject::Create("World")->AddComponent<engine::Camera>()->backgroundColor =
        engine::Color::FromBytes(0xFF, 0xC2, 0x6E);  // the shop page's ramp, top
    engine::GameObject* canvas = engine::GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto place = [](engine::GameObject* parent, const std::string& spritePath, glm::vec2 anchor, glm::vec2 at) {
        engine::GameObject* go = engine::GameObject::CreateWith<RectTransform>(spritePath, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        auto* image = go->AddComponent<engine::Image>();
        image->sprite = engine::SpriteLibrary::Load(spritePath);
        rt->anchorMin = rt->anchorMax = anchor;
        if (image->sprite) {
            rt->sizeDelta = image->sprite->Size();
            rt->pivot = image->sprite->pivot / image->sprite->Size();
        }
        rt->anchoredPosition = at;
        return go;
    };
    const auto& skins = DataManager::BottleData().BottleItems;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const glm::vec2 centre(24 + 104 + 232 * static_cast<float>(i % 3), -160 - 290 * static_cast<float>(i / 3));
        engine::GameObject* card = place(canvas, skins[i].BG, {0, 1}, centre);
        place(card, skins[i].ShowSpr2, {0, 0}, {44, 40});
        place(card, skins[i].ShowSpr2, {0, 0}, {164, 40});
        place(card, skins[i].ShowSpr1, {0, 0}, {104, 34});
    }
    const auto& themes = DataManager::ThemeData().Themes;
    for (std::size_t i = 0; i < 3 && i < themes.size(); ++i)
        place(canvas, themes[i].Thumbnail, {0, 1}, {24 + 108 + 232 * static_cast<float>(i), -800});
    engine::FixedStep step;
    step.Frames(2);
    engine::Renderer::RenderFrame();
    EXPECT_TRUE(engine::Renderer::CapturePng(path));
    for (const std::string* picture : {&skins[0].ShowSpr1, &skins[0].BG, &themes[0].Thumbnail}) {
        SCOPED_TRACE(*picture);
        auto sprite = engine::SpriteLibrary::Load(*picture);
        ASSERT_TRUE(sprite && sprite->texture);
        EXPECT_EQ(sprite->pixelsPerUnit, pixelsPerUnit);
        EXPECT_EQ(static_cast<float>(sprite->texture->Width()), std::round(sprite->Size().x * pixelsPerUnit));
    }
    engine::SpriteLibrary::Clear();
}

class ShopPagePhoneShot : public testsupport::GlTest<ShopPagePhoneShot> {
public:
    static constexpr float WindowScale = 1.f;  // 720 x 1280
};

TEST_F(ShopPagePhoneShot, TilesOfPictures) {
    DrawShopPage("/tmp/pictures/shop-row-phone.png", 1);  // the tile shows no more than a pixel a unit
}

// A 3:4 tablet of 1536 x 2048 pixels: the canvas scales by width, about 2.1 pixels a unit.
class ShopPageTabletShot : public testsupport::GlTest<ShopPageTabletShot> {
public:
    static constexpr float WindowScale = 2.f;
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::WindowOptions options;
        options.headless = true;
        options.referenceWidth = 768;
        options.referenceHeight = 1024;
        options.scale = WindowScale;
        window = engine::Window::Open(options).release();
    }
};

TEST_F(ShopPageTabletShot, TilesOfPictures) {
    DrawShopPage("/tmp/pictures/shop-row-tablet.png", 2);
}

}  // namespace
