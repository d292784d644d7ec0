// Where a drawn frame is drawn again: a change dirties the screen where the changed thing was and is,
// and nothing else; what no record follows dirties the whole screen; the rectangles stay few and
// never overlap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Redraw.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Adds up the area each rectangle shares with r and compares it with r's own, so r may be covered
// by several rectangles together: 60 and 40 pixels cover one of 100. The sum holds only while the
// region's rectangles don't overlap, or shared pixels would count twice.
bool Covers(const DirtyRegion& region, const PixelRect& r) {
    if (region.Whole()) return true;
    long long inside = 0;
    for (const PixelRect& have : region.Rects()) inside += have.Intersect(r).Area();
    return inside == r.Area();
}

// A whole region touches everything, so expecting false here also rules out a full redraw.
bool Touches(const DirtyRegion& region, const PixelRect& r) {
    if (region.Whole()) return true;
    for (const PixelRect& have : region.Rects())
        if (have.Overlaps(r)) return true;
    return false;
}

// Compares each pair once. Covers relies on this property when it sums areas.
bool Disjoint(const DirtyRegion& region) {
    const auto& rects = region.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].Overlaps(rects[j])) return false;
    return true;
}

// Two quads side by side under an orthographic camera, and a canvas with two images far apart.
class DirtyRegionTest : public testsupport::EngineTest {
public:
    // The render hook makes the fixture's frames draw, and skipping lets a frame without changes
    // go undrawn, which is what LastFrameDrawn reports. The closing frames get the scene's
    // creation drawn, so a test's first change is the only one in its region and the old screen
    // rects are already known.
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
        World::Get().SetRenderHook([] { Renderer::RenderFrame(); });
        Redraw::SetSkipping(true);
        camera = GameObject::Create("camera")->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8;
        camera->transform()->SetPosition({0, 0, -10});
        left = Quad("left", {-3, 0, 0});
        right = Quad("right", {3, 0, 0});
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
        top = AddImage({0, 500});
        bottom = AddImage({0, -500});
        Frames(3);
    }
    // The hook goes first because it calls into the renderer, which is shut down last.
    void TearDown() override {
        World::Get().SetRenderHook(nullptr);
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    // Each quad gets a mesh and a material of its own, so changing either on one quad leaves the
    // others alone unless a test shares them on purpose.
    static MeshRenderer* Quad(const char* name, glm::vec3 at) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad());
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        r->transform()->SetPosition(at);
        return r;
    }
    Image* AddImage(glm::vec2 at) {
        GameObject* go = GameObject::CreateWith<RectTransform>("image", canvas->gameObject());
        // The cast holds because the object was created with a RectTransform as its transform.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->sizeDelta = {100, 40};
        rt->anchoredPosition = at;
        return go->AddComponent<Image>();
    }
    // The rect the screen shows of a graphic, through its canvas's camera.
    static PixelRect ScreenRectOf(const Graphic& g) {
        const glm::vec2 size(Renderer::ScreenSize());
        const UiRect r = g.rectTransform()->Rect();
        const glm::mat4 m = g.GetCanvas()->CanvasMatrix(*g.transform());
        // The bounds start inside out, far beyond any screen, so the first corner sets both.
        glm::vec2 lo(1e9f), hi(-1e9f);
        // All four corners are mapped, not just two, so the result still bounds a graphic that its
        // matrix turns. Dividing by the reference size and multiplying by the real one turns
        // canvas screen points into pixels.
        for (glm::vec2 corner : {r.min, r.Max(), glm::vec2(r.min.x, r.Max().y), glm::vec2(r.Max().x, r.min.y)}) {
            const glm::vec2 c = glm::vec2(m * glm::vec4(corner, 0.f, 1.f));
            const glm::vec2 p = g.GetCanvas()->CanvasToScreenPoint(c) / glm::vec2(kReferenceScreenWidth, kReferenceScreenHeight) * size;
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Inset a pixel: the test asks whether the middle of it is covered, not its rounding.
        return {static_cast<int>(lo.x) + 1, static_cast<int>(lo.y) + 1, static_cast<int>(hi.x) - 1,
                static_cast<int>(hi.y) - 1};
    }

    Camera* camera = nullptr;
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
    Canvas* canvas = nullptr;
    Image* top = nullptr;
    Image* bottom = nullptr;
};

TEST_F(DirtyRegionTest, AMovedRendererDirtiesWhereItWasAndWhereItIsAndNothingElse) {
    // These are copies, taken before the move: Screen() gives the new place once the next frame is
    // drawn.
    const PixelRect was = left->Screen().rect, other = right->Screen().rect;
    ASSERT_FALSE(was.Empty());
    ASSERT_FALSE(was.Overlaps(other));
    left->transform()->SetPosition({-3, 4, 0});
    Frames(1);
    const DirtyRegion& region = Redraw::Region();
    ASSERT_TRUE(Redraw::LastFrameDrawn());
    ASSERT_FALSE(region.Whole());
    EXPECT_TRUE(Covers(region, was));
    EXPECT_TRUE(Covers(region, left->Screen().rect));
    EXPECT_NE(left->Screen().rect, was);
    EXPECT_FALSE(Touches(region, other)) << "the quad that stayed is not drawn again";
    // The slack allows for a merge of the old and new rects that takes in some unchanged pixels
    // between them. Without an upper bound, a far too large region could still pass the checks
    // above.
    EXPECT_LE(region.Area(), was.Area() + left->Screen().rect.Area() + DirtyRegion::CheapWaste);
    EXPECT_TRUE(Redraw::Clipped());
}

TEST_F(DirtyRegionTest, EachKindOfRendererChangeDirtiesThatRenderer) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
    };
    // Each change is applied to a fresh quad at {0, -5, 0}, clear of the left one. The parent
    // cases move it through the holder: shifting the holder by 1 puts it at {1, -5, 0}, and
    // turning it by 30 degrees swings it to about {2.5, -4.3, 0}. Re-parenting with the local
    // place kept puts it at {-3, -5, 0}, still below the left quad.
    const Case cases[] = {
        {"a material value", [](MeshRenderer& r) { r.material()->SetColor("_Color", Color(1, 0, 0, 1)); }},
        {"another material", [](MeshRenderer& r) { r.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color"))); }},
        {"the mesh's contents", [](MeshRenderer& r) { r.mesh->SetColors(std::vector<Color>(r.mesh->VertexCount(), Color(0, 1, 0, 1))); }},
        {"turned in place", [](MeshRenderer& r) { r.transform()->SetLocalEulerAngles({0, 0, 90}); }},
        {"the sorting order", [](MeshRenderer& r) { r.sortingOrder = 3; }},
        {"hidden", [](MeshRenderer& r) { r.gameObject()->SetActive(false); }},
        // Nothing of the renderer's own transform changes: only its chain.
        {"its parent moved", [](MeshRenderer& r) { r.transform()->Parent()->SetPosition({1, 0, 0}); }},
        {"its parent turned", [](MeshRenderer& r) { r.transform()->Parent()->SetLocalEulerAngles({0, 0, 30}); }},
        {"re-parented, local place kept",
         [this](MeshRenderer& r) { r.transform()->SetParent(left->transform(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = GameObject::Create("holder");
        MeshRenderer* r = Quad("changing", {0, -5, 0});
        r->transform()->SetParent(holder->transform());
        // Draws the new quad before the change, so that it has a screen rect to leave and its
        // creation is not part of the region checked below.
        Frames(2);
        const PixelRect at = r->Screen().rect;
        c.change(*r);
        Frames(1);
        ASSERT_TRUE(Redraw::LastFrameDrawn());
        EXPECT_FALSE(Redraw::Region().Whole());
        EXPECT_TRUE(Covers(Redraw::Region(), at));
        EXPECT_FALSE(Touches(Redraw::Region(), left->Screen().rect));
        EXPECT_TRUE(Covers(Redraw::Region(), r->Screen().rect)) << "where it is now";
        // Both are destroyed by name, since the last case has taken the quad out of its holder.
        // The frames after that let the removal's own redraw pass before the next case starts.
        Object::Destroy(r->gameObject());
        Object::Destroy(holder);
        Frames(2);
    }
}

TEST_F(DirtyRegionTest, AValueChangedOnASharedMaterialDirtiesEveryRendererDrawingWithIt) {
    const auto shared = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    left->SetSharedMaterial(shared);
    right->SetSharedMaterial(shared);
    // Swapping the materials dirties both quads by itself; once that is drawn, only the colour
    // change can account for the region below.
    Frames(2);
    shared->SetColor("_Color", Color(0, 0, 1, 1));
    Frames(1);
    ASSERT_TRUE(Redraw::LastFrameDrawn());
    EXPECT_TRUE(Covers(Redraw::Region(), left->Screen().rect));
    EXPECT_TRUE(Covers(Redraw::Region(), right->Screen().rect));
    // Setting a value counts as a change only when it differs from the one held, so code that sets
    // the same colour on each frame doesn't keep the screen redrawing.
    shared->SetColor("_Color", Color(0, 0, 1, 1));
    Frames(1);
    EXPECT_FALSE(Redraw::LastFrameDrawn()) << "the same value again changes nothing";
}

TEST_F(DirtyRegionTest, ARendererDestroyedDirtiesWhereItWas) {
    // The rect has to be saved now, as the renderer can't be asked for it once destroyed.
    const PixelRect was = left->Screen().rect;
    Object::Destroy(left->gameObject());
    Frames(1);
    EXPECT_TRUE(Covers(Redraw::Region(), was));
    EXPECT_FALSE(Touches(Redraw::Region(), right->Screen().rect));
}

TEST_F(DirtyRegionTest, AChangedCanvasElementDirtiesItsRectsAndNotTheOthers) {
    struct Case {
        const char* what;
        std::function<void(Image&)> change;
    };
    // These cases all work on the same image, so the loop undoes them at its end. The move is 100
    // units for an image 40 high, leaving a gap of 60 between the old and new places: covering one
    // doesn't cover the other by chance.
    const Case cases[] = {
        {"its colour", [](Image& i) { i.color = Color(1, 0, 0, 1); }},
        {"moved", [](Image& i) { i.rectTransform()->anchoredPosition += glm::vec2(0, 100); }},
        {"hidden", [](Image& i) { i.gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect was = ScreenRectOf(*top), other = ScreenRectOf(*bottom);
        c.change(*top);
        Frames(1);
        ASSERT_TRUE(Redraw::LastFrameDrawn());
        const DirtyRegion& region = Redraw::Region();
        EXPECT_FALSE(region.Whole());
        EXPECT_TRUE(Covers(region, was));
        // A hidden image has no new place to draw, so only the one it left must be covered.
        if (top->gameObject()->ActiveSelf()) {
            EXPECT_TRUE(Covers(region, ScreenRectOf(*top)));
        }
        EXPECT_FALSE(Touches(region, other));
        // The canvas and the quads share one region, so an interface change must not drag the
        // world's renderers into it.
        EXPECT_FALSE(Touches(region, left->Screen().rect));
        // Back as it was, drawn again where it was.
        top->color = Color::White();
        top->rectTransform()->anchoredPosition = {0, 500};
        top->gameObject()->SetActive(true);
        // Restoring the image is itself a change and must be drawn before the next case measures
        // its region.
        Frames(2);
    }
}

TEST_F(DirtyRegionTest, WhatNoRecordFollowsDirtiesTheWholeScreen) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    auto picture = std::make_shared<RenderTexture>(16, 16);
    // The changes are not undone and build up from case to case. That does no harm, as each needs
    // only to differ from the state before it.
    const Case cases[] = {
        {"a global shader value", [] { Shader::SetGlobalFloat("_Brightness", 0.5f); }},
        {"a camera's field", [this] { camera->orthographicSize = 9; }},
        {"the camera moved", [this] { camera->transform()->SetPosition({1, 0, -10}); }},
        {"a camera drawn into a texture by hand", [this, picture] {
             Camera* grab = GameObject::Create("grab")->AddComponent<Camera>();
             // Disabled, the camera takes no part in the ordinary frames; the explicit call below
             // is what draws it, into the texture.
             grab->SetEnabled(false);
             grab->targetTexture = picture;
             Renderer::RenderCamera(*grab);
         }},
        {"asked for", [] { Redraw::MarkWhole(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(2);
        c.change();
        Frames(1);
        ASSERT_TRUE(Redraw::LastFrameDrawn());
        EXPECT_TRUE(Redraw::Region().Whole());
        // A region that is the whole screen leaves nothing to clip away.
        EXPECT_FALSE(Redraw::Clipped());
    }
}

TEST_F(DirtyRegionTest, ATextureNothingDrawnSamplesDirtiesNothingAndOneDrawnDirtiesItsUsers) {
    Texture2D unused(2, 2);
    unused.Apply();
    Frames(1);
    // Either outcome will do: the frame is skipped, or it is drawn for some other reason with
    // nothing dirty.
    EXPECT_TRUE(!Redraw::LastFrameDrawn() || Redraw::Region().Empty());

    auto used = std::make_shared<Texture2D>(2, 2);
    left->material()->SetMainTexture(used);
    // Assigning the texture dirties the quad as well, so that is drawn first. The second Apply is
    // then the only change, and it must be traced from the texture to the renderer using it.
    Frames(2);
    used->Apply();
    Frames(1);
    ASSERT_TRUE(Redraw::LastFrameDrawn());
    EXPECT_TRUE(Covers(Redraw::Region(), left->Screen().rect));
    EXPECT_FALSE(Touches(Redraw::Region(), right->Screen().rect));
}

TEST_F(DirtyRegionTest, WithPartialRedrawOffTheRegionIsFollowedButNotClipped) {
    // Switching partial redraw off affects only the clipping. The region is still worked out, so
    // it stays narrow here even though the full screen is drawn.
    Redraw::SetPartial(false);
    left->transform()->SetPosition({-3, 4, 0});
    Frames(1);
    EXPECT_FALSE(Redraw::Region().Whole());
    EXPECT_FALSE(Redraw::Clipped());
}

TEST(DirtyRegionMergeTest, RectanglesMergeWhenCheapAndAlwaysWhenTheyOverlap) {
    struct Case {
        const char* what;
        std::vector<PixelRect> add;
        std::size_t rects;  // after Finish; 0 with whole
        bool whole;
    };
    // Side by side, the pair leaves a strip of 1 by 100 between them, so joining wastes just 100
    // pixels. The overlapping pair joins at a far higher cost: its bounds hold 250000 pixels, of
    // which 170000 are dirty. The tall one takes 720000 of the screen's 921600 pixels, about 78
    // percent, and becomes the whole.
    const Case cases[] = {
        {"two far apart stay two", {{0, 0, 50, 50}, {600, 1200, 650, 1250}}, 2, false},
        {"overlapping become one", {{0, 0, 300, 300}, {200, 200, 500, 500}}, 1, false},
        {"side by side become one", {{0, 0, 100, 100}, {101, 0, 200, 100}}, 1, false},
        {"one inside another is dropped", {{0, 0, 400, 400}, {10, 10, 20, 20}}, 1, false},
        {"empty and outside are ignored", {{5, 5, 5, 50}, {-100, -100, -10, -10}, {700, 1300, 800, 1400}}, 0, false},
        {"most of the screen is the whole", {{0, 0, 720, 1000}}, 0, true},
        {"many small ones become few",
         {{0, 0, 10, 10}, {200, 0, 210, 10}, {400, 0, 410, 10}, {600, 0, 610, 10}, {0, 600, 10, 610},
          {200, 600, 210, 610}, {400, 600, 410, 610}, {600, 600, 610, 610}, {0, 1200, 10, 1210}},
         DirtyRegion::MaxRects, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DirtyRegion region;
        region.Reset({720, 1280});
        for (const PixelRect& r : c.add) region.Add(r);
        region.Finish();
        EXPECT_EQ(region.Whole(), c.whole);
        if (c.whole) continue;
        EXPECT_LE(region.Rects().size(), c.rects);
        // At the limit only the ceiling is checked, since merging may end with fewer rectangles
        // than allowed. Below it the count must match exactly.
        if (c.rects < DirtyRegion::MaxRects) {
            EXPECT_EQ(region.Rects().size(), c.rects);
        }
        EXPECT_TRUE(Disjoint(region));
        // Each rectangle is cut to the screen first, because the region keeps nothing outside it.
        // One that lies wholly outside then has no area left to cover.
        for (const PixelRect& r : c.add) EXPECT_TRUE(Covers(region, r.Intersect({0, 0, 720, 1280})));
    }
}

TEST(DirtyRegionMergeTest, MergingThatMakesNewOverlapsKeepsMergingUntilNoneOverlap) {
    // A and C are apart until B joins them into one that reaches D.
    DirtyRegion region;
    region.Reset({720, 1280});
    // The second and third overlap by 50 by 10 pixels, and the last one crosses both the first and
    // the second. All four are thus linked, and their common bounds run from 0, 0 to 450, 300.
    // That is about 15 percent of the screen, too little here to turn the region whole.
    for (const PixelRect& r : {PixelRect{0, 0, 100, 100}, PixelRect{300, 0, 400, 100}, PixelRect{350, 90, 450, 300},
                               PixelRect{50, 50, 350, 60}})
        region.Add(r);
    region.Finish();
    EXPECT_TRUE(Disjoint(region));
    // Checking only the newly added rectangle against the others would not be enough: a merged one
    // is larger than its parts and must be compared again.
    EXPECT_EQ(region.Rects().size(), 1u);
}

}  // namespace
