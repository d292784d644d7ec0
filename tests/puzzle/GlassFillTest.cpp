// The liquid's material values (band heights, surface, colours) and the tilt thresholds, read from
// a real bottle template after stepping frames.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "kit/DataManager.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"
#include "puzzle/ScalableTween.h"
#include "tests/support/EngineFixture.h"

namespace {

class GlassFillTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::RegisterAll();
        Bottle::OnClickBottle = nullptr;
        Bottle::HasSelectedBottle = nullptr;
        Bottle::SetBanOperation = nullptr;
        bottle = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
        bottle->Init();
        fill = bottle->BottleShow;
    }

    float Get(const char* name) const { return fill->mat->GetFloat(engine::Shader::PropertyToID(name)); }
    engine::Color GetColor(const char* name) const {
        return fill->mat->GetColor(engine::Shader::PropertyToID(name));
    }
    float Bottom() const { return fill->FillRender->transform()->Position().y; }
    // One upright layer in world units: 0.5 scaled by the bottle's 1.2.
    static constexpr float Cell = 0.6f;

    Bottle* bottle = nullptr;
    GlassFill* fill = nullptr;
};

void ExpectColor(const engine::Color& got, const engine::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-4f);
    EXPECT_NEAR(got.g, want.g, 1e-4f);
    EXPECT_NEAR(got.b, want.b, 1e-4f);
}

TEST_F(GlassFillTest, MaterialTakesBandsSurfaceAndColoursOfTheModel) {
    struct Case {
        int state;                 // packed, bottom layer least significant
        std::array<int, 4> codes;  // expected colour code of bands 1..4
        int layers;
    };
    const Case cases[] = {
        {503, {3, 5, 5, 5}, 2},  // the layers above the top take the top colour
        {4030201, {1, 2, 3, 4}, 4},
        {12, {12, 12, 12, 12}, 1},
    };
    const WaterColorSetting& colors = DataManager::WaterColor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        bottle->InitBottle(c.state);
        Frames(1);
        const float y0 = Bottom();
        EXPECT_NEAR(Get("_Height1"), y0 + Cell, 1e-4f);
        EXPECT_NEAR(Get("_Height4"), y0 + 4 * Cell, 1e-4f);
        EXPECT_NEAR(Get("_Height"), y0 + c.layers * Cell, 1e-4f);
        const char* names[] = {"_Color1", "_Color2", "_Color3", "_Color4"};
        for (int i = 0; i < 4; ++i) ExpectColor(GetColor(names[i]), colors.GetWaterColor(c.codes[i]));
        ExpectColor(GetColor("_TopColor"), colors.GetSurfaceColor(c.codes[c.layers - 1]));
    }
    // A code past the list takes the last surface colour rather than reading beyond it.
    ExpectColor(colors.GetSurfaceColor(13), colors.SurfaceColors[11]);
}

TEST_F(GlassFillTest, EmptiedBottleDrawsNothingButKeepsItsColours) {
    bottle->InitBottle(503);
    Frames(1);
    bottle->InitBottle(0);
    Frames(1);
    EXPECT_EQ(Get("_Height"), -10.f);
    ExpectColor(GetColor("_Color1"), DataManager::WaterColor().GetWaterColor(3));
    ExpectColor(GetColor("_Color4"), DataManager::WaterColor().GetWaterColor(5));
}

TEST_F(GlassFillTest, SurfaceNeverRisesAboveTheLip) {
    bottle->InitBottle(1);
    fill->FakeSurface(0, 100, 0.5f, nullptr);
    Frames(20);
    ASSERT_TRUE(fill->fakeHeightTween->IsRunning());
    EXPECT_NEAR(Get("_Height"), fill->ActivePivot()->Position().y, 1e-4f);
    // Tilted, the lip on the pouring side is the limit too.
    fill->TurnRight = true;
    Frames(1);
    EXPECT_NEAR(Get("_Height"), fill->RightRotateRoot->Position().y, 1e-4f);
}

TEST_F(GlassFillTest, ThresholdAnglesAndTheLayersTheyAllow) {
    fill->LayerAngleBoundaries = {40, 60, 80, 100, 120};
    const struct {
        int layers;
        float angle;
    } thresholds[] = {{4, 40}, {3, 60}, {1, 100}, {0, 120}, {6, 40}, {-2, 120}};
    for (auto t : thresholds) EXPECT_EQ(fill->GetLayerThresholdAngle(t.layers), t.angle) << t.layers;

    const struct {
        float angle;
        int allowed;
    } byAngle[] = {{0, 5}, {39.9f, 5}, {40, 4}, {59.9f, 4}, {60, 3}, {100, 1}, {119, 1}, {120, 0}, {180, 0}};
    for (auto b : byAngle) EXPECT_EQ(fill->GetWaterLayerByAngle(b.angle), b.allowed) << b.angle;
}

TEST_F(GlassFillTest, TiltPastAThresholdHidesLayersBeforeTheModelLosesThem) {
    bottle->InitBottle(30201);  // three layers
    const float past2 = fill->GetLayerThresholdAngle(2) + 1;
    fill->TurnTween(past2, 0.3f);
    Seconds(0.4f);
    EXPECT_EQ(fill->WaterLayer, 2);
    EXPECT_EQ(bottle->BottleWater.Layer(), 3);
    // Tilting back never shows the poured layer again.
    fill->TurnTween(0, 0.3f);
    Seconds(0.4f);
    EXPECT_EQ(fill->WaterLayer, 2);
}

TEST_F(GlassFillTest, TiltTurnsTheModelAboutTheLipOnThePouringSide) {
    fill->TurnRight = true;
    const glm::vec3 lip = fill->RightRotateRoot->Position();
    fill->TurnTween(90, 0.2f);
    Seconds(0.3f);
    // The lip stays put; the base swings out to the left and ends just above the lip (by the radius).
    const glm::vec3 base = fill->BottleModel->Position();
    EXPECT_LT(base.x, lip.x - 1.f);
    EXPECT_NEAR(base.y, lip.y + fill->RightRotateRoot->LocalPosition().x * 1.2f, 0.02f);
}

}  // namespace
