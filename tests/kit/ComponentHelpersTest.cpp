// Image, template, tag, list, particle and animation helpers: the edges their callers lean on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "kit/ComponentHelpers.h"
#include "tests/support/EngineFixture.h"

using namespace OrvaneKit;
using engine::GameObject;
using engine::RectTransform;

namespace {

// Runs the kit's helper functions on small objects built for each test and reads the result back
// from the object itself: its rectangle, sprite, children, drawn particle values or pose. The
// cases pair normal use with the edge a caller may run into, such as a null or empty sprite, an
// unregistered template, an empty list or a missing clip. Helpers that fail softly return null or
// false, and log capture shows that the name involved was reported. Taking the first item of an
// empty list is the exception and stops on an assert.
class ComponentHelpersTest : public testsupport::EngineTest {
protected:
    // Creates the object with a RectTransform from the start, since the tests size and pivot the
    // image through it. Without a parent the image stands at the top level.
    engine::Image* MakeImage(RectTransform* parent = nullptr) {
        auto* go = GameObject::CreateWith<RectTransform>("Image", parent ? parent->gameObject() : nullptr);
        return go->AddComponent<engine::Image>();
    }
    // Size and pivot are both in pixels, so a pivot of {32, 0} on a 64 wide sprite is the middle
    // of its bottom edge.
    static std::shared_ptr<engine::Sprite> SpriteOf(glm::vec2 size, glm::vec2 pivot) {
        auto s = std::make_shared<engine::Sprite>();
        s->rect = {0, 0, size.x, size.y};
        s->pivot = pivot;
        return s;
    }
};

TEST_F(ComponentHelpersTest, SetSpriteTakesTheNativeSizeWhateverTheAnchorsAndANullSpriteKeepsIt) {
    auto* parent = GameObject::CreateWith<RectTransform>("Parent");
    auto* prt = static_cast<RectTransform*>(parent->transform());
    // The parent's size differs from the sprite's on both axes, so a stretched image that merely
    // kept following its parent would show 400 x 300 and fail.
    prt->sizeDelta = {400, 300};
    engine::Image* pinned = MakeImage(prt);
    engine::Image* stretched = MakeImage(prt);
    // Its anchors now span the parent, so its size depends on the parent's. SetSprite has to allow
    // for that to end at the same 64 x 128 as the pinned image.
    stretched->rectTransform()->StretchOverParent();
    for (engine::Image* img : {pinned, stretched}) {
        ImageExtension::SetSprite(img, SpriteOf({64, 128}, {32, 0}));
        EXPECT_EQ(img->rectTransform()->Rect().size, glm::vec2(64, 128));
    }
    // Two pixels to the unit halve the native size: 64 / 2 = 32 and 128 / 2 = 64.
    stretched->pixelsPerUnit = 2;
    ImageExtension::SetSprite(stretched, SpriteOf({64, 128}, {32, 0}));
    EXPECT_EQ(stretched->rectTransform()->Rect().size, glm::vec2(32, 64));

    ImageExtension::SetSprite(pinned, nullptr);
    EXPECT_EQ(pinned->sprite, nullptr);
    // The size stays at that of the last sprite and does not collapse to zero.
    EXPECT_EQ(pinned->rectTransform()->Rect().size, glm::vec2(64, 128));
}

TEST_F(ComponentHelpersTest, CustomPivotComesFromTheSpriteAndAnEmptySpriteLeavesIt) {
    engine::Image* img = MakeImage();
    // A position other than zero, so that a pivot change which also moved the image would be
    // noticed.
    img->rectTransform()->anchoredPosition = {5, 7};
    img->sprite = SpriteOf({64, 128}, {16, 32});
    ImageExtension::SetCustomPivot(img);
    // The pixel pivot is divided by the sprite's size: 16 / 64 and 32 / 128 both give 0.25.
    EXPECT_EQ(img->rectTransform()->pivot, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(img->rectTransform()->anchoredPosition, glm::vec2(5, 7));
    img->sprite = SpriteOf({0, 0}, {0, 0});  // no division by zero
    ImageExtension::SetCustomPivot(img);
    EXPECT_EQ(img->rectTransform()->pivot, glm::vec2(0.25f, 0.25f));
}

// An empty component that can be looked for by type: one template below carries it and the other
// does not.
struct Marker : engine::Component {};

TEST_F(ComponentHelpersTest, LoadAndCreateGivesTheComponentOrNothingAndLeavesNoStrayInstance) {
    engine::Templates::Register("Test/WithMarker", [](GameObject* parent) {
        GameObject* go = GameObject::Create("WithMarker", parent);
        go->AddComponent<Marker>();
        return go;
    });
    engine::Templates::Register("Test/Bare",
                                [](GameObject* parent) { return GameObject::Create("Bare", parent); });
    GameObject* parent = GameObject::Create("Parent");
    Marker* m = TemplateUtil::LoadAndCreate<Marker>("Test/WithMarker", parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->Parent(), parent);
    // Asking for the GameObject itself needs no component, so the bare template succeeds here. No
    // parent is given, which keeps this instance out of the child count below.
    EXPECT_NE(TemplateUtil::LoadAndCreate<GameObject>("Test/Bare"), nullptr);

    engine::LogCapture log;
    EXPECT_EQ(TemplateUtil::LoadAndCreate<Marker>("Test/Missing"), nullptr);
    // The template exists, so an instance is built under the parent before the Marker is found
    // missing. The helper must then remove that instance as well as return null.
    EXPECT_EQ(TemplateUtil::LoadAndCreate<Marker>("Test/Bare", parent), nullptr);
    EXPECT_TRUE(log.Contains("Test/Bare"));
    // Destruction completes as the frame passes; the single child counted afterwards is the one
    // from the first call.
    Frames(1);
    EXPECT_EQ(parent->transform()->ChildCount(), 1);  // the bare instance went again
}

TEST_F(ComponentHelpersTest, CompareTagsMatchesAnyOfTheListAndNoneOfAnEmptyOne) {
    GameObject* go = GameObject::Create("Tagged");
    // An object that was never given a tag carries "Untagged", so it can be matched by that name.
    EXPECT_TRUE(CompareTags(go, {"Player", "Untagged"}));
    go->SetTag("Bottle");
    EXPECT_TRUE(CompareTags(go, {"Player", "Bottle"}));
    EXPECT_FALSE(CompareTags(go, {"bottle", "Player"}));  // tags are exact
    EXPECT_FALSE(CompareTags(go, {}));
    auto* c = go->AddComponent<Marker>();
    // Given a component, the helper compares the tag of the object it sits on.
    EXPECT_TRUE(CompareTags(c, {"Bottle"}));
}

TEST_F(ComponentHelpersTest, ListHelpersWalkInOrderAndAnAbsentActionDoesNothing) {
    const std::vector<int> items{4, 5, 6};
    EXPECT_EQ(ArrayExtension::First(items), 4);
    EXPECT_EQ(ArrayExtension::Last(items), 6);
    std::vector<std::pair<int, int>> seen;
    ArrayExtension::ForEachWithIndex(
        items, std::function<void(const int&, int)>([&](const int& v, int i) { seen.emplace_back(v, i); }));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{4, 0}, {5, 1}, {6, 2}}));
    // Calling an empty std::function throws, so the helper has to test for one before it walks the
    // list.
    ArrayExtension::ForEachWithIndex(items, std::function<void(const int&, int)>{});
    std::set<int> drawn;
    // With three equally likely values, the chance that 200 draws miss one of them is far too
    // small to matter, so the test is steady although it is random.
    for (int i = 0; i < 200; ++i) drawn.insert(ArrayExtension::RandomValue(items));
    EXPECT_EQ(drawn, (std::set<int>{4, 5, 6}));
}

TEST_F(ComponentHelpersTest, EmptyListForFirstIsAProgrammersMistake) {
    if (!engine::AssertsOn) GTEST_SKIP() << "asserts compiled out";
    // The death test runs the statement in a child process, so the assert ends that process and
    // not the test run. The text is matched against what the child printed.
    EXPECT_DEATH(ArrayExtension::First(std::vector<int>{}), "First of an empty list");
}

TEST_F(ComponentHelpersTest, StartColourKeepsARandomBetweenModeAndLifetimeBecomesConstant) {
    auto* ps = GameObject::Create("Ps")->AddComponent<engine::ParticleSystem>();
    ps->main.startColor = engine::MinMaxColor::Between(engine::Color::White(), engine::Color(0, 0, 0, 1));
    ps->main.startLifetime = engine::MinMaxFloat::Between(1, 3);
    ParticleSystemExtension::SetStartColor(ps, engine::Color(1, 0, 0, 1));
    ParticleSystemExtension::SetStartLifeTime(ps, 2.5f);
    EXPECT_TRUE(ps->main.startColor.random);
    // The colour is still drawn between two ends, so both must have been set to red. An end left
    // white or black would tint the draw.
    EXPECT_EQ(ps->main.startColor.Draw(), engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(ps->main.startLifetime.random);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.Draw(), 2.5f);
}

TEST_F(ComponentHelpersTest, AnimationResetShowsThatFrameStillAndPlayStartsThere) {
    auto* go = GameObject::Create("Anim");
    auto clip = std::make_shared<engine::AnimationClip>("Slide");
    // The curve runs from 0 to 100 over one second, so a position reads as a time: x = 50 means
    // 0.5 s. The turn about y goes from 0 to 90 alongside it and reads 45 at the same moment.
    AnimUtil::AddLocalPositionCurve(*clip, "", 0, engine::Curve::Linear(0, 0, 1, 100));
    AnimUtil::AddLocalEulerCurve(*clip, "", 1, engine::Curve::Linear(0, 0, 1, 90));
    auto* anim = go->AddComponent<engine::Animation>();
    anim->AddClip(clip);

    // The pose is checked before any frame has run, so Reset must apply it at once and not leave
    // it to the next animation update.
    EXPECT_TRUE(AnimationExtension::Reset(anim, "Slide", 0.5f));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(go->transform()->LocalPosition().x, 50, 1e-3f);
    EXPECT_NEAR(go->transform()->LocalEulerAngles().y, 45, 1e-2f);
    Frames(10);
    EXPECT_NEAR(go->transform()->LocalPosition().x, 50, 1e-3f);  // still

    // Play also poses the object immediately: 0.75 s on the curve is x = 75, before playback has
    // advanced.
    EXPECT_TRUE(AnimationExtension::Play(anim, "Slide", 0.75f));
    EXPECT_TRUE(anim->IsPlaying("Slide"));
    EXPECT_NEAR(go->transform()->LocalPosition().x, 75, 1e-3f);
    engine::LogCapture log;
    // An unknown clip name is reported through the return value and the log, so a caller that
    // ignores the result still leaves a trace.
    EXPECT_FALSE(AnimationExtension::Play(anim, "Missing", 0));
    EXPECT_TRUE(log.Contains("Missing"));
}

}  // namespace
