// The canvas batch is kept between frames: whatever changes under a canvas (a graphic's values, its
// place, the hierarchy, active flags, masks, animation) shows in the next batch, and a steady canvas
// builds nothing, lays no text out and allocates no new geometry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Tween.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A graphic with a value of its own and no key: only its geometry can tell it changed.
class Bar : public Graphic {
public:
    float height = 10;

protected:
    void PopulateMesh(UiMesh& mesh, float) override {
        const Color c = FinalColor();
        mesh.AddQuad({{0, 0, 0}, {}, c}, {{0, height, 0}, {}, c}, {{5, height, 0}, {}, c},
                     {{5, 0, 0}, {}, c});
    }
};

// An image with a value of its own: it must not pass for a plain image whose key says nothing changed.
class ShadedImage : public Image {
public:
    float shade = 1;

protected:
    void PopulateMesh(UiMesh& mesh, float pixelScale) override {
        Image::PopulateMesh(mesh, pixelScale);
        for (UiVertex& v : mesh.vertices) v.color.r *= shade;
    }
};

// One root canvas holding a panel with an image, a text, a bar and a shaded image in it.
class UiDirtyTest : public testsupport::EngineTest {
public:  // the case table reaches the scene through the fixture
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
        panel = Rect("panel", canvas->gameObject(), {200, 300}, {300, 400});
        image = Add<Image>(panel, "image", {0, 0}, {100, 50});
        text = Add<Text>(panel, "text", {0, 100}, {200, 40});
        text->text = "Level 7";
        bar = Add<Bar>(panel, "bar", {-100, -100}, {5, 10});
        shaded = Add<ShadedImage>(panel, "shaded", {100, -100}, {20, 20});
        Draw();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    static GameObject* Rect(const char* name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go;
    }
    template <class G>
    static G* Add(GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject* go = Rect(name, parent, at, size);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        return go->AddComponent<G>();
    }
    static RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }
    RectTransform* PanelRect() const { return static_cast<RectTransform*>(panel->transform()); }
    // One frame of the game and its drawing, as the app loop runs them.
    void Draw() {
        Frames(1);
        Renderer::RenderFrame();
    }

    struct Batch {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uvs;
        std::vector<Color> colors;
        std::vector<std::uint32_t> indices;
        bool operator==(const Batch&) const = default;
    };
    Batch Current() const {
        const Mesh& m = canvas->BatchMesh();
        return {{m.Vertices().begin(), m.Vertices().end()},
                {m.UVs().begin(), m.UVs().end()},
                {m.Colors().begin(), m.Colors().end()},
                {m.Indices().begin(), m.Indices().end()}};
    }
    // The batch a canvas made afresh from the same hierarchy builds: what the kept batch must match.
    Batch Fresh() {
        GameObject* copy = GameObject::CreateWith<RectTransform>("fresh");
        auto* fresh = copy->AddComponent<Canvas>();
        canvas->gameObject()->SetActive(false);
        panel->transform()->SetParent(copy->transform(), false);
        fresh->Rebuild();
        const Mesh& m = fresh->BatchMesh();
        Batch b{{m.Vertices().begin(), m.Vertices().end()},
                {m.UVs().begin(), m.UVs().end()},
                {m.Colors().begin(), m.Colors().end()},
                {m.Indices().begin(), m.Indices().end()}};
        panel->transform()->SetParent(canvas->transform(), false);
        canvas->gameObject()->SetActive(true);
        Object::Destroy(copy);
        return b;
    }

    Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Bar* bar = nullptr;
    ShadedImage* shaded = nullptr;
};

TEST_F(UiDirtyTest, EveryKindOfChangeShowsInTheNextBatch) {
    auto tex = std::make_shared<Texture2D>(64, 32);
    auto sprite = std::make_shared<Sprite>(Sprite{tex, {0, 0, 32, 32}, {}, {16, 16}, "half"});
    struct Case {
        const char* what;
        std::function<void(UiDirtyTest&)> change;
        std::function<void(UiDirtyTest&)> prepare = {};  // drawn before the change
    };
    const Case cases[] = {
        {"an image's colour", [](UiDirtyTest& t) { t.image->color = Color(1, 0, 0, 1); }},
        {"a button's tint", [](UiDirtyTest& t) { t.image->tint = Color(0.5f, 0.5f, 0.5f, 1); }},
        {"a text's words", [](UiDirtyTest& t) { t.text->text = "Level 12"; }},
        {"a text's size", [](UiDirtyTest& t) { t.text->fontSize = 40; }},
        {"a text's alignment", [](UiDirtyTest& t) { t.text->alignment = TextAnchor::MiddleRight; }},
        {"a graphic's own position", [](UiDirtyTest& t) { RectOf(t.image)->anchoredPosition.x += 30; }},
        {"a parent's position", [](UiDirtyTest& t) { t.PanelRect()->anchoredPosition.y -= 25; }},
        {"a parent's size (stretched child)",
         [](UiDirtyTest& t) {
             t.PanelRect()->sizeDelta = {500, 100};
         },
         [](UiDirtyTest& t) {
             RectOf(t.image)->anchorMin = {0, 0};
             RectOf(t.image)->anchorMax = {1, 1};
             RectOf(t.image)->sizeDelta = {0, 0};
         }},
        {"a scale",
         [](UiDirtyTest& t) {
             t.image->transform()->SetLocalScale({2, 2, 1});
         }},
        {"an object made inactive", [](UiDirtyTest& t) { t.text->gameObject()->SetActive(false); }},
        {"a graphic disabled", [](UiDirtyTest& t) { t.image->SetEnabled(false); }},
        {"the sibling order", [](UiDirtyTest& t) { t.image->transform()->SetAsLastSibling(); }},
        {"a graphic added",
         [](UiDirtyTest& t) {
             Add<Image>(t.panel, "new", {50, 50}, {10, 10});
         }},
        {"a graphic destroyed", [](UiDirtyTest& t) { Object::Destroy(t.image->gameObject()); }},
        {"a sprite given", [&](UiDirtyTest& t) { t.image->sprite = sprite; }},
        {"a sprite edited in place",
         [&](UiDirtyTest&) {
             sprite->rect = {32, 0, 32, 32};
         },
         [&](UiDirtyTest& t) { t.image->sprite = sprite; }},
        {"a fill amount", [](UiDirtyTest& t) { t.image->fillAmount = 0.25f; },
         [](UiDirtyTest& t) { t.image->type = Image::Type::Filled; }},
        {"a shadow added", [](UiDirtyTest& t) { t.text->gameObject()->AddComponent<Shadow>(); }},
        {"a shadow's distance",
         [](UiDirtyTest& t) {
             t.text->GetComponent<Shadow>()->effectDistance = {4, -4};
         },
         [](UiDirtyTest& t) { t.text->gameObject()->AddComponent<Shadow>(); }},
        {"a mask added", [](UiDirtyTest& t) { t.panel->AddComponent<RectMask>(); },
         [](UiDirtyTest& t) { RectOf(t.image)->anchoredPosition.x = 150; }},  // half out of the panel
        {"a keyless graphic's own value", [](UiDirtyTest& t) { t.bar->height = 30; }},
        {"an image subclass's own value", [](UiDirtyTest& t) { t.shaded->shade = 0.25f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.prepare) {
            c.prepare(*this);
            Draw();
        }
        const Batch before = Current();
        const unsigned builds = canvas->BatchBuilds(), walks = canvas->Walks();
        c.change(*this);
        Draw();
        EXPECT_NE(Current(), before) << "the change is drawn";
        EXPECT_GT(canvas->Walks(), walks) << "walked in the frame of the change";
        EXPECT_GT(canvas->BatchBuilds(), builds);
        EXPECT_EQ(Current(), Fresh()) << "the kept batch is the one a fresh canvas builds";
    }
}

TEST_F(UiDirtyTest, ASteadyCanvasBuildsNothingAndLaysNoTextOut) {
    const unsigned builds = canvas->BatchBuilds();
    const unsigned imageBuilds = image->GeometryBuilds(), layouts = text->Layouts();
    const Batch before = Current();
    for (int i = 0; i < 30; ++i) Draw();
    EXPECT_EQ(canvas->BatchBuilds(), builds);
    EXPECT_EQ(image->GeometryBuilds(), imageBuilds);
    EXPECT_EQ(text->Layouts(), layouts);
    EXPECT_EQ(Current(), before);
    EXPECT_FALSE(canvas->BatchMesh().Indices().empty());
}

TEST_F(UiDirtyTest, AnUnchangedCanvasWalksNothingWhileEveryGraphicCanTellItsValues) {
    // The bar and the shaded image cannot say what their geometry is made of: while they are here
    // the canvas must walk every frame to find out.
    const unsigned before = canvas->Walks();
    Draw();
    EXPECT_EQ(canvas->Walks(), before + 1);
    Object::Destroy(bar->gameObject());
    Object::Destroy(shaded->gameObject());
    Draw();
    Draw();
    const unsigned walks = canvas->Walks();
    for (int i = 0; i < 30; ++i) Draw();
    EXPECT_EQ(canvas->Walks(), walks) << "an unchanged canvas does not walk its tree";

    // A branch that batches nothing moves freely: the canvas still does not walk.
    GameObject* joint = GameObject::Create("joint", panel);
    Draw();
    const unsigned withJoint = canvas->Walks();
    for (int i = 0; i < 5; ++i) {
        joint->transform()->SetLocalPosition({float(i), 0, 0});
        Draw();
    }
    EXPECT_EQ(canvas->Walks(), withJoint);
    // Until it holds a graphic: then its place is the graphic's.
    Image* inJoint = Add<Image>(joint, "in joint", {0, 0}, {10, 10});
    Draw();
    const Batch held = Current();
    joint->transform()->SetLocalPosition({40, 0, 0});
    Draw();
    EXPECT_NE(Current(), held);
    EXPECT_EQ(Current(), Fresh());
    EXPECT_TRUE(inJoint->IsActiveAndEnabled());
}

TEST_F(UiDirtyTest, MovingOrRecolouringATextKeepsItsLayout) {
    const unsigned layouts = text->Layouts(), textBuilds = text->GeometryBuilds();
    RectOf(text)->anchoredPosition.x += 40;
    Draw();
    EXPECT_EQ(text->GeometryBuilds(), textBuilds) << "moved: the geometry in its own space is the same";
    text->color = Color(0, 1, 0, 1);
    Draw();
    EXPECT_EQ(text->Layouts(), layouts) << "a colour lays nothing out again";
    EXPECT_EQ(Current(), Fresh());
    RectOf(text)->sizeDelta.x = 40;  // narrower: the words wrap
    Draw();
    EXPECT_EQ(text->Layouts(), layouts + 1);
    EXPECT_GT(text->LastLayout().LineCount(), 1);
    EXPECT_EQ(Current(), Fresh());
}

TEST_F(UiDirtyTest, TweensAndClipsRebuildWhileTheyRunAndStopWhenTheyEnd) {
    Tweens::To([this] { return RectOf(image)->anchoredPosition.x; },
               [this](float x) { RectOf(image)->anchoredPosition.x = x; }, 60, 0.5f)
        .SetEase(Ease::Linear);
    auto* anim = panel->AddComponent<Animation>();
    auto clip = std::make_shared<AnimationClip>("Fade");
    clip->SetLength(0.5f);
    clip->SetCurve("text", "color.a", Curve::Linear(0, 1, 0.5f, 0));
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play("Fade"));
    float lastX = -1e9f, lastAlpha = 2;
    for (int i = 0; i < 20; ++i) {
        const unsigned builds = canvas->BatchBuilds();
        Draw();
        ASSERT_GT(canvas->BatchBuilds(), builds) << "frame " << i;
        const Batch b = Current();
        // The image's first vertex and the text's first (after the image's four), as batched.
        const float x = b.positions[0].x, alpha = b.colors[4].a;
        EXPECT_GT(x, lastX) << "frame " << i;
        EXPECT_LT(alpha, lastAlpha) << "frame " << i;
        lastX = x;
        lastAlpha = alpha;
    }
    for (int i = 0; i < 30; ++i) Draw();  // both end
    const unsigned builds = canvas->BatchBuilds();
    for (int i = 0; i < 10; ++i) Draw();
    EXPECT_EQ(canvas->BatchBuilds(), builds) << "once the animations end, nothing is built";
    EXPECT_EQ(Current(), Fresh());
}

TEST_F(UiDirtyTest, AGraphicMadeWhereADestroyedOneLivedIsDrawnAsItself) {
    // The allocator is free to hand the old address out again; the batch must not take the new
    // graphic for the old one.
    Object::Destroy(image->gameObject());
    Draw();
    for (int i = 0; i < 8; ++i) {
        auto* img = Add<Image>(panel, "again", {0, 0}, {100, 50});
        img->color = Color(0, 0, static_cast<float>(i) / 8.f, 1);
        Draw();
        EXPECT_EQ(Current(), Fresh()) << i;
        Object::Destroy(img->gameObject());
        Draw();
    }
}

}  // namespace
