// Orthographic cameras fitted to the screen's shape (the reference width on narrow phones, its height
// on wide screens, in the column of a landscape screen), and three cells anchored by ratio.
#include <memory>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "render/CameraAdapt.h"
#include "render/RatioGroup.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Runs CameraAdapt and RatioGroup for a few frames on a NullBackend of a chosen size and checks
// the numbers they leave in the camera and the rectangles. Camera tests go through UseScreen
// first, then MakeCamera, then Frames, because the fit is worked out when a frame runs, from the
// screen of that moment. The fit starts from the camera's own orthographicSize, so that has to be
// set before the first frame. The ratio group tests need no screen; they compare anchors and
// offsets only.
class CameraAdaptTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The backend installed by UseScreen is global, so it is shut down here, after the
        // fixture's own teardown; otherwise its screen size would reach the next test.
        EngineTest::TearDown();
        Renderer::Shutdown();
    }
    // Calling it again replaces the backend, which is how the table of screens below gets a new
    // size for each case.
    static void UseScreen(glm::ivec2 size) { Renderer::Init(std::make_unique<NullBackend>(size)); }
    // The table camera's reference size: 9.6 units across the 720-pixel reference width.
    static constexpr float Origin = 9.6f * 1280 / 720 / 2;
    // The size is half the height of the view: 9.6 * 1280 / 720 is about 17.07 units, so Origin is
    // about 8.533 and the half width at the reference shape is 4.8.
    static CameraAdapt* MakeCamera(bool fitColumn = true) {
        GameObject* go = GameObject::Create("cam");
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = Origin;
        auto* adapt = go->AddComponent<CameraAdapt>();
        adapt->FitColumn = fitColumn;
        return adapt;
    }
    static float HalfWidth(const Camera& c) { return c.orthographicSize * c.Aspect(); }
};

TEST_F(CameraAdaptTest, NarrowScreensSeeTheReferenceWidthAndWiderOnesItsHeight) {
    // At 1080x2340 the aspect is about 0.4615, so a half width of 4.8 needs a size of 10.4, more
    // than Origin. 1079x1920 and 1081x1920 lie one pixel on either side of 9:16 and pin down where
    // the rule changes.
    struct Case {
        glm::ivec2 screen;
        bool keepsWidth;  // else the height
    };
    const Case cases[] = {
        {{720, 1280}, false},   // the reference: both at once
        {{1080, 1920}, false},  // 9:16 exactly is not narrower: the test is strictly greater
        {{1080, 2340}, true},   // 9:19.5
        {{1080, 2520}, true},   // 9:21
        {{1536, 2048}, false},  // 3:4 tablet
        {{1920, 1080}, false},  // landscape: its column
        {{1081, 1920}, false},
        {{1079, 1920}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // The last case's camera must go before the next screen is set, so that each case fits one
        // fresh camera from Origin.
        World::Get().Clear();
        UseScreen(c.screen);
        CameraAdapt* adapt = MakeCamera();
        Frames(1);
        const Camera& cam = *adapt->cam;
        EXPECT_FLOAT_EQ(adapt->originSizeH, Origin);
        EXPECT_FLOAT_EQ(adapt->adaptSizeW, Origin * 720 / 1280);
        if (c.keepsWidth) {
            EXPECT_NEAR(HalfWidth(cam), adapt->adaptSizeW, 1e-3f) << "exactly the reference width";
            EXPECT_GT(cam.orthographicSize, Origin) << "and more height";
        } else {
            EXPECT_FLOAT_EQ(cam.orthographicSize, Origin) << "exactly the reference height";
            // A wider view shows more than the reference width: the 3:4 column of a landscape
            // screen gives 8.533 * 0.75 = 6.4 against 4.8.
            EXPECT_GE(HalfWidth(cam), adapt->adaptSizeW - 1e-3f) << "and at least its width";
        }
        EXPECT_EQ(cam.rect, Screen::ColumnRect(c.screen));
    }
}

TEST_F(CameraAdaptTest, TheBackdropFillsALandscapeScreenUnstretched) {
    UseScreen({1920, 1080});
    CameraAdapt* table = MakeCamera();
    CameraAdapt* backdrop = MakeCamera(false);
    Frames(1);
    EXPECT_EQ(backdrop->cam->rect, glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(backdrop->cam->Aspect(), 1920.f / 1080, 1e-4f) << "drawn at the screen's own shape";
    // On 1920x1080 a 3:4 column is 810 pixels wide, about 0.42 of the screen, and the camera's
    // aspect must come from that part and not from the whole window.
    EXPECT_NEAR(table->cam->Aspect(), 0.75f, 1e-3f) << "the game in its 3:4 column";
    EXPECT_NEAR(table->cam->rect.x + table->cam->rect.z / 2, 0.5f, 1e-6f) << "centred";
    // Both see the same world height, so the table and the backdrop meet at the column's edges.
    EXPECT_FLOAT_EQ(backdrop->cam->orthographicSize, table->cam->orthographicSize);
}

TEST_F(CameraAdaptTest, AResizedScreenIsAdaptedOnTheNextFrameFromTheFirstSizeNotTheLast) {
    UseScreen({720, 1280});
    CameraAdapt* adapt = MakeCamera();
    Frames(1);
    // Round and round: a size adapted from the last adapted one would grow with every turn.
    for (int turn = 0; turn < 3; ++turn) {
        // The cast relies on UseScreen having installed a NullBackend. Only the backend's size is
        // changed, so the component has to notice it by itself.
        static_cast<NullBackend&>(Renderer::Backend()).SetScreenSize({1080, 2520});
        Frames(1);
        // The fitted size here is 4.8 / (1080 / 2520) = 11.2. Taking that as the new origin would
        // make the next reference half width 11.2 * 0.5625 = 6.3 instead of 4.8.
        EXPECT_NEAR(HalfWidth(*adapt->cam), Origin * 720 / 1280, 1e-3f);
        static_cast<NullBackend&>(Renderer::Backend()).SetScreenSize({1920, 1080});
        Frames(1);
        EXPECT_FLOAT_EQ(adapt->cam->orthographicSize, Origin);
        EXPECT_EQ(adapt->cam->rect, Screen::ColumnRect({1920, 1080}));
    }
    static_cast<NullBackend&>(Renderer::Backend()).SetScreenSize({720, 1280});
    Frames(1);
    EXPECT_FLOAT_EQ(adapt->cam->orthographicSize, Origin);
    // Coming back from landscape must also undo the column, not just the size.
    EXPECT_EQ(adapt->cam->rect, glm::vec4(0, 0, 1, 1));
}

TEST_F(CameraAdaptTest, WithoutACameraItSaysSoAndDoesNothing) {
    LogCapture log;
    GameObject::Create("bare")->AddComponent<CameraAdapt>();
    // Two frames and one line: the complaint is made once and not repeated every frame.
    Frames(2);
    EXPECT_EQ(log.Count("camera adapt without a camera"), 1) << log.Text();
}

class RatioGroupTest : public testsupport::EngineTest {
protected:
    // Each cell starts with an offset of 7 and a size of 50, values that stretching must clear and
    // a refused ratio must leave, so both outcomes can be told from a cell nobody touched.
    RatioGroup* MakeGroup() {
        GameObject* go = GameObject::CreateWith<RectTransform>("group");
        auto* g = go->AddComponent<RatioGroup>();
        // Pointers to the group's fields, so that the loop fills in the fields themselves.
        RectTransform** cells[] = {&g->LeftRect, &g->MiddleRect, &g->RightRect};
        for (RectTransform** cell : cells) {
            *cell = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("cell", go)->transform());
            (*cell)->anchoredPosition = {7, 7};
            (*cell)->sizeDelta = {50, 50};
        }
        return g;
    }
};

TEST_F(RatioGroupTest, TheCellsShareTheWidthByRatioAtFullHeight) {
    // The ends are running sums over the total: 1 : 1.5 : 1 adds up to 3.5, so the left cell ends
    // at 1 / 3.5 and the middle one at 2.5 / 3.5. With 0 : 1 : 0 the side cells shrink to no width
    // at 0 and at 1.
    struct Case {
        glm::vec3 ratio;
        float leftEnd, middleEnd;
    };
    for (const Case c : {Case{{1, 1, 1}, 1.f / 3, 2.f / 3}, Case{{1, 1.5f, 1}, 1 / 3.5f, 2.5f / 3.5f},
                         Case{{1.5f, 1, 1}, 1.5f / 3.5f, 2.5f / 3.5f}, Case{{0, 1, 0}, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ratio.x << " " << c.ratio.y << " " << c.ratio.z);
        RatioGroup* g = MakeGroup();
        g->Ratio = c.ratio;
        Frames(1);  // stretched at start
        const std::pair<RectTransform*, glm::vec2> spans[] = {
            {g->LeftRect, {0, c.leftEnd}}, {g->MiddleRect, {c.leftEnd, c.middleEnd}}, {g->RightRect, {c.middleEnd, 1}}};
        // Neighbours share an anchor value, so the cells leave no gap. Offset and size must be 0,
        // or they would be added on top of the anchored span.
        for (const auto& [cell, span] : spans) {
            EXPECT_NEAR(cell->anchorMin.x, span.x, 1e-6f);
            EXPECT_NEAR(cell->anchorMax.x, span.y, 1e-6f);
            EXPECT_EQ(cell->anchorMin.y, 0);
            EXPECT_EQ(cell->anchorMax.y, 1);
            EXPECT_EQ(cell->anchoredPosition, glm::vec2(0));
            EXPECT_EQ(cell->sizeDelta, glm::vec2(0));
        }
    }
}

TEST_F(RatioGroupTest, ARatioOfNoWidthOrANegativePartLeavesTheCellsAsTheyWere) {
    // (-1, 3, 1) adds up to 3, so a check of the sum alone would let it through; the parts have to
    // be checked too.
    for (const glm::vec3 ratio : {glm::vec3(0, 0, 0), glm::vec3(-1, 3, 1)}) {
        RatioGroup* g = MakeGroup();
        g->Ratio = ratio;
        LogCapture log;
        // Called directly and without running a frame, so the one log line can only come from this
        // call.
        g->Stretch();
        EXPECT_EQ(log.Count("ratio group with a bad ratio"), 1) << log.Text();
        EXPECT_EQ(g->LeftRect->sizeDelta, glm::vec2(50));
        EXPECT_EQ(g->RightRect->anchoredPosition, glm::vec2(7));
    }
}

}  // namespace
