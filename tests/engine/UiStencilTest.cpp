// Stencil masks on canvases, checked through what the null backend records: the shape goes into the
// stencil, the children test it, the shape comes back out; runs split where the stencil use
// changes; authored stencil materials keep their own test; hits outside a mask's shape are refused.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class UiStencilTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Renderer::Init(std::make_unique<NullBackend>());
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
        canvas->gameObject()->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    template <class G = Image>
    G* Add(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        if (parent == canvas->gameObject()) rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go->AddComponent<G>();
    }
    Image* AddMask(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        Image* shape = Add(parent, name, centre, size);
        shape->gameObject()->AddComponent<Mask>();
        return shape;
    }
    static NullBackend& Null() { return static_cast<NullBackend&>(Renderer::Backend()); }
    const std::vector<NullBackend::Record>& Draw() {
        Frames(1);
        Renderer::RenderFrame();
        return Null().Draws();
    }

    Canvas* canvas = nullptr;
};

struct StencilWant {
    CompareFunction comp;
    int ref;
    StencilOp op;
    int colorMask;
};

void ExpectStencil(const std::vector<NullBackend::Record>& draws, const std::vector<StencilWant>& want) {
    ASSERT_EQ(draws.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        EXPECT_EQ(draws[i].stencil.comp, want[i].comp);
        if (want[i].comp != CompareFunction::Disabled) {
            EXPECT_EQ(draws[i].stencil.ref, want[i].ref);
            EXPECT_EQ(draws[i].stencil.passOp, want[i].op);
        }
        EXPECT_EQ(draws[i].colorMask, want[i].colorMask);
    }
}

constexpr auto Off = CompareFunction::Disabled;
constexpr auto Eq = CompareFunction::Equal;
constexpr auto Keep = StencilOp::Keep;
constexpr auto In = StencilOp::IncrementSaturate;
constexpr auto Out = StencilOp::DecrementSaturate;

TEST_F(UiStencilTest, NestedMasksCountUpAndTakeTheirShapeBackOut) {
    GameObject* root = canvas->gameObject();
    Add(root, "backdrop", {360, 640}, {720, 1280});
    Image* outer = AddMask(root, "outer", {360, 640}, {400, 400});
    Add(outer->gameObject(), "card", {0, 0}, {500, 100});
    Image* inner = AddMask(outer->gameObject(), "inner", {0, 0}, {200, 200});
    inner->GetComponent<Mask>()->showMaskGraphic = false;
    auto* label = Add<Text>(inner->gameObject(), "label", {0, 0}, {300, 60});
    label->text = "12";
    Add(outer->gameObject(), "after inner", {0, 150}, {50, 50});
    Add(root, "footer", {360, 100}, {100, 100});

    // One white texture throughout except the glyphs: every run break below is the stencil's doing.
    ExpectStencil(Draw(), {
                              {Off, 0, Keep, 15},  // backdrop
                              {Eq, 0, In, 15},     // outer's shape in, seen
                              {Eq, 1, Keep, 15},   // card
                              {Eq, 1, In, 0},      // inner's shape in, not seen
                              {Eq, 2, Keep, 15},   // label
                              {Eq, 2, Out, 0},     // inner's shape out
                              {Eq, 1, Keep, 15},   // after inner, back at outer's count
                              {Eq, 1, Out, 0},     // outer's shape out
                              {Off, 0, Keep, 15},  // footer: no test at all
                          });
    const auto& subs = canvas->BatchMesh().SubMeshes();
    ASSERT_EQ(subs.size(), 9u);
    EXPECT_EQ(subs[5].count, subs[3].count) << "the shape goes out over exactly the triangles it went in";
    EXPECT_EQ(subs[7].count, subs[1].count);

    // A steady interface hands the renderer the very same materials frame after frame.
    const auto materials = canvas->SharedMaterials();
    Draw();
    EXPECT_EQ(canvas->SharedMaterials(), materials);
}

TEST_F(UiStencilTest, AuthoredStencilMaterialsKeepTheirOwnTest) {
    GameObject* root = canvas->gameObject();
    // A list's numbers drawn only inside the mask of ref 1, as the game's masked font copies ask.
    auto masked = std::make_shared<Material>(*Graphic::DefaultMaterial());
    masked->SetInt("_StencilComp", 3);
    masked->SetInt("_Stencil", 1);
    masked->SetInt("_StencilOp", 0);
    auto less = std::make_shared<Material>(*Graphic::DefaultMaterial());
    less->SetInt("_StencilComp", 2);
    less->SetInt("_Stencil", 1);

    Image* list = AddMask(root, "list", {360, 640}, {400, 400});
    auto* number = Add<Text>(list->gameObject(), "number", {0, 0}, {100, 60});
    number->text = "7";
    number->material = masked;
    auto* caption = Add<Text>(list->gameObject(), "caption", {0, 100}, {100, 60});
    caption->text = "Lv";
    caption->material = less;
    auto* loose = Add<Text>(root, "outside any mask", {100, 100}, {100, 60});
    loose->text = "3";
    loose->material = masked;

    ExpectStencil(Draw(), {
                              {Eq, 0, In, 15},
                              {Eq, 1, Keep, 15},  // number: its own, as it happens the same
                              {CompareFunction::Less, 1, Keep, 15},  // caption: its own, not the mask's
                              {Eq, 1, Out, 0},
                              {Eq, 1, Keep, 15},  // outside: still its own test
                          });
}

TEST_F(UiStencilTest, StencilPropertiesReadFromTheMaterial) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> props;
        CompareFunction comp;
        StencilOp op;
        int colorMask;
    };
    const std::vector<Case> cases{
        {"nothing set: no test", {}, Off, Keep, 15},
        {"clear image asked to clear", {{"_PassOp", 2}}, CompareFunction::Always, StencilOp::Replace, 15},
        {"clear image left alone", {{"_PassOp", 0}}, CompareFunction::Always, Keep, 15},
        {"pass op wins over stencil op",
         {{"_StencilComp", 8}, {"_StencilOp", 1}, {"_PassOp", 2}},
         CompareFunction::Always,
         StencilOp::Replace,
         15},
        {"out of range compare tests always", {{"_StencilComp", 42}}, CompareFunction::Always, Keep, 15},
        {"out of range op keeps", {{"_StencilComp", 3}, {"_StencilOp", -1}}, Eq, Keep, 15},
        {"shape only", {{"_ColorMask", 0}}, Off, Keep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material m(Graphic::DefaultMaterial()->GetShader());
        for (const auto& [name, value] : c.props) m.SetInt(name, value);
        EXPECT_EQ(m.Stencil().comp, c.comp);
        EXPECT_EQ(m.Stencil().passOp, c.op);
        EXPECT_EQ(m.ColorMask(), c.colorMask);
    }
}

TEST_F(UiStencilTest, HitsOutsideTheMaskShapeAreRefused) {
    GameObject* root = canvas->gameObject();
    // A square mask turned 45 degrees: its corners reach 141 units out along the axes, and the
    // corners of its bounding box are outside it.
    Image* diamond = AddMask(root, "diamond", {360, 640}, {200, 200});
    diamond->transform()->SetLocalRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1)));
    diamond->raycastTarget = false;
    Image* content = Add(diamond->gameObject(), "content", {0, 0}, {600, 600});
    content->transform()->SetLocalRotation(glm::angleAxis(glm::radians(-45.f), glm::vec3(0, 0, 1)));

    struct Case {
        glm::vec2 at;
        bool hits;
    };
    for (const Case& c :
         {Case{{360, 640}, true}, Case{{360 + 130, 640}, true}, Case{{360 + 130, 640 + 130}, false},
          Case{{360 - 120, 640 - 120}, false}, Case{{360 + 200, 640}, false}}) {
        const glm::vec2 screen = canvas->CanvasToScreenPoint(c.at);
        EXPECT_EQ(Canvas::Raycast(screen).object == content->gameObject(), c.hits) << c.at.x << "," << c.at.y;
    }

    // Without its graphic a mask clips nothing, and says so once.
    LogCapture log;
    diamond->SetEnabled(false);
    EXPECT_EQ(Canvas::Raycast(canvas->CanvasToScreenPoint({360 + 130, 640 + 130})).object,
              content->gameObject());
    Draw();
    Draw();
    EXPECT_EQ(log.Count("mask without a graphic clips nothing: diamond"), 1);
    for (const auto& d : Null().Draws()) EXPECT_EQ(d.stencil.comp, Off);
}

TEST_F(UiStencilTest, ACanvasOverridingSortingStartsItsOwnCount) {
    // Its camera draws after the outer mask's shape has gone back out: a test against the outer
    // count would hide it everywhere.
    Image* mask = AddMask(canvas->gameObject(), "mask", {360, 640}, {200, 200});
    GameObject* popupGo = GameObject::CreateWith<RectTransform>("popup", mask->gameObject());
    auto* popup = popupGo->AddComponent<Canvas>();
    popup->overrideSorting = true;
    popup->sortingOrder = 5;
    Add(popupGo, "popup panel", {0, 0}, {100, 100});
    const auto& draws = Draw();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].renderer, popup);
    EXPECT_EQ(draws[2].stencil.comp, Off);
}

TEST_F(UiStencilTest, AMaskInsideARectMaskIsCutToItToo) {
    // The two kinds nest: the rect clip cuts the stencil shape's triangles like any graphic's.
    GameObject* viewport = Add(canvas->gameObject(), "viewport", {360, 640}, {200, 200})->gameObject();
    viewport->AddComponent<RectMask>();
    AddMask(viewport, "wide mask", {0, 0}, {600, 100});
    canvas->Rebuild();
    for (const glm::vec3& v : canvas->BatchMesh().Vertices()) {
        EXPECT_GE(v.x, 260.f - 1e-3f);
        EXPECT_LE(v.x, 460.f + 1e-3f);
    }
}

}  // namespace
