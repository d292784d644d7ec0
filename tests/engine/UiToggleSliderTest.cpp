// Toggles and sliders through the real input path: a tap flips a toggle, a press and drag moves a
// slider's value, fill and handle.
#include <gtest/gtest.h>

#include <limits>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Builds a fresh canvas with a raycaster for each test, puts widgets at known positions on it,
// then queues pointer input and runs frames so that the widgets receive it. Queued input has no
// effect until a frame runs, so each check follows a call to Frames. Each test also records what
// the value listener hears, which catches a missing or repeated notification that the final state
// alone would hide.
class UiToggleSliderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = GameObject::CreateWith<RectTransform>("canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
    }
    // Both anchors sit on the parent's zero corner, so centre is an offset from that corner and
    // size is the full size, whatever the parent measures.
    RectTransform* Rect(GameObject* parent, const char* name, glm::vec2 centre, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return rt;
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiToggleSliderTest, TapFlipsTheToggleAndItsCheckMark) {
    GameObject* go = Rect(canvas, "toggle", {100, 100}, {60, 60})->gameObject();
    go->AddComponent<Image>();
    GameObject* checkGo = Rect(go, "check", {30, 30}, {40, 40})->gameObject();
    auto* check = checkGo->AddComponent<Image>();
    // The check mark covers the toggle's centre, where the taps land; out of hit testing, it
    // leaves them to the toggle's own image.
    check->raycastTarget = false;
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->AddValueListener([&](bool on) { seen.push_back(on); });

    Input::QueueTap({100, 100});
    Frames(3);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->Enabled());
    Input::QueueTap({100, 100});
    Frames(3);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    toggle->SetIsOn(false, false);  // restoring a stored setting tells nobody
    EXPECT_EQ(seen.size(), 2u);
    // The toggle is already off, so a tap that got through would show as on.
    toggle->interactable = false;
    Input::QueueTap({100, 100});
    Frames(3);
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(UiToggleSliderTest, PressAndDragSetTheSlider) {
    RectTransform* bar = Rect(canvas, "slider", {360, 300}, {400, 40});  // 160..560
    bar->gameObject()->AddComponent<Image>();
    RectTransform* fill = Rect(bar->gameObject(), "fill", {0, 0}, {0, 0});
    // With no size of its own, the fill takes its width from the anchors alone: anchorMax.x at
    // 0.25 covers 100 of the bar's 400 units.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0, 1};
    RectTransform* handle = Rect(bar->gameObject(), "handle", {0, 0}, {20, 40});
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->fill = fill->gameObject();
    slider->handle = handle->gameObject();
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->AddValueListener([&](float v) { seen.push_back(v); });
    Frames(1);

    // (260 - 160) / 400 = 0.25 of the range 0 to 10, hence 2.5.
    Input::QueuePointerPress({260, 300});  // a quarter along
    Frames(1);
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-3f);
    EXPECT_NEAR(fill->anchorMax.x, 0.25f, 1e-4f);
    EXPECT_NEAR(handle->anchorMin.x, 0.25f, 1e-4f);

    Input::QueuePointerMove({700, 300});  // dragged past the end: held at the maximum
    Frames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 10.f);
    Input::QueuePointerRelease({700, 300});
    // The bar's left end: a drag still held would bring the value to 0 and add a third entry to
    // seen.
    Input::QueuePointerMove({160, 300});
    Frames(3);
    EXPECT_FLOAT_EQ(slider->Value(), 10.f) << "released: the pointer no longer moves it";
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10.f}));

    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3.f);
    // NaN compares false with both limits, so a clamp made of comparisons alone could let it
    // through.
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->Value(), 0.f) << "a bad value falls back to the minimum";
}

}  // namespace
