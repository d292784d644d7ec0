// Conversions between reference-screen points and interface rectangles, centring a list item, and the
// stencil switch the settlement screen flips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "render/ClearDepthOrStencil.h"
#include "tests/support/ViewFixture.h"

namespace {

using engine::RectTransform;

// Builds small rectangles under the manager's canvases and checks coordinate conversion, list
// centring and the stencil switch against numbers worked out by hand. MakeRect creates a child
// object with a given position and size and leaves anchors and pivot at their defaults, so
// positions count from the parent's centre unless a test changes them. On the 720 by 1280
// reference screen that centre is (360, 640). The stencil tests go first through the manager,
// which switches cameras and image together, and then through the component alone.
RectTransform* MakeRect(const char* name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size) {
    auto* go = engine::GameObject::CreateWith<RectTransform>(name, parent->gameObject());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

class ViewCoordinatesTest : public testsupport::ViewTest {};

TEST_F(ViewCoordinatesTest, UiSizeIsTheReferenceScreen) {
    EXPECT_FLOAT_EQ(manager->UIWidth(), 720);
    EXPECT_FLOAT_EQ(manager->UIHeight(), 1280);
    EXPECT_FLOAT_EQ(manager->UIWidthHalf(), 360);
    EXPECT_FLOAT_EQ(manager->UIHeightHalf(), 640);
    EXPECT_EQ(manager->Rect()->gameObject()->Name(), "UIRoot");
    ASSERT_NE(manager->UICamera, nullptr);
}

TEST_F(ViewCoordinatesTest, ScreenPointsMapIntoTargetsAndBack) {
    engine::Canvas* canvas = manager->GetRootCanvas(150);
    // Centre-anchored under a canvas stretched over the screen: its pivot sits at (460, 840).
    RectTransform* target = MakeRect("Target", canvas->transform(), {100, 200}, {80, 40});
    EXPECT_EQ(manager->GetRectAnchoredPos(glm::vec2(460, 840), target), glm::vec2(0, 0));
    // The point lies 10 right of and 10 below the pivot at (460, 840), and with a scale of 1 the
    // local offset is the same.
    EXPECT_EQ(manager->GetRectAnchoredPos(glm::vec2(470, 830), target), glm::vec2(10, -10));
    EXPECT_EQ(manager->GetScreenPos(target), glm::vec2(460, 840));

    target->SetLocalScale({2, 2, 1});
    // The target's own scale divides the offset: (10, -10) on the screen is (5, -5) in a rectangle
    // scaled by 2.
    EXPECT_EQ(manager->GetRectAnchoredPos(glm::vec2(470, 830), target), glm::vec2(5, -5));

    // A flight from an element under one canvas to the space of one under another.
    RectTransform* other =
        MakeRect("Other", manager->GetRootCanvas(210)->transform(), {-300, -600}, {10, 10});
    // The other pivot is at (360 - 300, 640 - 600) = (60, 40), and (460, 840) less that is (400,
    // 800). Both canvases cover the whole screen, so their different depths do not matter.
    EXPECT_EQ(manager->GetRectAnchoredPos(target, other), glm::vec2(400, 800));

    EXPECT_EQ(manager->ScreenToUIPos({0, 0}), glm::vec2(0, 0));
    EXPECT_EQ(manager->ScreenToUIPos({720, 1280}), glm::vec2(720, 1280));
}

TEST_F(ViewCoordinatesTest, ScreenToWorldMatchesWhereInterfaceObjectsAre) {
    RectTransform* target =
        MakeRect("Target", manager->GetRootCanvas(150)->transform(), {100, 200}, {80, 40});
    Frames(1);  // the root canvas writes laid-out positions
    const glm::vec3 world = manager->ScreenToWorldPoint({460, 840});
    EXPECT_NEAR(world.x, target->Position().x, 1e-3f);
    EXPECT_NEAR(world.y, target->Position().y, 1e-3f);
    EXPECT_NEAR(world.z, target->Position().z, 1e-3f);

    // A point that projects nowhere (a corrupt pointer reading) gives zero, not NaN.
    EXPECT_EQ(manager->ScreenToWorldPoint({std::nanf(""), 840}), glm::vec3(0));
}

TEST_F(ViewCoordinatesTest, CentringAnItemClampsToTheListEnds) {
    RectTransform* viewport = MakeRect("List", manager->GetRootCanvas(150)->transform(), {0, 0}, {400, 500});
    auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    RectTransform* content = MakeRect("Content", viewport, {0, 0}, {400, 2000});
    // Anchored and pivoted at its top edge, the content sits at y = 0 when the list shows its
    // start, and a larger y scrolls further down.
    content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
    scroll->content = content->gameObject();
    RectTransform* item = MakeRect("Item", content, {0, 0}, {400, 100});
    struct Case {
        float itemY, expectedY;
    };
    // -(y - h/2) - V/2 = -y + 50 - 250, clamped to 0 .. C - V = 1500.
    for (const Case& c : std::vector<Case>{{-1000, 800}, {-50, 0}, {-1950, 1500}, {-200, 0}}) {
        SCOPED_TRACE(c.itemY);
        item->anchoredPosition = {0, c.itemY};
        // The starting point is neither the expected x of another case nor any expected y, so a
        // call that moved nothing would fail. The x of 7 must survive, as only the vertical
        // position is changed.
        content->anchoredPosition = {7, 321};
        UIManager::TryMakeItemCenter(scroll, item);
        EXPECT_FLOAT_EQ(content->anchoredPosition.x, 7);
        // Worked through: -1000 gives 1000 + 50 - 250 = 800; -50 gives -150, raised to 0; -1950
        // gives 1750, lowered to 1500; -200 gives exactly 0.
        EXPECT_FLOAT_EQ(content->anchoredPosition.y, c.expectedY);
    }
    // Content that fits the viewport is left alone.
    content->sizeDelta = {400, 500};
    content->anchoredPosition = {7, 321};
    UIManager::TryMakeItemCenter(scroll, item);
    EXPECT_EQ(content->anchoredPosition, glm::vec2(7, 321));
    UIManager::TryMakeItemCenter(nullptr, item);  // logged, no crash
}

TEST_F(ViewCoordinatesTest, StencilSwitchDrivesCamerasClearImageAndPassOp) {
    auto* camGo = engine::GameObject::Create("GameCamera");
    auto* game = camGo->AddComponent<engine::Camera>();
    game->isMain = true;
    // The search has to include inactive objects, because the clearing image is switched off until
    // the first call asks for it.
    auto* cd = manager->gameObject()->GetComponentInChildren<ClearDepthOrStencil>(true);
    ASSERT_NE(cd, nullptr);
    EXPECT_FALSE(cd->gameObject()->ActiveSelf());

    // False turns clearing off on both cameras and shows the image in its place; true, further
    // down, restores depth clearing and hides the image. The three must change together.
    manager->ClearStencil(false);
    EXPECT_EQ(game->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_EQ(manager->UICamera->clearFlags, engine::CameraClearFlags::Nothing);
    EXPECT_TRUE(cd->gameObject()->ActiveSelf());
    ASSERT_NE(cd->Mat(), nullptr);
    EXPECT_EQ(cd->Mat()->GetInt(engine::Shader::PropertyToID("_PassOp")), 0);

    manager->ClearStencil(true);
    EXPECT_EQ(game->clearFlags, engine::CameraClearFlags::DepthOnly);
    EXPECT_EQ(manager->UICamera->clearFlags, engine::CameraClearFlags::DepthOnly);
    EXPECT_FALSE(cd->gameObject()->ActiveSelf());
}

TEST_F(ViewCoordinatesTest, ClearImageWorksOnItsOwnMaterialCopy) {
    auto* go =
        engine::GameObject::CreateWith<RectTransform>("Mask", manager->GetRootCanvas(150)->gameObject());
    auto* image = go->AddComponent<engine::Image>();
    auto* other = engine::GameObject::CreateWith<RectTransform>("Other", go)->AddComponent<engine::Image>();
    auto* cd = go->AddComponent<ClearDepthOrStencil>();
    cd->ClearStencil(true);
    EXPECT_EQ(cd->Mat()->GetInt(engine::Shader::PropertyToID("_PassOp")), ClearDepthOrStencil::PassReplace);
    cd->ClearStencil(false);
    EXPECT_EQ(cd->Mat()->GetInt(engine::Shader::PropertyToID("_PassOp")), ClearDepthOrStencil::PassKeep);
    EXPECT_EQ(image->material.get(), cd->Mat());
    EXPECT_NE(cd->Mat(), engine::Graphic::DefaultMaterial().get());
    // The default material is shared by images that have none of their own. Writing the pass
    // operation into it would alter them too, so the check is that the property does not appear
    // there and that the child image still renders with the default.
    EXPECT_FALSE(engine::Graphic::DefaultMaterial()->HasProperty(engine::Shader::PropertyToID("_PassOp")));
    EXPECT_EQ(other->MaterialForRendering(), engine::Graphic::DefaultMaterial());

    engine::LogCapture log;
    auto* lone = engine::GameObject::Create("NoImage")->AddComponent<ClearDepthOrStencil>();
    lone->ClearStencil(true);
    // Without an image there is nothing to give a material to, so none is made; the call logs and
    // returns.
    EXPECT_EQ(lone->Mat(), nullptr);
    EXPECT_GE(log.Count("no image"), 1);
}

}  // namespace
