// The coin and prop flights drawn by the GL backend over the real interface root and effects layer:
// frames mid-flight go to /tmp/flight-*.png, and their pixels say whether the flights are on screen,
// on their way and gone when they should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "kit/DataManager.h"
#include "tests/support/GlFixture.h"
#include "ui/CashFX.h"
#include "ui/PropUnlockFX.h"
#include "ui/UIFXManager.h"
#include "ui/UIManager.h"

namespace {

// Where in a shot (reference units, bottom-left origin) pixels of one kind lie.
struct Found {
    int count = 0;
    glm::vec2 centroid{0.f};
    std::vector<glm::vec2> points;
};

bool IsGold(const engine::Color& c) {
    return c.r > 0.85f && c.g > 0.55f && c.g < 0.95f && c.b < 0.5f;
}
bool IsBright(const engine::Color& c) {
    return c.r > 0.55f && c.g > 0.45f;  // far above the dark blue backdrop, in any warm or white
}

// A point on segment a-b nearest to p, and the fraction of the way it lies at.
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float* along = nullptr) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    if (along) *along = glm::dot(p - a, ab) / glm::dot(ab, ab);
    return glm::distance(p, a + ab * t);
}

class FlightShots : public testsupport::GlTest<FlightShots> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        DataManager::ResetForTests();
        auto* cam = engine::GameObject::Create("World")->AddComponent<engine::Camera>();
        cam->backgroundColor = Backdrop;
        UiEffects::Register();
        ui = UIManager::BuildRoot();
        fx = UiEffects::Build(ui);
    }
    void TearDown() override {
        GlTest::TearDown();
        DataManager::ResetForTests();
    }

    // Draws a frame, writes it to /tmp/flight-NAME.png and finds the pixels that pass keep.
    template <class Keep>
    Found Shot(const std::string& name, Keep keep) {
        engine::Renderer::RenderFrame();
        EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/flight-" + name + ".png"));
        const glm::ivec2 size = engine::Renderer::ScreenSize();
        engine::Texture2D shot(size.x, size.y);
        EXPECT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        Found f;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                if (keep(shot.GetPixel(x, y))) {
                    const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / WindowScale;
                    f.points.push_back(p);
                    f.centroid += p;
                    ++f.count;
                }
        if (f.count > 0) f.centroid /= static_cast<float>(f.count);
        return f;
    }
    // A point of the effects layer (its centre at the origin) on the reference screen.
    static glm::vec2 OnScreen(glm::vec2 layerPoint) { return layerPoint + glm::vec2(360, 640); }

    // A world in front of the camera that fills the depth buffer, as the table and theme do, and
    // the interface's depth clear off, as the settlement screen has it.
    void WorldWithDepthUnderTheInterface() {
        engine::GameObject* camGo = engine::GameObject::Create("TableCamera");
        camGo->transform()->SetPosition({0, 0, -10});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->depth = 1;
        cam->backgroundColor = Backdrop;
        auto* table = engine::GameObject::Create("Table")->AddComponent<engine::MeshRenderer>();
        table->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box({100, 100, 1}));
        auto material = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
        material->SetColor("_Color", Backdrop);
        table->SetSharedMaterial(material);
        ui->ClearStencil(false);
    }

    static constexpr engine::Color Backdrop = engine::Color::FromBytes(0x2B, 0x3A, 0x6B);
    UIManager* ui = nullptr;
    UIFXManager* fx = nullptr;
};

TEST_F(FlightShots, CoinsCrossTheScreenToTheCounterAndVanishThere) {
    WorldWithDepthUnderTheInterface();
    // From the reward low on the screen to the coin counter at the top left, as the settlement does.
    const glm::vec2 start{0, -380}, target{-250, 580};
    const glm::vec2 a = OnScreen(start), b = OnScreen(target);
    int every = 0;
    CashFX* cash = fx->PlayCashEffect(
        start, target, glm::distance(start, target), 1.f, [] {}, [&] { ++every; }, true);
    ASSERT_NE(cash, nullptr);
    float farthest = 0;
    for (int i : {1, 2, 3, 4}) {
        Frames(12);
        const Found gold = Shot("coins" + std::to_string(i), IsGold);
        SCOPED_TRACE(i);
        // Several coins of about 45 units across (some 200 gold pixels each at this size).
        EXPECT_GT(gold.count, 3 * 200 / 4) << "coins are seen, at the size of a coin";
        float ahead = 0;
        for (glm::vec2 p : gold.points) {
            float along = 0;
            EXPECT_LT(DistanceToSegment(p, a, b, &along), 90) << "off the way at " << p.x << "," << p.y;
            ahead = std::max(ahead, along);
        }
        EXPECT_LT(ahead, 1.02f) << "no coin goes past the counter";
        farthest = std::max(farthest, ahead);
    }
    EXPECT_GT(farthest, 0.8f) << "the first coins reach the counter";
    Seconds(3.f);
    EXPECT_GT(every, 10);
    EXPECT_EQ(Shot("coins-after", IsGold).count, 0) << "every coin vanished on arrival";
}

TEST_F(FlightShots, APropFliesToItsButtonAndBurstsThere) {
    WorldWithDepthUnderTheInterface();
    const glm::vec2 start{0, 0}, target{-200, -540};
    bool landed = false;
    PropUnlockFX* prop = fx->PlayPropUnlockEffect(start, target, 0.8f, [&] { landed = true; });
    ASSERT_NE(prop, nullptr);
    for (int i : {1, 2, 3}) {
        Frames(12);
        SCOPED_TRACE(i);
        const Found gold = Shot("prop" + std::to_string(i), IsGold);
        const glm::vec2 due = OnScreen(start + (target - start) * (i * 12 / 48.f));
        EXPECT_GT(gold.count, 800) << "the badge is seen";
        EXPECT_LT(glm::distance(gold.centroid, due), 40) << "the badge is where the flight has got to";
        // The tail lies behind the badge, towards where it came from.
        const Found bright = Shot("prop" + std::to_string(i), IsBright);
        EXPECT_GT(glm::dot(bright.centroid - gold.centroid, start - target), 0) << "the trail follows";
    }
    for (int i = 0; i < 60 && !landed; ++i) Frames(1);
    ASSERT_TRUE(landed);
    Frames(8);
    const Found burst = Shot("prop-burst", IsBright);
    // Sparks all round the button, out past where the badge was.
    int left = 0, right = 0, up = 0, down = 0;
    for (glm::vec2 p : burst.points) {
        const glm::vec2 d = p - OnScreen(target);
        if (glm::length(d) < 70 || glm::length(d) > 260) continue;
        (d.x < 0 ? left : right)++;
        (d.y < 0 ? down : up)++;
    }
    EXPECT_GT(std::min({left, right, up, down}), 20) << "a burst on every side";
    Seconds(2.f);
    EXPECT_EQ(Shot("prop-after", IsBright).count, 0) << "nothing left once the effect is back in its pool";
}

}  // namespace
