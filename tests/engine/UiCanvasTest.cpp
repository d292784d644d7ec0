// Canvases: drawn after the world in sorting order, batched in hierarchy order by material and
// texture, scaled to the screen; raycasts across canvases; image geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs the renderer on a NullBackend that records the draws, so order, batches and geometry can be
// read back without a display. Tests either run frames and read the recorded draws, or call
// Rebuild on a canvas and inspect its mesh directly.
class UiCanvasTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the engine side goes down while the renderer still exists.
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    // Without a parent this gives a root canvas, with one a nested canvas. The raycaster is added
    // because a canvas without it is passed over by raycasts.
    Canvas* MakeCanvas(const char* name, int order, GameObject* parent = nullptr) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = order;
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // A graphic of size w x h centred at (x, y) of a root canvas.
    template <class G = Image>
    G* Add(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        // Both anchors sit on the parent's lower left corner, so centre is measured from there:
        // {100, 100} with size {50, 50} covers 75..125. Under another graphic the centre counts
        // from that graphic's corner, not from the canvas.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go->AddComponent<G>();
    }
    // The cast is unchecked and holds only because the tests here give Renderer::Init nothing but
    // a NullBackend.
    static NullBackend& Null() { return static_cast<NullBackend&>(Renderer::Backend()); }
    static GameObject* HitAt(glm::vec2 p) { return Canvas::Raycast(p).object; }
};

TEST_F(UiCanvasTest, CanvasesDrawAfterTheWorldBySortingOrder) {
    auto* cam = GameObject::Create("world cam")->AddComponent<Camera>();
    // Higher than any canvas order used here, to show that a world camera's depth does not lift it
    // over the interface.
    cam->depth = 50;
    auto* world = GameObject::Create("table")->AddComponent<MeshRenderer>();
    world->mesh = std::make_shared<Mesh>(Mesh::Quad());
    Canvas* high = MakeCanvas("high", 10);
    Canvas* low = MakeCanvas("low", -5);         // made later, but lower
    Canvas* lowToo = MakeCanvas("low too", -5);  // equal order: the later one on top
    // One image each, all in the same place, so each canvas has something to draw and should
    // appear exactly once in the record.
    for (Canvas* c : {high, low, lowToo}) Add(c->gameObject(), "img", {100, 100}, {50, 50});

    Frames(1);
    Renderer::RenderFrame();
    std::vector<const RenderComponent*> order;
    for (const auto& d : Null().Draws()) order.push_back(d.renderer);
    const std::vector<const RenderComponent*> want{world, low, lowToo, high};
    EXPECT_EQ(order, want) << "each canvas once, by its own camera, after the world";

    // Below the -5 of the other two, so it becomes the first canvas. Index 0 is still the world
    // mesh, which puts high at index 1; the index relies on the record covering just the latest
    // RenderFrame.
    high->sortingOrder = -10;
    Frames(1);
    Renderer::RenderFrame();
    EXPECT_EQ(Null().Draws()[1].renderer, high) << "a new sorting order takes effect next frame";
}

TEST_F(UiCanvasTest, BatchesRunsOfOneTextureInHierarchyOrder) {
    Canvas* c = MakeCanvas("c", 0);
    GameObject* root = c->gameObject();
    Add(root, "a", {100, 100}, {10, 10});
    Add(root, "b", {120, 100}, {10, 10});  // same white texture: joins a's run
    auto* label = Add<Text>(root, "label", {200, 200}, {200, 40});
    label->text = "Go";
    Image* d = Add(root, "d", {300, 100}, {10, 10});
    // Hierarchy order is a, b, label, d, child. The white quads before and after the label share a
    // texture but may not be merged across it, or a graphic could end up on the wrong side of the
    // text.
    Add(d->gameObject(), "d's child", {0, 0}, {4, 4});  // drawn right after its parent

    c->Rebuild();
    const auto& subs = c->BatchMesh().SubMeshes();
    ASSERT_EQ(subs.size(), 3u) << "white, glyphs, white";
    // Two quads of 6 indices each: a and b here, d and its child in the last run.
    EXPECT_EQ(subs[0].count, 12u);
    EXPECT_EQ(subs[2].count, 12u);
    const auto& mats = c->SharedMaterials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_EQ(mats[0]->GetTexture(Shader::PropertyToID("_MainTex")), Texture2D::White());
    EXPECT_EQ(mats[1]->GetTexture(Shader::PropertyToID("_MainTex")), label->MainTexture());
    EXPECT_EQ(mats[0], mats[2]) << "one material per material and texture, reused";

    // Inactive objects and disabled graphics drop out; the list is rebuilt every time.
    label->gameObject()->SetActive(false);
    c->Rebuild();
    EXPECT_EQ(c->BatchMesh().SubMeshes().size(), 1u);
    // With the label gone nothing separates the white quads, so all four join one run: 4 * 6 = 24
    // indices.
    EXPECT_EQ(c->BatchMesh().SubMeshes()[0].count, 24u);
}

TEST_F(UiCanvasTest, ScalesToTheScreenAndTextFollowsTheScale) {
    // Replaces the backend from SetUp, because the screen size comes from it. 1440 x 2560 is twice
    // the 720 x 1280 reference in both directions, hence the factor 2.
    Renderer::Init(std::make_unique<NullBackend>(glm::ivec2{1440, 2560}));
    Canvas* c = MakeCanvas("c", 0);
    auto* label = Add<Text>(c->gameObject(), "label", {360, 640}, {300, 60});
    label->text = "H";
    label->fontSize = 30;
    // Text picks its glyph atlas during the rebuild, so this must come before LastAtlas is read.
    // Font size 30 at factor 2 asks for 60 pixels.
    c->Rebuild();
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 2.f);
    EXPECT_EQ(c->CanvasSize(), glm::vec2(720, 1280)) << "laid out in reference units whatever the screen";
    EXPECT_EQ(label->LastAtlas()->PixelSize(), 60) << "rasterised at the pixels it covers";

    // A wider screen: matched by width the canvas grows taller; matched by height, wider.
    Renderer::Init(std::make_unique<NullBackend>(glm::ivec2{1440, 2000}));
    // Matched by width the factor is 1440 / 720 = 2, which leaves 2000 / 2 = 1000 units of height.
    // No Rebuild is needed: factor and size follow the screen and the mode when asked.
    c->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 2.f);
    EXPECT_NEAR(c->CanvasSize().y, 1000.f, 1e-3f);
    // 1 means matched by height alone: the factor is 2000 / 1280 = 1.5625 and the width 1440 /
    // 1.5625 = 921.6 units.
    c->matchWidthOrHeight = 1;
    EXPECT_NEAR(c->CanvasSize().x, 1440.f / (2000.f / 1280.f), 1e-2f);
    // Screen points keep meaning the same place of the screen.
    EXPECT_NEAR(c->ScreenToCanvasPoint({720, 1280}).x, c->CanvasSize().x, 1e-3f);
}

TEST_F(UiCanvasTest, RaycastFindsTheTopMostTargetAcrossCanvases) {
    Canvas* back = MakeCanvas("back", 1);
    Canvas* front = MakeCanvas("front", 2);
    Image* backFull = Add(back->gameObject(), "backFull", {360, 640}, {720, 1280});
    Image* frontBox = Add(front->gameObject(), "frontBox", {100, 100}, {100, 100});
    Image* frontLater = Add(front->gameObject(), "frontLater", {150, 100}, {100, 100});
    Image* decoration = Add(front->gameObject(), "decoration", {600, 600}, {100, 100});
    decoration->raycastTarget = false;

    // frontBox covers x 50..150 and frontLater 100..200. 80 lies only in the first, 125 in both.
    EXPECT_EQ(HitAt({80, 100}), frontBox->gameObject());
    EXPECT_EQ(HitAt({125, 100}), frontLater->gameObject()) << "the later sibling is drawn on top";
    // The point is in the middle of decoration, which is no target, so the search goes on to the
    // canvas behind.
    EXPECT_EQ(HitAt({600, 600}), backFull->gameObject()) << "a graphic that is no target lets taps through";
    EXPECT_EQ(HitAt({400, 400}), backFull->gameObject());

    // Lower than back's 1. No frame runs before the next check, so the raycast has to use the
    // current order and not one remembered from the last draw.
    front->sortingOrder = 0;  // now beneath
    EXPECT_EQ(HitAt({80, 100}), backFull->gameObject());

    // A nested canvas overriding sorting rises above its root; one that does not, stays in it.
    Canvas* nested = MakeCanvas("nested", 5, front->gameObject());
    // Centred on the canvas corner it covers -15..15, so (5, 5) is inside it once the nested
    // canvas is stretched over its root and their corners meet.
    Image* nestedBox = Add(nested->gameObject(), "nestedBox", {0, 0}, {30, 30});
    static_cast<RectTransform*>(nested->transform())->StretchOverParent();
    // The nested canvas's own order of 5 counts for nothing yet: it goes with front at 0, under
    // back at 1. With overrideSorting its 5 applies and beats back.
    EXPECT_EQ(HitAt({5, 5}), backFull->gameObject());
    nested->overrideSorting = true;
    EXPECT_EQ(HitAt({5, 5}), nestedBox->gameObject());

    // Takes the nested canvas out too, even though it sorts on its own, because it is a child of
    // the deactivated object.
    front->gameObject()->SetActive(false);
    EXPECT_EQ(HitAt({5, 5}), backFull->gameObject());
    back->gameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(HitAt({5, 5}), nullptr) << "a canvas without a raycaster is not hit";
}

TEST_F(UiCanvasTest, DestroyingACanvasTakesItsCameraAlong) {
    // A baseline is taken so that the test counts only the cameras its canvases add, one for each.
    const std::size_t before = Camera::All().size();
    Canvas* alone = MakeCanvas("component only", 0);
    Canvas* whole = MakeCanvas("whole object", 0);
    EXPECT_EQ(Camera::All().size(), before + 2);
    // Two ways to go: the component alone while its object stays, and the object with all its
    // components. Both must leave no camera in the list, and the RenderFrame below would run into
    // one left behind.
    Object::Destroy(alone);
    Object::Destroy(whole->gameObject());  // its camera goes first: the canvas must not touch it after
    Frames(1);
    Renderer::RenderFrame();
    EXPECT_EQ(Camera::All().size(), before);
}

// Sorted x and y of every vertex, for geometry checks.
std::pair<std::vector<float>, std::vector<float>> Grid(const Mesh& m) {
    std::vector<float> xs, ys;
    for (auto& v : m.Vertices()) xs.push_back(v.x), ys.push_back(v.y);
    // The sort has to come first, since std::unique drops only neighbouring equals. Equality is
    // exact, so vertices on one grid line must have identical coordinates. An empty mesh gives
    // empty lists, on which front() and back() must not be called.
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    return {xs, ys};
}

TEST_F(UiCanvasTest, SlicedImageKeepsItsCornersAndFilledImageCutsItself) {
    Canvas* c = MakeCanvas("c", 0);
    auto tex = std::make_shared<Texture2D>(32, 32);
    Image* img = Add(c->gameObject(), "panel", {150, 100}, {200, 100});  // 50..250, 50..150
    img->sprite = Sprite::FromTexture(tex, {8, 8, 8, 8});
    img->type = Image::Type::Sliced;
    c->Rebuild();
    auto [xs, ys] = Grid(c->BatchMesh());
    // Borders of 8 stay 8 units wide at both ends, 50 + 8 and 250 - 8, and only the middle
    // stretches. The 3 x 3 cells of two triangles each make the 18 below.
    EXPECT_EQ(xs, (std::vector<float>{50, 58, 242, 250}));
    EXPECT_EQ(ys, (std::vector<float>{50, 58, 142, 150}));
    EXPECT_EQ(c->BatchMesh().TriangleCount(), 18);
    const auto& uv = c->BatchMesh().UVs();
    // The border is 8 texels of a 32-texel texture, so its inner edge lies at u = 8 / 32 = 0.25.
    EXPECT_TRUE(std::any_of(uv.begin(), uv.end(), [](glm::vec2 u) { return std::abs(u.x - 0.25f) < 1e-5f; }))
        << "the border's texels map to the border";

    // Smaller than its borders: the borders shrink instead of folding over.
    static_cast<RectTransform*>(img->transform())->sizeDelta = {10, 100};
    c->Rebuild();
    std::tie(xs, ys) = Grid(c->BatchMesh());
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    // The width of 10 is less than the 16 the two borders want, yet the outer edges must stay at
    // 150 - 5 and 150 + 5.
    EXPECT_EQ(xs.front(), 145.f);
    EXPECT_EQ(xs.back(), 155.f);

    static_cast<RectTransform*>(img->transform())->sizeDelta = {200, 100};
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    // The rect is 200 wide from 50 to 250, so a quarter is 50 units, cut from the left or, with
    // fromEnd, from the right. An amount of 1.7 counts as 1 and gives the whole rect.
    struct FillCase {
        float amount;
        bool fromEnd;
        float wantMinX, wantMaxX;
    };
    for (const auto& f :
         {FillCase{0.25f, false, 50, 100}, FillCase{0.25f, true, 200, 250}, FillCase{1.7f, false, 50, 250}}) {
        img->fillAmount = f.amount;
        img->fillFromEnd = f.fromEnd;
        c->Rebuild();
        std::tie(xs, ys) = Grid(c->BatchMesh());
        EXPECT_FLOAT_EQ(xs.front(), f.wantMinX) << f.amount;
        EXPECT_FLOAT_EQ(xs.back(), f.wantMaxX) << f.amount;
    }
    // Checked by vertex count because nothing is drawn at all, so there are no edges to compare.
    img->fillAmount = 0;
    c->Rebuild();
    EXPECT_EQ(c->BatchMesh().VertexCount(), 0);

    // Radial, by angle from the top, clockwise: a fifth of a turn takes the top-right corner whole
    // (a fan that cuts the corner covers less), a quarter the top-right quarter.
    img->fillMethod = Image::FillMethod::Radial360;
    // Areas are in square canvas units: the full rect is 200 * 100 = 20000 and a quarter of it
    // 5000.
    struct RadialCase {
        float amount, wantArea;
    };
    // 0.2 turn meets the right edge at y = 0.5 + 0.5 cot(72 deg) of the unit square.
    const float at02 = 0.125f + 0.5f * (0.5f - 0.5f / std::tan(glm::radians(72.f))) * 0.5f;
    // The angle is measured in the unit square and then stretched with the rect, so a fifth of a
    // turn is not a fifth of the area: at02 is about 0.2094, or 4188 units. A fan going straight
    // from the top to the right edge would give 0.5 * 0.5 * 0.5 = 0.125, only 2500.
    for (const auto& rc : {RadialCase{0.2f, at02 * 20000}, RadialCase{0.25f, 5000}, RadialCase{1.f, 20000}}) {
        img->fillAmount = rc.amount;
        c->Rebuild();
        const Mesh& m = c->BatchMesh();
        float area = 0;
        for (std::size_t i = 0; i + 2 < m.Indices().size(); i += 3) {
            const glm::vec3 a = m.Vertices()[m.Indices()[i]], b = m.Vertices()[m.Indices()[i + 1]],
                            d = m.Vertices()[m.Indices()[i + 2]];
            // Half the cross product of two edges is the triangle's area, and the absolute value
            // makes its winding irrelevant. The sum equals the covered area only while the
            // triangles do not overlap.
            area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        }
        EXPECT_NEAR(area, rc.wantArea, 1.f) << rc.amount;
    }
    img->fillAmount = 0.25f;
    c->Rebuild();
    // The area alone cannot tell which quarter is filled. Keeping each vertex right of and above
    // the centre (150, 100) pins it to the top right.
    for (auto& v : c->BatchMesh().Vertices()) {
        EXPECT_GE(v.x, 150.f - 1e-3f);
        EXPECT_GE(v.y, 100.f - 1e-3f);
    }
}

TEST_F(UiCanvasTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    Canvas* c = MakeCanvas("c", 0);
    Image* img = Add(c->gameObject(), "icon", {100, 100}, {200, 100});
    img->sprite = Sprite::FromTexture(std::make_shared<Texture2D>(64, 64));
    img->preserveAspect = true;
    // The sprite is square, so the shorter side decides: 100 / 64 scales it to 100 x 100 inside
    // the 200 x 100 rect. The result is relative to the pivot, so the image's position does not
    // appear in it.
    const UiRect r = img->DrawRect();
    EXPECT_EQ(r.size, glm::vec2(100, 100));
    EXPECT_EQ(r.min, glm::vec2(-50, -50)) << "centred on the pivot";
}

TEST_F(UiCanvasTest, AtlasClampsRectsAndNamesWhatIsMissing) {
    SpriteAtlas atlas(std::make_shared<Texture2D>(64, 32));
    // Must exist before Add, or the clamping message would be logged with nobody listening.
    LogCapture log;
    // The rect is x, y, width, height: starting at 32 with width 64 it would reach 96 on a texture
    // 64 wide, so the width is cut to 32.
    auto s = atlas.Add("wide", {32, 0, 64, 32});
    EXPECT_EQ(s->rect, glm::vec4(32, 0, 32, 32));
    EXPECT_TRUE(log.Contains("clamped"));
    EXPECT_EQ(atlas.Find("wide"), s);
    EXPECT_EQ(atlas.Find("nope"), nullptr);
    EXPECT_TRUE(log.Contains("no sprite nope"));
    // Unlike rect, this holds two corners and not a corner and a size: from 32 / 64 = 0.5 and 0 up
    // to 1 and 1.
    EXPECT_EQ(s->UvRect(), glm::vec4(0.5f, 0, 1, 1));
}

}  // namespace
