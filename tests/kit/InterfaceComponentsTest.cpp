// The kit's small interface and animation components: greying a disabled button, an invisible hit
// area, animation events as actions, a clip replayed on every enable, sorting set at its moment, and a
// sprite's authored pivot.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "kit/AnimAutoPlay.h"
#include "kit/AnimButton.h"
#include "kit/AnimTrigger.h"
#include "kit/EmptyGraphics.h"
#include "kit/RendererSortingOrder.h"
#include "kit/SetCustomPivot.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;

namespace {

// Runs small UI and animation components inside a simulated engine and checks the state they leave
// on the objects beside them. Tests that need UI hang an element under a canvas with a raycaster
// and let frames pass; the others attach a component to a plain object and set it off by message,
// activation or a frame. Setup order matters: where a component acts as soon as it wakes, its
// object is switched off first, so that the fields can be filled in before it runs.
class InterfaceComponentsTest : public testsupport::EngineTest {
protected:
    GameObject* Ui(const char* name, GameObject* parent, glm::vec2 centre = {360, 640}) {
        GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, parent);
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        // Both anchors share one point, so the element does not stretch with its parent, and a
        // test can raycast at the default centre.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = {200, 100};
        return go;
    }
    GameObject* CanvasRoot() {
        GameObject* c = GameObject::CreateWith<engine::RectTransform>("Canvas");
        c->AddComponent<engine::Canvas>();
        c->AddComponent<engine::GraphicRaycaster>();
        return c;
    }
};

TEST_F(InterfaceComponentsTest, AnimButtonGreysItsGraphicWhenDisabledAndBack) {
    GameObject* b = Ui("Button", CanvasRoot());
    auto* image = b->AddComponent<engine::Image>();
    auto* button = b->AddComponent<OrvaneKit::AnimButton>();
    Frames(2);
    button->interactable = false;
    // Alpha must end up strictly between the two colours: a jump at once would fail the second
    // check below, no movement the first.
    Frames(3);  // 0.05 s: half way
    const engine::Color mid = image->color;
    EXPECT_LT(mid.a, 1.f);
    EXPECT_GT(mid.a, button->colors.disabledColor.a);
    // Seven frames in all, about 0.117 s, which is past the 0.1 s that half way at 0.05 s implies.
    Frames(4);
    EXPECT_EQ(image->color, button->colors.disabledColor) << "alpha included";
    button->interactable = true;
    Frames(8);
    EXPECT_EQ(image->color, button->colors.normalColor);
}

TEST_F(InterfaceComponentsTest, EmptyGraphicsDrawsNothingButTakesTaps) {
    GameObject* area = Ui("HitArea", CanvasRoot());
    auto* empty = area->AddComponent<OrvaneKit::EmptyGraphics>();
    Frames(1);
    engine::UiMesh mesh;
    empty->BuildMesh(mesh, 1.f);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(engine::PointerEvents::RaycastScreen({360, 640}).object, area);
}

TEST_F(InterfaceComponentsTest, AnimTriggerRunsTheActionOfEachEvent) {
    auto* go = GameObject::Create("Fx");
    auto* trigger = go->AddComponent<OrvaneKit::AnimTrigger>();
    std::vector<std::string> ran;
    trigger->AnimEndEvent = [&] { ran.push_back("end"); };
    trigger->AnimPoint3Event = [&] { ran.push_back("3"); };
    // The method is named by a string, so the compiler would not notice a renamed handler; this
    // test does.
    go->SendMessage("OnReachPoint3");
    go->SendMessage("OnAnimStart");  // no action set: harmless
    go->SendMessage("OnAnimEnd");
    EXPECT_EQ(ran, (std::vector<std::string>{"3", "end"}));
}

TEST_F(InterfaceComponentsTest, AnimAutoPlayStartsItsClipAtTheSetPointOnEveryEnable) {
    auto* go = GameObject::Create("Pulse");
    auto* anim = go->AddComponent<engine::Animation>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetLength(2.f);
    clip->SetCurve("", "localScale.x", engine::Curve::Linear(0, 1, 2, 3));
    anim->AddClip(clip, "Pulse");
    // Inactive while the component is added, so its enable step waits until AnimName and StartTime
    // are set.
    go->SetActive(false);
    auto* autoPlay = go->AddComponent<OrvaneKit::AnimAutoPlay>();
    autoPlay->AnimName = "Pulse";
    autoPlay->StartTime = 0.5f;
    go->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    // The set point is a fraction of the clip, not seconds: 0.5 of this 2 s clip is 1 s in, while
    // 0.5 s would read back as 0.25.
    EXPECT_NEAR(anim->NormalizedTime("Pulse"), 0.5f, 1e-4f);
    // Six frames move the clip on by 0.1 s, or 0.05 of its length, so a clip that merely resumed
    // would miss the tolerance.
    Frames(6);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_NEAR(anim->NormalizedTime("Pulse"), 0.5f, 1e-4f) << "every enable starts from the set point";
}

TEST_F(InterfaceComponentsTest, RendererSortingOrderAppliesAtCreationOrAtStart) {
    auto* early = GameObject::Create("Early");
    auto* r1 = early->AddComponent<engine::MeshRenderer>();
    early->SetActive(false);
    auto* s1 = early->AddComponent<OrvaneKit::RendererSortingOrder>();
    s1->runTime = OrvaneKit::RendererSortingOrder::RunTime::Awake;
    s1->SortingOrder = 7;
    early->SetActive(true);  // wakes now
    EXPECT_EQ(r1->sortingOrder, 7);

    auto* late = GameObject::Create("Late");
    auto* r2 = late->AddComponent<engine::MeshRenderer>();
    // runTime keeps its default here, and the order is applied at the first frame, not when the
    // component is added.
    auto* s2 = late->AddComponent<OrvaneKit::RendererSortingOrder>();
    s2->SortingOrder = 9;
    EXPECT_EQ(r2->sortingOrder, 0) << "waits for its start";
    Frames(1);
    EXPECT_EQ(r2->sortingOrder, 9);

    GameObject::Create("Bare")->AddComponent<OrvaneKit::RendererSortingOrder>();
    Frames(1);  // no renderer: left alone, no crash
}

TEST_F(InterfaceComponentsTest, SetCustomPivotTakesTheSpritesPivot) {
    GameObject* go = Ui("Icon", CanvasRoot());
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = std::make_shared<engine::Sprite>();
    image->sprite->rect = {0, 0, 40, 60};
    // The sprite's pivot is in the units of its rect and the transform's is a fraction: 10 / 40 =
    // 0.25 and 30 / 60 = 0.5.
    image->sprite->pivot = {10, 30};
    go->AddComponent<OrvaneKit::SetCustomPivot>();
    Frames(1);
    EXPECT_EQ(static_cast<engine::RectTransform*>(go->transform())->pivot, glm::vec2(0.25f, 0.5f));
}

}  // namespace
