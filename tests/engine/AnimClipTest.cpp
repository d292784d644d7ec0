// Legacy clips and their player stepped frame by frame: curves reaching the properties they bind,
// wrap modes, events once per pass, clocks and speeds, and bad names that must not break a play.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/ui/Image.h"
#include "tests/support/EngineFixture.h"

using engine::Animation;
using engine::AnimationClip;
using engine::ClipWrap;
using engine::Curve;

namespace {

// An exact binary step, so that frames land exactly on key and event times.
constexpr float Step = 0.125f;

// Writes down every message its object receives, with the argument.
class Recorder : public engine::Component {
public:
    // One entry a message, in order of arrival: "method", or "method:argument" when the argument
    // is not empty.
    std::vector<std::string> got;
    // Lets a test act from inside the delivery, for example stop the player while it is still
    // sending events.
    std::function<void(std::string_view)> onMessage;

protected:
    void OnMessage(std::string_view method, std::string_view argument) override {
        got.push_back(argument.empty() ? std::string(method)
                                       : std::string(method) + ":" + std::string(argument));
        // Runs after the entry is written, so a hook that stops or replays still leaves its own
        // message in the list. Calling an empty std::function would throw, hence the check.
        if (onMessage) onMessage(method);
    }
};

int CountOf(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The animation and the recorder sit on the same object because clip events arrive as messages
// there. Tests that loop over cases reuse both, so they stop the player and set again whatever the
// case before changed.
class AnimClipTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, before objects are created.
        EngineTest::SetUp();
        root = engine::GameObject::Create("root");
        anim = root->AddComponent<Animation>();
        recorder = root->AddComponent<Recorder>();
    }
    // Eight frames make one second at time scale 1.
    void Frame(int n = 1) { engine::FixedStep(Step).Frames(n); }

    // One second from 0 to 8 on the root's local x, with events at its start, middle and end.
    std::shared_ptr<AnimationClip> Slide(ClipWrap wrap) {
        auto clip = std::make_shared<AnimationClip>("Slide");
        clip->wrapMode = wrap;
        // x is 8 times the clip's time, so at normal speed it grows by exactly 1 a frame, and X()
        // reads as the number of frames played.
        clip->SetCurve("", "localPosition.x", Curve::Linear(0, 0, 1, 8));
        clip->AddEvent(0, "OnAnimStart");
        clip->AddEvent(0.5f, "OnReachPoint1");
        clip->AddEvent(1, "OnAnimEnd");
        return clip;
    }
    float X() const { return root->transform()->LocalPosition().x; }

    engine::GameObject* root = nullptr;
    Animation* anim = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(AnimClipTest, CurvesDriveEveryBuiltInPropertyOnObjectsFoundByPath) {
    // Paths are relative to the object that carries the player: the empty path is root itself, and
    // Icon, being a child of Panel, is "Panel/Icon".
    auto* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel", root);
    auto* icon = engine::GameObject::CreateWith<engine::RectTransform>("Icon", panel);
    auto* image = icon->AddComponent<engine::Image>();
    // The cast holds because CreateWith gave this object a RectTransform as its transform.
    auto* rect = static_cast<engine::RectTransform*>(icon->transform());

    struct Case {
        const char* path;
        const char* property;
        // Reads the property back from the object itself, so a case passes only when the curve
        // reached its target.
        std::function<float()> read;
    };
    const Case cases[] = {
        {"", "localPosition.y", [&] { return root->transform()->LocalPosition().y; }},
        {"Panel", "localScale.x", [&] { return panel->transform()->LocalScale().x; }},
        {"Panel", "localEulerAngles.z", [&] { return panel->transform()->LocalEulerAngles().z; }},
        {"Panel/Icon", "anchoredPosition.x", [&] { return rect->anchoredPosition.x; }},
        {"Panel/Icon", "color.a", [&] { return image->color.a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.property);
        auto clip = std::make_shared<AnimationClip>("Clip");
        // 40 -> 80 over one second: half way is 60 (degrees stay below 180, so Euler reads back as set).
        clip->SetCurve(c.path, c.property, Curve::Linear(0, 40, 1, 80));
        // Each case adds a new clip under the same name, so the new one has to take the old one's
        // place; otherwise the second case would still move root's y.
        anim->AddClip(clip);
        ASSERT_TRUE(anim->Play("Clip"));
        EXPECT_NEAR(c.read(), 40, 1e-3) << "the first pose is applied by Play itself";
        Frame(4);
        EXPECT_NEAR(c.read(), 60, 1e-3);
        Frame(4);
        // Eight frames land exactly on the clip's end, where the last key's 80 must show and not
        // the first key's 40.
        EXPECT_NEAR(c.read(), 80, 1e-3);
        anim->Stop();
    }
}

TEST_F(AnimClipTest, RegisteredSetterIsReachedByItsPropertyName) {
    // Starts at a value the curve never gives, so an unreached setter cannot pass by chance.
    float amount = -1;
    engine::AnimationBindings::Register("Test.amount", [&](engine::GameObject&, float v) { amount = v; });
    auto clip = std::make_shared<AnimationClip>("Fill");
    clip->SetCurve("", "Test.amount", Curve::Linear(0, 0, 1, 1));
    anim->AddClip(clip);
    anim->Play("Fill");
    // Two frames are 0.25 s, and the curve from 0 to 1 over one second gives the same number.
    Frame(2);
    EXPECT_FLOAT_EQ(amount, 0.25f);
}

TEST_F(AnimClipTest, WrapModesDecideWhatHappensPastTheEnd) {
    struct Case {
        ClipWrap wrap;
        float xAfter10;  // 1.25 s in
        bool playingAfter10;
        // Counts whole passes too: a loop 1.25 s into a one-second clip reports 1.25, although its
        // pose is the one at 0.25, where x is 8 * 0.25 = 2.
        float normalizedAfter10;
    };
    const Case cases[] = {
        {ClipWrap::Once, 8, false, 0},  // ends on its last pose and rewinds
        {ClipWrap::Loop, 2, true, 1.25f},
        {ClipWrap::ClampForever, 8, true, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        anim->AddClip(Slide(c.wrap));
        anim->Play("Slide");
        Frame(10);
        EXPECT_FLOAT_EQ(X(), c.xAfter10);
        EXPECT_EQ(anim->IsPlaying("Slide"), c.playingAfter10);
        // For Once the clock is back at 0 while x still holds 8: the rewind at the end resets the
        // time without applying the first pose.
        EXPECT_FLOAT_EQ(anim->NormalizedTime("Slide"), c.normalizedAfter10);
        // Loop and ClampForever would otherwise still be playing when the next case swaps the
        // clip.
        anim->Stop();
    }
}

TEST_F(AnimClipTest, EventsFireOncePerPassIncludingAtTheStartAndTheEnd) {
    struct Case {
        const char* name;
        ClipWrap wrap;
        // Seconds a frame; larger than the gap between events in some cases, so that one frame has
        // to deliver several.
        float step;
        int frames;
        std::vector<std::string> expected;
    };
    const std::string S = "OnAnimStart", M = "OnReachPoint1", E = "OnAnimEnd";
    // With 0.75 s steps the loop's frames end at 0.75, 1.5 and 2.25 s. They deliver S M, then E S
    // M, then E S, which makes the seven entries of the last row.
    const Case cases[] = {
        {"once, small steps", ClipWrap::Once, Step, 20, {S, M, E}},
        {"once, one huge step", ClipWrap::Once, 5, 2, {S, M, E}},
        {"clamp forever", ClipWrap::ClampForever, Step, 20, {S, M, E}},
        // At every seam the pass that ends reports its end before the next one starts.
        {"loop, small steps", ClipWrap::Loop, Step, 20, {S, M, E, S, M, E, S, M}},
        {"loop, steps longer than half a pass", ClipWrap::Loop, 0.75f, 3, {S, M, E, S, M, E, S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->got.clear();
        anim->AddClip(Slide(c.wrap));
        anim->Play("Slide");
        engine::FixedStep(c.step).Frames(c.frames);
        // Comparing the whole list catches a repeated or misplaced event as well as a lost one.
        EXPECT_EQ(recorder->got, c.expected);
        anim->Stop();
    }
}

TEST_F(AnimClipTest, EventsWithArgumentsKeepTheirOrderAtTheSameTime) {
    auto clip = std::make_shared<AnimationClip>("Two");
    clip->AddEvent(0.25f, "B", "second");
    clip->AddEvent(0.25f, "B", "third");
    // Added last but due first: events go out by time, and the two at 0.25 s keep the order in
    // which they were added.
    clip->AddEvent(0.125f, "A", "first");
    anim->AddClip(clip);
    anim->Play("Two");
    Frame(4);
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"A:first", "B:second", "B:third"}));
}

TEST_F(AnimClipTest, AnEventThatStopsOrReplaysTakesEffectAtOnce) {
    // Stopping from the middle event: the end event in the same long frame must not follow.
    anim->AddClip(Slide(ClipWrap::Once));
    // The player is stopped while it is working through one frame's events, so it has to notice
    // the stop before it sends the next one.
    recorder->onMessage = [&](std::string_view m) {
        if (m == "OnReachPoint1") anim->Stop();
    };
    anim->Play("Slide");
    // One step of 2 s passes all three event times at once.
    engine::FixedStep(2).Frames(1);
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"OnAnimStart", "OnReachPoint1"}));
    EXPECT_FALSE(anim->IsPlaying());

    // Replaying from the end event restarts a clip that plays once, from its start.
    recorder->got.clear();
    int replays = 0;
    // Replaces the stopping hook. The counter lets only the first end event replay; the second end
    // would otherwise start the clip yet again.
    recorder->onMessage = [&](std::string_view m) {
        if (m == "OnAnimEnd" && replays++ == 0) anim->Play("Slide");
    };
    anim->Play("Slide");
    // The eighth frame reaches the end and sends OnAnimEnd, whose hook calls Play. The ending of
    // the old pass must not then stop or rewind the new one, so the clip is playing and x is back
    // at 0.
    Frame(8);
    EXPECT_TRUE(anim->IsPlaying("Slide"));
    EXPECT_FLOAT_EQ(X(), 0);
    Frame(4);
    EXPECT_FLOAT_EQ(X(), 4);
    // One start for the first Play and one for the replay.
    EXPECT_EQ(CountOf(recorder->got, "OnAnimStart"), 2);
}

TEST_F(AnimClipTest, StartingAtANormalisedTimeSkipsEarlierEventsOnly) {
    anim->AddClip(Slide(ClipWrap::Once));
    // Set before Play, which must keep this starting point and not rewind to 0; the pose is at
    // once 8 * 0.5 = 4.
    anim->SetNormalizedTime("Slide", 0.5f);
    anim->Play("Slide");
    EXPECT_FLOAT_EQ(X(), 4);
    Frame(4);
    // An event exactly at the starting time still fires; only the one at 0, before it, is skipped.
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"OnReachPoint1", "OnAnimEnd"}));
}

TEST_F(AnimClipTest, PlayingAnotherClipStopsAndRewindsTheFirst) {
    anim->AddClip(Slide(ClipWrap::Loop));
    auto other = std::make_shared<AnimationClip>("Other");
    other->SetCurve("", "localPosition.y", Curve::Linear(0, 0, 1, 1));
    anim->AddClip(other);
    anim->Play("Slide");
    Frame(3);
    anim->Play("Other");
    EXPECT_FALSE(anim->IsPlaying("Slide"));
    // Only the clock is rewound. The object keeps the pose it had, x = 3 after three frames, as
    // the last check shows.
    EXPECT_FLOAT_EQ(anim->Time("Slide"), 0);
    EXPECT_EQ(anim->PlayingClip(), "Other");
    Frame(2);
    EXPECT_FLOAT_EQ(X(), 3) << "the stopped clip no longer moves x";
}

TEST_F(AnimClipTest, ClockAndSpeedSetHowFarAFrameMoves) {
    struct Case {
        const char* name;
        bool unscaled;
        float speed;
        float expectedX;  // after 2 frames at time scale 0.5
    };
    // Two frames of 0.125 s at time scale 0.5 move a scaled clip 0.125 s, so x is 1. Without the
    // scale, or at double speed, it is 0.25 s and x is 2.
    const Case cases[] = {
        {"scaled", false, 1, 1},
        {"unscaled", true, 1, 2},
        {"scaled, double speed", false, 2, 2},
    };
    engine::Time::SetTimeScale(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim->AddClip(Slide(ClipWrap::Once));
        // Set in each case, as the player is shared: the third case has to turn off what the
        // second turned on.
        anim->SetUnscaled(c.unscaled);
        anim->SetSpeed("Slide", c.speed);
        anim->Play("Slide");
        Frame(2);
        EXPECT_FLOAT_EQ(X(), c.expectedX);
        anim->Stop();
    }
    // The time scale is set through a static call and not on the fixture's objects, so the test
    // puts it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimClipTest, BadNamesAndValuesAreLoggedAndLeaveTheRestPlaying) {
    // Must exist before the first bad call, or that call's message is not captured.
    engine::LogCapture log;
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(log.Contains("no clip \"Missing\""));

    auto clip = Slide(ClipWrap::Once);
    clip->SetCurve("Nobody", "localPosition.x", Curve::Linear(0, 0, 1, 1));
    clip->SetCurve("", "noSuch.property", Curve::Linear(0, 0, 1, 1));
    // Refused, so the length stays at the 1 s of the slide, as the check below confirms.
    clip->SetLength(-3);
    clip->AddEvent(-1, "Never");
    anim->AddClip(clip);
    // Also refused: the clip runs forwards at its normal speed and reaches x = 4 after four
    // frames.
    anim->SetSpeed("Slide", -1);
    // Two curves that cannot be bound do not make Play fail; the good curve still moves x.
    EXPECT_TRUE(anim->Play("Slide"));
    Frame(4);
    EXPECT_FLOAT_EQ(X(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 1);
    EXPECT_TRUE(log.Contains("no object at \"Nobody\""));
    EXPECT_TRUE(log.Contains("unknown property \"noSuch.property\""));
    EXPECT_TRUE(log.Contains("length"));
    EXPECT_TRUE(log.Contains("speed"));
    EXPECT_EQ(CountOf(recorder->got, "Never"), 0);
}

TEST_F(AnimClipTest, ATargetDestroyedMidPlayIsSkipped) {
    auto* child = engine::GameObject::Create("Child", root);
    auto clip = Slide(ClipWrap::Loop);
    clip->SetCurve("Child", "localScale.x", Curve::Linear(0, 1, 1, 2));
    anim->AddClip(clip);
    anim->Play("Slide");
    Frame(2);
    // The clip has already been driving this object for two frames, so the player must notice that
    // a target it has used is gone.
    engine::Object::Destroy(child);
    Frame(4);
    // Two frames before and four after the loss: 6 * 0.125 s * 8 = 6, so x never paused.
    EXPECT_FLOAT_EQ(X(), 6 * Step * 8);
}

TEST_F(AnimClipTest, PlayAutomaticallyStartsTheDefaultClipWhenEnabled) {
    anim->AddClip(Slide(ClipWrap::Once));
    anim->defaultClip = "Slide";
    anim->playAutomatically = true;
    // The object was already active when the flag was set; switching it off and on gives the
    // player a fresh enabling to react to.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Slide"));
}

}  // namespace
