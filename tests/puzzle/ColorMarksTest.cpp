// Colour marks without drawing: the stored switch and the shader variant it picks, where each layer's
// mark is placed (upright, tilted, filling), and the stream's marked drops.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Store.h"
#include "engine/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "puzzle/Bottle.h"
#include "puzzle/ColorMarks.h"
#include "puzzle/GlassFill.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayHarness.h"

using testsupport::Pack;

namespace {

class ColorMarksTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::RegisterAll();
        Bottle::OnClickBottle = nullptr;
        Bottle::HasSelectedBottle = nullptr;
        Bottle::SetBanOperation = nullptr;
    }
    Bottle* MakeBottle(int state) {
        Bottle* b = engine::Templates::Instantiate("Bottle/ClassicFlask")->GetComponent<Bottle>();
        b->Init();
        b->InitBottle(state);
        Frames(1);
        return b;
    }
    // One upright layer in world units: 0.5 scaled by the bottle's 1.2.
    static constexpr float Cell = 0.6f;
};

TEST_F(ColorMarksTest, TheSwitchIsStoredAtOnceAndPicksTheShaderVariant) {
    EXPECT_FALSE(ColorMarks::On());
    ColorMarks::Set(true);
    EXPECT_EQ(engine::Store::GetInt(ColorMarks::Key, -1), 1);
    EXPECT_TRUE(ColorMarks::Shown());
    ColorMarks::Set(false);
    EXPECT_EQ(engine::Store::GetInt(ColorMarks::Key, -1), 0);
    EXPECT_FALSE(ColorMarks::Shown());

    // Stored from an earlier run: the first bottle made shows them.
    engine::Store::SetInt(ColorMarks::Key, 1);
    EXPECT_FALSE(ColorMarks::Shown());
    MakeBottle(Pack({1}));
    EXPECT_TRUE(ColorMarks::Shown());
}

TEST_F(ColorMarksTest, EachLayerShownHasItsMarkInTheMiddleOfItsBand) {
    Bottle* b = MakeBottle(Pack({3, 5}));
    GlassFill* fill = b->BottleShow;
    const glm::vec3 bottom = fill->FillRender->transform()->Position();
    for (int layer = 1; layer <= 2; ++layer) {
        const glm::vec4 m = fill->LayerMark(layer);
        EXPECT_NEAR(m.x, bottom.x, 1e-4f) << layer;
        EXPECT_NEAR(m.y, bottom.y + Cell * (layer - 0.5f), 1e-4f) << layer;
        EXPECT_NEAR(m.z, GlassFill::MarkRadiusShare * Cell, 1e-4f) << layer;
        EXPECT_EQ(m.w, layer == 1 ? 3.f : 5.f) << layer;
        // What the shader gets is what was placed.
        const glm::vec4 sent = fill->mat->GetVector(GlassFill::MarkIDs()[static_cast<std::size_t>(layer)]);
        EXPECT_EQ(sent, m) << layer;
    }
    // No water above the second layer, no mark there (the bands keep the top colour for the shader).
    EXPECT_EQ(fill->LayerMark(3).z, 0.f);
    EXPECT_EQ(fill->LayerMark(4).z, 0.f);
    b->InitBottle(0);
    Frames(1);
    EXPECT_EQ(fill->LayerMark(1).z, 0.f);
}

// The mark of a layer being poured in grows with the water that shows of it.
TEST_F(ColorMarksTest, AFillingLayersMarkGrowsWithTheRisingSurface) {
    Bottle* b = MakeBottle(Pack({3}));
    GlassFill* fill = b->BottleShow;
    b->PourIn(6, 1, 0.5f);
    Frames(1);
    const float early = fill->LayerMark(2).z;
    Seconds(0.25f);
    const float half = fill->LayerMark(2).z;
    Seconds(0.4f);
    const float full = fill->LayerMark(2).z;
    EXPECT_EQ(fill->LayerMark(2).w, 6.f);
    EXPECT_LT(early, half);
    EXPECT_LT(half, full);
    EXPECT_NEAR(full, GlassFill::MarkRadiusShare * Cell, 1e-4f);
    // Its centre rose with it, from the bottom of the band to the middle.
    EXPECT_NEAR(fill->LayerMark(2).y, fill->FillRender->transform()->Position().y + 1.5f * Cell, 1e-4f);
}

// The layers stay level while the glass leans: each mark sits on the tilted axis at its band's
// middle height, inside the band.
TEST_F(ColorMarksTest, ATiltedBottlesMarksSitOnItsAxisWithinTheirBands) {
    Bottle* b = MakeBottle(Pack({1, 2, 4}));
    GlassFill* fill = b->BottleShow;
    fill->TurnRight = true;
    fill->TurnTween(fill->GetLayerThresholdAngle(3) - 4, 0.2f);
    Seconds(0.3f);
    ASSERT_EQ(fill->WaterLayer, 3);
    const engine::Transform* liquid = fill->FillRender->transform();
    const glm::vec3 bottom = liquid->Position();
    const glm::vec3 up = liquid->Rotation() * glm::vec3(0, 1, 0);
    ASSERT_GT(up.x, 0.5f);  // leaning well over to the right
    const float h = fill->realCellHeight;
    for (int layer = 1; layer <= 3; ++layer) {
        const glm::vec4 m = fill->LayerMark(layer);
        ASSERT_GT(m.z, 0.f) << layer;
        const float lo = bottom.y + h * (layer - 1), hi = bottom.y + h * layer;
        EXPECT_GE(m.y - m.z, lo - 1e-4f) << layer;
        EXPECT_LE(m.y + m.z, hi + 1e-4f) << layer;
        const glm::vec2 off = glm::vec2(m.x, m.y) - glm::vec2(bottom.x, bottom.y);
        EXPECT_NEAR(off.x * up.y - off.y * up.x, 0.f, 1e-3f) << layer;  // on the axis line
    }
}

TEST_F(ColorMarksTest, TheStreamCarriesThePouredColoursMarkOnlyWhileMarksShow) {
    for (bool on : {false, true}) {
        ColorMarks::Set(on);
        Bottle* b = MakeBottle(Pack({8, 3, 3}));
        GlassFill* fill = b->BottleShow;
        ASSERT_NE(fill->PourOutMarkFX, nullptr);
        b->PourOutTop(2);
        Frames(2);
        engine::GameObject* drops = fill->PourOutMarkFX->gameObject();
        EXPECT_EQ(drops->ActiveSelf(), on);
        auto* r = drops->GetComponent<engine::ParticleRenderer>();
        ASSERT_NE(r, nullptr);
        if (on) {
            EXPECT_EQ(r->SharedMaterial()->GetFloat(GlassFill::StreamMarkID()), 3.f);
            Seconds(0.3f);
            EXPECT_GT(fill->PourOutMarkFX->ParticleCount(), 0);
        }
        engine::Object::Destroy(b->gameObject());
        Frames(1);
    }
}

}  // namespace
