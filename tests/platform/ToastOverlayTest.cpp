// Toasts on screen: shown for their time on the real clock, replaced by a newer one, never in the way
// of a tap.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/ToastOverlay.h"
#include "tests/support/EngineFixture.h"

namespace {

class ToastOverlayTest : public testsupport::EngineTest {};

TEST_F(ToastOverlayTest, ShowsForItsTimeAndANewOneReplacesIt) {
    ToastOverlay::Show("There is no more steps to reverse!", 1.f);
    ToastOverlay* toast = ToastOverlay::Current();
    ASSERT_NE(toast, nullptr);
    Frames(30);
    EXPECT_TRUE(toast->Visible());
    ToastOverlay::Show("Please select a bottle with different color", 1.f);
    EXPECT_EQ(ToastOverlay::Current(), toast) << "one overlay, reused";
    EXPECT_EQ(toast->Message(), "Please select a bottle with different color");
    Frames(50);
    EXPECT_TRUE(toast->Visible()) << "the newer toast counts its own second";
    Frames(11);
    EXPECT_FALSE(toast->Visible());
}

TEST_F(ToastOverlayTest, ATapThroughAToastReachesTheInterfaceBelow) {
    // A button-like image on a lower canvas, right where the toast appears.
    auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Menu");
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder = 10;
    canvasGo->AddComponent<engine::GraphicRaycaster>();
    auto* below = engine::GameObject::CreateWith<engine::RectTransform>("Below", canvasGo);
    auto* rt = static_cast<engine::RectTransform*>(below->transform());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
    rt->anchoredPosition = {0, 260};
    rt->sizeDelta = {200, 100};
    below->AddComponent<engine::Image>();
    ToastOverlay::Show("hello", 5.f);
    Frames(2);
    EXPECT_EQ(engine::PointerEvents::RaycastScreen({360, 260}).object, below);
}

}  // namespace
