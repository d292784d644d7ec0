// The bottle drawn for real (offscreen GL ES): the liquid and glass shaders build, the bands show the
// layer colours bottom first, and nothing is drawn above the surface.
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/DataManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"
#include "tests/support/GlFixture.h"

namespace {

class GlassFillRenderTest : public testsupport::GlTest<GlassFillRenderTest> {
public:
    static constexpr float WindowScale = 0.25f;  // 180 x 320

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        Content::RegisterAll();
        auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 2;  // 4 units tall, the bottle is about 3.1
        cam->backgroundColor = engine::Color(0, 0, 0);
        cam->transform()->SetPosition({0, 1.6f, -10});
    }
    // Screen row of a world height (the view spans y -0.4 .. 3.6 over 320 rows, row 0 at the bottom).
    static int Row(float y) { return static_cast<int>((y + 0.4f) / 4.f * 320.f); }
};

float Distance(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(GlassFillRenderTest, BandsShowTheLayerColoursUpToTheSurface) {
    engine::LogCapture log;
    Bottle* b = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
    b->Init();
    b->InitBottle(201);  // code 1 at the bottom, code 2 on top
    Frames(1);
    engine::Renderer::RenderFrame();

    EXPECT_TRUE(engine::Shader::Find("Glassworks/Liquid")->IsSupported()) << log.Text();
    EXPECT_TRUE(engine::Shader::Find("Glassworks/Glass")->IsSupported()) << log.Text();

    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D shot(size.x, size.y);
    ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
    const auto path = std::filesystem::temp_directory_path() / "glassworks-bottle.png";
    engine::Renderer::CapturePng(path.string());

    const WaterColorSetting& colors = DataManager::WaterColor();
    const float y0 = b->WaterBottomPos().y;
    const engine::Color low = shot.GetPixel(size.x / 2, Row(y0 + 0.3f));
    const engine::Color high = shot.GetPixel(size.x / 2, Row(y0 + 0.9f));
    const engine::Color above = shot.GetPixel(size.x / 2, Row(y0 + 1.6f));
    EXPECT_LT(Distance(low, colors.GetWaterColor(1)), Distance(low, colors.GetWaterColor(2)));
    EXPECT_LT(Distance(high, colors.GetWaterColor(2)), Distance(high, colors.GetWaterColor(1)));
    // Above the water only the faint glass is left over the black background (the top colour there
    // would sum to well above 1).
    EXPECT_LT(above.r + above.g + above.b, 0.8f);
}

}  // namespace

namespace {

TEST_F(GlassFillRenderTest, TiltedBottleDrawsNoLiquidAboveItsLip) {
    Bottle* b = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
    b->Init();
    b->SetPosition({0.6f, -1.f, 0});
    b->InitBottle(30303);  // three layers of one colour
    b->BottleShow->TurnRight = true;
    b->BottleShow->TurnTween(b->BottleShow->GetLayerThresholdAngle(3), 0.1f);
    Seconds(0.2f);
    engine::Renderer::RenderFrame();
    engine::Renderer::CapturePng((std::filesystem::temp_directory_path() / "glassworks-tilt.png").string());

    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D shot(size.x, size.y);
    ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
    const engine::Color water = DataManager::WaterColor().GetWaterColor(3);
    const int lipRow = Row(b->BottleShow->RightRotateRoot->Position().y);
    int liquidAbove = 0, liquidBelow = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            if (Distance(shot.GetPixel(x, y), water) < 0.5f) ++(y > lipRow + 2 ? liquidAbove : liquidBelow);
    EXPECT_EQ(liquidAbove, 0);
    EXPECT_GT(liquidBelow, 100);
}

}  // namespace

namespace {

// Drawn cut level at its surface with no discard, a resting glass of every shape looks as the moving
// variant (never cut, discarding above the surface) draws it; seen from above, as on the table.
TEST_F(GlassFillRenderTest, TheRestingCutDrawsWhatTheDiscardingVariantDraws) {
    engine::Camera* cam = engine::Camera::All().front();
    cam->transform()->SetEulerAngles({25, 0, 0});
    cam->transform()->SetPosition(glm::vec3(0, 1.6f, 0) - cam->transform()->Forward() * 10.f);
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D still(size.x, size.y), moving(size.x, size.y);
    for (const char* path : {"Bottle/ClassicFlask", "Bottle/SlimTube", "Bottle/SquareJar", "Bottle/PotionBottle",
                             "Bottle/MilkBottle", "Bottle/CrystalVase"}) {
        SCOPED_TRACE(path);
        engine::GameObject* go = engine::Templates::Instantiate(path);
        Bottle* b = go->GetComponent<Bottle>();
        b->Init();
        b->InitBottle(30201);
        Frames(1);
        ASSERT_EQ(b->BottleShow->mat->GetShader()->Name(), GlassFill::StillShaderName);
        engine::Renderer::RenderFrame();
        ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, still));
        b->BottleShow->FillProfile.clear();  // never cut: the moving variant
        Frames(1);
        ASSERT_EQ(b->BottleShow->mat->GetShader()->Name(), GlassFill::MovingShaderName);
        engine::Renderer::RenderFrame();
        ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, moving));
        int differ = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) differ += Distance(still.GetPixel(x, y), moving.GetPixel(x, y)) > 0.06f;
        EXPECT_LE(differ, 6);
        engine::GameObject::Destroy(go);
        Frames(1);
    }
}

}  // namespace

namespace {

// An empty glass of every shape, seen from the front over black: a faint body, a sheen that gathers at
// both edges of the outline, and the highlight stripe on the near left of the wall, never on the right.
// A glass whose faces turned inside out, lost their normals or moved off the lathe fails one of these.
TEST_F(GlassFillRenderTest, EmptyGlassShowsItsRimSheenAndTheStripeOnTheLeft) {
    engine::LogCapture log;
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D shot(size.x, size.y);
    const auto brightness = [&](int x, int y) {
        const engine::Color c = shot.GetPixel(x, y);
        return c.r + c.g + c.b;
    };
    for (const char* path : {"Bottle/ClassicFlask", "Bottle/SlimTube", "Bottle/SquareJar", "Bottle/PotionBottle",
                             "Bottle/MilkBottle", "Bottle/CrystalVase"}) {
        SCOPED_TRACE(path);
        engine::GameObject* go = engine::Templates::Instantiate(path);
        Frames(1);
        engine::Renderer::RenderFrame();
        ASSERT_TRUE(engine::Shader::Find("Glassworks/Glass")->IsSupported()) << log.Text();
        ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));

        const int row = Row(1.2f);
        int left = -1, right = -1;
        for (int x = 0; x < size.x; ++x)
            if (brightness(x, row) > 0.05f) {
                if (left < 0) left = x;
                right = x;
            }
        ASSERT_GE(left, 0);
        const float centre = 0.5f * static_cast<float>(left + right);
        EXPECT_NEAR(centre, 0.5f * static_cast<float>(size.x - 1), 1.5f);  // the bottle stands at x = 0
        EXPECT_GT(right - left, 40);

        const int half = (right - left) / 2;
        const float plain = brightness(static_cast<int>(centre) + half / 2, row);  // right of centre: no stripe
        EXPECT_GT(plain, 0.1f);
        EXPECT_LT(plain, 0.6f);
        EXPECT_GT(brightness(left + 1, row), plain * 1.4f);
        EXPECT_GT(brightness(right - 1, row), plain * 1.4f);

        float stripe = 0.f, rightSide = 0.f;
        for (int x = left + 4; x < static_cast<int>(centre); ++x) stripe = std::max(stripe, brightness(x, row));
        for (int x = static_cast<int>(centre) + 1; x < static_cast<int>(centre) + half / 2; ++x)
            rightSide = std::max(rightSide, brightness(x, row));
        EXPECT_GT(stripe, plain + 0.8f);
        EXPECT_GT(stripe, rightSide + 0.6f);
        engine::GameObject::Destroy(go);
        Frames(1);
    }
}

}  // namespace

namespace {

// The lathe's profile, read back from its first column (angle 0, where a point is (radius, height, 0)).
std::vector<glm::vec2> ProfileOf(const engine::Mesh& lathe, int& segments) {
    const std::vector<glm::vec2>& uv = lathe.UVs();
    std::size_t cols = 1;
    while (cols < uv.size() && uv[cols].x != 0.f) ++cols;
    segments = static_cast<int>(cols) - 1;
    std::vector<glm::vec2> profile;
    for (std::size_t i = 0; i < lathe.Vertices().size(); i += cols)
        profile.push_back({lathe.Vertices()[i].x, lathe.Vertices()[i].y});
    return profile;
}

// The same shape split evenly: only the profile's corners kept, and every stretch between two corners
// cut into equal pieces no longer than 0.2 (the rings' spacing the bottles were first drawn with).
engine::Mesh EvenlySplit(const engine::Mesh& lathe) {
    int segments = 0;
    const std::vector<glm::vec2> profile = ProfileOf(lathe, segments);
    std::vector<glm::vec2> corners;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const bool end = i == 0 || i + 1 == profile.size();
        if (!end) {
            const glm::vec2 in = profile[i] - profile[i - 1], out = profile[i + 1] - profile[i];
            if (std::abs(in.x * out.y - in.y * out.x) < 1e-6f && glm::dot(in, out) > 0.f) continue;
        }
        corners.push_back(profile[i]);
    }
    std::vector<glm::vec2> even;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i > 0) {
            const glm::vec2 a = corners[i - 1], b = corners[i];
            const int pieces = static_cast<int>(glm::length(b - a) / 0.2f);
            for (int k = 1; k < pieces; ++k)
                even.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(pieces)));
        }
        even.push_back(corners[i]);
    }
    return engine::Mesh::Lathe(even, segments);
}

// The bottles' lathes carry rings only where the normal turns; an upright wall is one long quad. Drawn
// with their profiles split evenly instead, glass and liquid of every shape look the same, filled and
// leaning; a ring left out next to a corner (the base, the shoulder, the lip) would not.
TEST_F(GlassFillRenderTest, SparseLathesDrawWhatEvenlySplitOnesDraw) {
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D sparse(size.x, size.y), even(size.x, size.y);
    int rings = 0;  // added by the even split, over all the shapes (only upright walls lost any)
    for (const char* path : {"Bottle/ClassicFlask", "Bottle/SlimTube", "Bottle/SquareJar", "Bottle/PotionBottle",
                             "Bottle/MilkBottle", "Bottle/CrystalVase"}) {
        for (float angle : {0.f, 50.f}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(angle));
            engine::GameObject* go = engine::Templates::Instantiate(path);
            Bottle* b = go->GetComponent<Bottle>();
            b->Init();
            b->SetPosition({0.3f, -0.3f, 0});
            b->InitBottle(30201);
            b->BottleShow->TurnRight = true;
            b->BottleShow->TurnTween(angle, 0.05f);
            Seconds(0.1f);
            engine::Renderer::RenderFrame();
            ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, sparse));
            for (engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>()) {
                auto split = std::make_shared<engine::Mesh>(EvenlySplit(*r->mesh));
                rings += split->VertexCount() - r->mesh->VertexCount();
                r->mesh = split;
            }
            Frames(1);
            engine::Renderer::RenderFrame();
            ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, even));
            int differ = 0;
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    differ += Distance(sparse.GetPixel(x, y), even.GetPixel(x, y)) > 0.06f;
            EXPECT_LE(differ, 6);
            engine::GameObject::Destroy(go);
            Frames(1);
        }
    }
    EXPECT_GT(rings, 0);
}

}  // namespace

namespace {

// A leaning glass folded along its lathe at its surface draws what the discarding variant draws
// unfolded: nearly empty, full, one layer left in the neck, and tipped to the steepest angle that still
// shows water, still and in a wave, for every shape (the shoulders and necks are where the wall turns,
// the jars' faces are wide).
TEST_F(GlassFillRenderTest, TheLeaningFoldDrawsWhatTheDiscardingVariantDraws) {
    engine::Camera* cam = engine::Camera::All().front();
    cam->orthographicSize = 3;
    cam->transform()->SetEulerAngles({25, 0, 0});
    cam->transform()->SetPosition(glm::vec3(0, 1.6f, 0) - cam->transform()->Forward() * 10.f);
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D folded(size.x, size.y), discarded(size.x, size.y);
    // The tilt: degrees, or this many before the top layer reaches the lip, or before the last one leaves.
    enum class From { Upright, LayerAtLip, LastLayerGone };
    struct Case {
        int layers;
        From from;
        float degrees;
        float wave;
    };
    const Case cases[] = {
        {1, From::Upright, 20, 0.8f},        // nearly empty, in a wave
        {4, From::Upright, 30, 1},           // full, the surface across the shoulder
        {4, From::LayerAtLip, 0, 0},         // full, pouring
        {3, From::LayerAtLip, 0, 0.5f},
        {2, From::LayerAtLip, 0, 0},
        {1, From::LayerAtLip, -12, 0},       // one layer running into the neck
        {1, From::LayerAtLip, 0, 0},         // one layer in the neck
        {1, From::LastLayerGone, -0.5f, 0},  // the steepest tilt that still shows water
    };
    for (const char* path : {"Bottle/ClassicFlask", "Bottle/SlimTube", "Bottle/SquareJar", "Bottle/PotionBottle",
                             "Bottle/MilkBottle", "Bottle/CrystalVase"})
        for (const Case& c : cases) {
            engine::GameObject* go = engine::Templates::Instantiate(path);
            Bottle* b = go->GetComponent<Bottle>();
            GlassFill* fill = b->BottleShow;
            b->Init();
            b->SetPosition({1.2f, -1.5f, 0});
            b->InitBottle(c.layers == 1 ? 1 : c.layers == 2 ? 201 : c.layers == 3 ? 30201 : 4030201);
            const float from = c.from == From::LayerAtLip      ? fill->GetLayerThresholdAngle(c.layers)
                               : c.from == From::LastLayerGone ? fill->LayerAngleBoundaries[4]
                                                               : 0.f;
            const float angle = from + c.degrees;
            SCOPED_TRACE(std::string(path) + ", " + std::to_string(c.layers) + " layers at " +
                         std::to_string(angle));
            fill->TurnRight = true;
            fill->TurnTween(angle, 0.05f);
            Seconds(0.1f);
            fill->WaveFactor = c.wave;
            fill->mat->SetFloat(GlassFill::WaveFactorID(), c.wave);
            fill->MaterialPass();
            ASSERT_EQ(fill->mat->GetShader()->Name(), GlassFill::MovingShaderName);
            engine::Renderer::RenderFrame();
            ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, folded));
            fill->FillProfile.clear();  // never folded: only discarded
            fill->MaterialPass();
            engine::Renderer::RenderFrame();
            ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, discarded));
            // Tight: a sliver of a face lost where the surface crosses it, or a fold's normal not blended
            // as the wall blends it, shows as a handful of pixels off by a little.
            int differ = 0;
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    differ += Distance(folded.GetPixel(x, y), discarded.GetPixel(x, y)) > 0.015f;
            EXPECT_LE(differ, 2);
            engine::GameObject::Destroy(go);
            Frames(1);
        }
}

}  // namespace
