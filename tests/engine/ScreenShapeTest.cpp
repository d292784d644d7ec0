// Screens of every shape: the game's column, the reference fitted in it, canvases that expand over
// it, and reference points that find the same button wherever a screen's layout put it.
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ScreenShapeTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    static void UseScreen(glm::ivec2 size) { Renderer::Init(std::make_unique<NullBackend>(size)); }

    // A root canvas with a raycaster, as the interface's root is.
    static Canvas* MakeCanvas() {
        GameObject* go = GameObject::CreateWith<RectTransform>("canvas");
        auto* c = go->AddComponent<Canvas>();
        go->AddComponent<GraphicRaycaster>();
        return c;
    }
    // An image pinned by one anchor point of the canvas, as the views place their buttons.
    static Image* Button(Canvas* canvas, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, canvas->gameObject());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go->AddComponent<Image>();
    }
};

struct Shape {
    glm::ivec2 screen;
    glm::vec4 column;      // viewport rect
    glm::vec2 canvasSize;  // expanded canvas units
};
// A 9:21 phone, a 9:16 one, a 3:4 tablet (the widest column), a square and a landscape window.
const Shape kShapes[] = {
    {{1080, 2340}, {0, 0, 1, 1}, {720, 1560}},
    {{1080, 1920}, {0, 0, 1, 1}, {720, 1280}},
    {{1536, 2048}, {0, 0, 1, 1}, {960, 1280}},
    {{1000, 1000}, {125.f / 1000, 0, 750.f / 1000, 1}, {960, 1280}},
    {{1920, 1080}, {555.f / 1920, 0, 810.f / 1920, 1}, {960, 1280}},
};

TEST_F(ScreenShapeTest, PortraitScreensAreTheColumnWholeAndWiderOnesCentreAThreeByFourColumn) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y);
        const glm::vec4 column = Screen::ColumnRect(s.screen);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(column[i], s.column[i], 1e-6f);
        // Whole pixels on both edges, so the column's cameras and canvases meet them exactly.
        const float left = column.x * s.screen.x, width = column.z * s.screen.x;
        EXPECT_NEAR(left, std::round(left), 1e-3f);
        EXPECT_NEAR(width, std::round(width), 1e-3f);
    }
    EXPECT_EQ(Screen::ColumnRect({0, 0}), glm::vec4(0, 0, 1, 1)) << "no area: no column to cut";
}

TEST_F(ScreenShapeTest, TheReferenceFitsCentredInTheColumn) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 reference, screenPoint;
    };
    const Case cases[] = {
        {{720, 1280}, {123, 456}, {123, 456}},  // the reference itself: the same point
        {{1080, 2340}, {360, 640}, {360, 640}},
        // 1.5 times larger, 210 pixels of extra height above and below.
        {{1080, 2340}, {0, 0}, {0, 210.f / 2340 * 1280}},
        {{1080, 2340}, {720, 1280}, {720, 1280 - 210.f / 2340 * 1280}},
        // The 810-pixel column from x = 555; the reference 607.5 wide in its middle.
        {{1920, 1080}, {0, 0}, {(555 + 101.25f) / 1920 * 720, 0}},
        {{1920, 1080}, {720, 1280}, {(555 + 708.75f) / 1920 * 720, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " " << c.reference.x << ","
                                        << c.reference.y);
        const glm::vec2 p = Screen::ReferenceToScreenPoint(c.reference, c.screen);
        EXPECT_NEAR(p.x, c.screenPoint.x, 1e-2f);
        EXPECT_NEAR(p.y, c.screenPoint.y, 1e-2f);
    }
}

TEST_F(ScreenShapeTest, ACanvasExpandsOverTheColumnAndItsCamerasKeepToIt) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y);
        World::Get().Clear();
        UseScreen(s.screen);
        Canvas* canvas = MakeCanvas();
        Frames(1);
        EXPECT_NEAR(canvas->CanvasSize().x, s.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->CanvasSize().y, s.canvasSize.y, 1e-2f);
        EXPECT_EQ(Canvas::UiCamera()->rect, Screen::ColumnRect(s.screen)) << "the interface camera";
        // The column's edges are the canvas's: screen points turn into canvas points through it.
        const glm::vec2 lowLeft(s.column.x * 720, 0), upRight((s.column.x + s.column.z) * 720, 1280);
        EXPECT_NEAR(glm::length(canvas->ScreenToCanvasPoint(lowLeft)), 0, 1e-2f);
        EXPECT_NEAR(glm::distance(canvas->ScreenToCanvasPoint(upRight), s.canvasSize), 0, 1e-2f);
        const glm::vec2 back = canvas->CanvasToScreenPoint(canvas->ScreenToCanvasPoint({300, 700}));
        EXPECT_NEAR(glm::distance(back, glm::vec2(300, 700)), 0, 1e-3f);
        // Drawn by a camera of the column's shape: nothing is stretched.
        const float pixelAspect = s.column.z * s.screen.x / (s.column.w * s.screen.y);
        EXPECT_NEAR(Canvas::UiCamera()->Aspect(), pixelAspect, 1e-2f);
        EXPECT_NEAR(canvas->CanvasSize().x / canvas->CanvasSize().y, pixelAspect, 1e-2f);
    }
}

TEST_F(ScreenShapeTest, AReferencePointFindsTheSameButtonWhereverTheLayoutPutIt) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y);
        World::Get().Clear();
        UseScreen(s.screen);
        Canvas* canvas = MakeCanvas();
        Image* play = Button(canvas, "play", {0.5f, 0}, {0, 420}, {440, 136});    // bottom centre
        Image* gear = Button(canvas, "gear", {1, 1}, {-92, -72}, {100, 100});     // top right
        Image* role = Button(canvas, "role", {0.5f, 0.5f}, {262, -20}, {104, 104});  // off centre
        Image* coin = Button(canvas, "coin", {0, 1}, {100, -70}, {150, 70});      // top left
        Frames(1);
        const glm::vec3 gearBefore = gear->transform()->Position();
        struct Tap {
            Image* button;
            glm::vec2 reference;  // on the reference screen, where it lies
        };
        for (const Tap& t : {Tap{play, {360, 425}}, Tap{play, {150, 360}}, Tap{gear, {628, 1208}},
                             Tap{role, {622, 620}}, Tap{coin, {30, 1200}}}) {
            SCOPED_TRACE(t.button->gameObject()->Name());
            const std::optional<glm::vec2> p = Canvas::ReferenceToScreenPoint(t.reference);
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(Canvas::Raycast(*p).object, t.button->gameObject());
        }
        // The play button's left end on the reference screen is its left end here too.
        const glm::vec2 edge = *Canvas::ReferenceToScreenPoint({145, 420});
        const float leftEnd = canvas->CanvasToScreenPoint({s.canvasSize.x / 2 - 220, 0}).x;
        EXPECT_NEAR(edge.x, leftEnd + (5.f / 440) * (canvas->CanvasToScreenPoint({s.canvasSize.x / 2 + 220, 0}).x - leftEnd),
                    1e-2f);
        EXPECT_FALSE(Canvas::ReferenceToScreenPoint({360, 900}).has_value()) << "nothing there";
        // Resolving on the reference layout leaves this screen's layout as it was.
        auto* root = static_cast<RectTransform*>(canvas->transform());
        EXPECT_EQ(root->sizeDelta, canvas->CanvasSize());
        EXPECT_EQ(Canvas::Raycast(canvas->CanvasToScreenPoint({s.canvasSize.x - 92, s.canvasSize.y - 72})).object,
                  gear->gameObject());
        Frames(1);
        EXPECT_EQ(gear->transform()->Position(), gearBefore);
    }
}

}  // namespace
