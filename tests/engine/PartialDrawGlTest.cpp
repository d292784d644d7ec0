// A frame drawn only where the screen changed leaves out, in each changed rectangle, the draws whose
// place on the screen is known to be elsewhere, and skips clears there that nothing needs. Small
// scenes where that could go wrong, each frame drawn partially and then whole, byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Redraw.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

// Draws a quad where its transform puts it, but tells the world it is somewhere else entirely: a
// renderer whose bounds nothing can trust.
class MisplacedQuad : public RenderComponent {
public:
    Bounds WorldBounds() const override { return {glm::vec3(50.f, 50.f, 0.f), glm::vec3(0.01f)}; }
    const Mesh* PrepareForCamera(const Camera&, glm::mat4& model) override {
        model = transform()->LocalToWorldMatrix();
        return &mesh;
    }
    Mesh mesh = Mesh::Quad(0.3f, 0.3f);
};

class PartialDrawGlTest : public testsupport::GlTest<PartialDrawGlTest> {
public:
    static constexpr float WindowScale = 0.1f;  // 72 x 128; the view is 1.125 x 2 units

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        camera = MakeCamera("Cam", 0, CameraClearFlags::SolidColor, Color(0, 0, 1));
        Redraw::SetSkipping(true);
        Redraw::SetPartial(true);
    }

    static Camera* MakeCamera(const char* name, float depth, CameraClearFlags clear, const Color& background) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 1;
        c->clearFlags = clear;
        c->backgroundColor = background;
        c->depth = depth;
        c->transform()->SetPosition({0, 0, -5});
        return c;
    }

    static MeshRenderer* AddQuad(const Color& color, glm::vec3 pos, glm::vec2 size, int layer = 0) {
        GameObject* go = GameObject::Create("quad");
        go->SetLayer(layer);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad(size.x, size.y));
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        r->material()->SetMainColor(color);
        r->transform()->SetPosition(pos);
        return r;
    }

    static std::vector<std::uint8_t> Screen() {
        const glm::ivec2 size = Renderer::ScreenSize();
        std::vector<std::uint8_t> pixels;
        EXPECT_TRUE(Renderer::Backend().ReadPixels(nullptr, {0, 0, size.x, size.y}, pixels));
        return pixels;
    }

    // The frame as drawn, over the last one's pixels, must equal the same frame drawn whole. Returns
    // the rectangles it was drawn in (none when it was drawn whole).
    std::vector<PixelRect> CheckedFrame(const char* what) {
        Renderer::RenderFrame();
        std::vector<PixelRect> rects;
        if (Redraw::Clipped()) rects = Redraw::Region().Rects();
        const std::vector<std::uint8_t> drawn = Screen();
        Redraw::SetPartial(false);
        Redraw::MarkWhole();
        Renderer::RenderFrame();
        Redraw::SetPartial(true);
        const std::vector<std::uint8_t> whole = Screen();
        EXPECT_TRUE(drawn == whole) << what << ": the frame drawn in " << rects.size()
                                    << " rectangles differs from the frame drawn whole";
        return rects;
    }

    static int Touching(const std::vector<PixelRect>& rects, const PixelRect& r) {
        int n = 0;
        for (const PixelRect& rect : rects) n += rect.Overlaps(r);
        return n;
    }

    Camera* camera = nullptr;
};

TEST_F(PartialDrawGlTest, ADrawAcrossTwoChangedRectanglesIsDrawnInBoth) {
    MeshRenderer* band = AddQuad(Color(0, 1, 0), {0, 0, 0.5f}, {1.f, 1.8f});
    MeshRenderer* left = AddQuad(Color(1, 0, 0), {-0.4f, 0.8f, 0}, {0.15f, 0.15f});
    MeshRenderer* right = AddQuad(Color(1, 0, 0), {0.4f, -0.8f, 0}, {0.15f, 0.15f});
    CheckedFrame("the first frame");
    left->material()->SetMainColor(Color(1, 1, 0));
    right->material()->SetMainColor(Color(1, 1, 0));
    const std::vector<PixelRect> rects = CheckedFrame("both ends of the band changing colour");
    ASSERT_EQ(rects.size(), 2u) << "the scene should change in two places apart";
    EXPECT_EQ(Touching(rects, band->Screen().rect), 2) << "the band should reach into both";
}

TEST_F(PartialDrawGlTest, WhereADrawMovedFromIsDrawnAgainWithoutIt) {
    MeshRenderer* still = AddQuad(Color(0, 1, 0), {-0.3f, 0.5f, 0.5f}, {0.3f, 0.3f});
    MeshRenderer* mover = AddQuad(Color(1, 0, 0), {-0.3f, 0.45f, 0}, {0.2f, 0.2f});
    CheckedFrame("the first frame");
    const PixelRect before = mover->Screen().rect;
    mover->transform()->SetPosition({0.3f, -0.6f, 0});
    const std::vector<PixelRect> rects = CheckedFrame("a quad moving far away");
    EXPECT_GE(Touching(rects, before), 1) << "where it was should be drawn again";
    EXPECT_GE(Touching(rects, still->Screen().rect), 1);
    mover->transform()->SetPosition({-0.3f, 0.45f, 0});
    CheckedFrame("the quad moving back");
}

TEST_F(PartialDrawGlTest, ARendererWhoseBoundsCannotBeTrustedIsDrawnInEveryRectangle) {
    MeshRenderer* under = AddQuad(Color(1, 0, 0), {0.1f, 0.1f, 0.5f}, {0.3f, 0.3f});
    auto* misplaced = GameObject::Create("misplaced")->AddComponent<MisplacedQuad>();
    misplaced->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
    misplaced->material()->SetMainColor(Color(1, 1, 1));
    misplaced->transform()->SetPosition({0, 0, 0});
    CheckedFrame("the first frame");
    under->material()->SetMainColor(Color(0, 1, 0));
    const std::vector<PixelRect> rects = CheckedFrame("the quad under it changing colour");
    EXPECT_FALSE(rects.empty()) << "the frame should be drawn in part";
}

// A second camera over the left half of the screen, drawing nothing where the first one changes:
// its clear still belongs there. Drawing there behind what the first camera drew, it needs its own
// depth clear too.
TEST_F(PartialDrawGlTest, ACameraClearsARectangleItDrawsNothingIn) {
    struct Case {
        const char* what;
        CameraClearFlags clear;
        bool drawsBehind;
    };
    for (const Case& c : {Case{"a colour clear over it", CameraClearFlags::SolidColor, false},
                          Case{"a depth clear under a quad drawn behind", CameraClearFlags::DepthOnly, true}}) {
        SCOPED_TRACE(c.what);
        Camera* over = MakeCamera("Over", 1, c.clear, Color(1, 0, 0));
        over->rect = {0, 0, 0.5f, 1};
        over->cullingMask = 1u << 3;
        camera->cullingMask = 1u << 0;
        MeshRenderer* mover = AddQuad(Color(0, 1, 0), {-0.3f, 0.3f, 0}, {0.15f, 0.15f});
        MeshRenderer* behind = c.drawsBehind ? AddQuad(Color(1, 1, 1), {-0.3f, 0.3f, 2.f}, {0.4f, 0.4f}, 3) : nullptr;
        CheckedFrame("the first frame");
        mover->transform()->SetPosition({-0.32f, 0.28f, 0});
        EXPECT_FALSE(CheckedFrame("the quad under the second camera moving").empty());
        Object::Destroy(over->gameObject());
        Object::Destroy(mover->gameObject());
        if (behind) Object::Destroy(behind->gameObject());
        CheckedFrame("the second camera gone");
    }
}

}  // namespace
