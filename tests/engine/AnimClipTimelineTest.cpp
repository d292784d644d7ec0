// The timeline player stepped frame by frame: custom clips started, updated and ended on time,
// legacy clips and messages on the player's object, completion, stopping, and refused input.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Timeline.h"
#include "tests/support/EngineFixture.h"

using engine::Timeline;
using engine::TimelineAsset;

namespace {

// An exact binary fraction, so that four frames add up to exactly one second and land on the clip
// and callback times without rounding.
constexpr float Step = 0.25f;

// Writes into the list the test passes in and keeps only a reference to it, so the list must
// outlive the clip. Sharing one list with the callbacks and the completion handler shows the order
// across all of them.
class Journal : public engine::TimelineClip {
public:
    explicit Journal(std::vector<std::string>& log) : log_(log) {}
    void OnStart(engine::GameObject&) override { log_.push_back("start"); }
    // t counts from the clip's own start: a clip placed at 0.25 s is first updated with 0 when the
    // timeline stands at 0.25.
    void OnUpdate(engine::GameObject&, float t) override { log_.push_back("update " + std::to_string(t)); }
    void OnEnd(engine::GameObject&) override { log_.push_back("end"); }

private:
    std::vector<std::string>& log_;
};

class Inbox : public engine::Component {
public:
    std::vector<std::string> got;

protected:
    // Keeps the method name and drops the argument.
    void OnMessage(std::string_view method, std::string_view) override { got.emplace_back(method); }
};

class AnimClipTimelineTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("view");
        player = root->AddComponent<Timeline>();
        inbox = root->AddComponent<Inbox>();
        // Registered once for the player, not for an asset, so it reports the completion of
        // whatever a test plays.
        player->OnComplete([this] { log.push_back("complete"); });
    }
    void Frame(int n = 1) { engine::FixedStep(Step).Frames(n); }
    // A custom clip from 0.25 s to 0.75 s and callbacks at 0 and 1 s.
    std::shared_ptr<TimelineAsset> Asset() {
        auto a = std::make_shared<TimelineAsset>();
        a->AddClip(0.25f, 0.5f, std::make_shared<Journal>(log));
        // The later callback is added first, so the expected logs also show that callbacks run by
        // time. As the last item it makes the duration 1 s.
        a->AddCallback(1, [this](engine::GameObject&) { log.push_back("at 1"); });
        a->AddCallback(0, [this](engine::GameObject&) { log.push_back("at 0"); });
        return a;
    }
    // Formats like Journal does, so the expected text matches digit for digit, such as "update
    // 0.250000".
    static std::string U(float t) { return "update " + std::to_string(t); }

    engine::GameObject* root = nullptr;
    Timeline* player = nullptr;
    Inbox* inbox = nullptr;
    std::vector<std::string> log;
};

TEST_F(AnimClipTimelineTest, ClipsAndCallbacksRunOnTimeAndThePlayCompletesOnce) {
    player->Play(Asset());
    EXPECT_FLOAT_EQ(player->Duration(), 1);
    // Frame 1 stands at 0.25 s and starts the clip, frame 3 at 0.75 s ends it, and frame 4 at 1 s
    // runs the last callback and completes. Frames 5 and 6 must add nothing.
    Frame(6);
    // Within a frame the clips come first, then the callbacks passed.
    EXPECT_EQ(
        log, (std::vector<std::string>{"start", U(0), "at 0", U(0.25f), U(0.5f), "end", "at 1", "complete"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimClipTimelineTest, OneLongFrameStillStartsEndsAndCompletes) {
    player->Play(Asset());
    engine::FixedStep(5).Frames(2);
    // The 5 s step jumps over the whole clip, yet it gets its start, one update held at its length
    // of 0.5, and its end. The second frame shows that nothing repeats.
    EXPECT_EQ(log, (std::vector<std::string>{"start", U(0.5f), "end", "at 0", "at 1", "complete"}));
}

TEST_F(AnimClipTimelineTest, LegacyClipsAnimateUnderThePlayerAndSendTheirEventsOnce) {
    auto* box = engine::GameObject::Create("Box", root);
    auto slide = std::make_shared<engine::AnimationClip>("Slide");
    slide->SetCurve("Box", "localPosition.x", engine::Curve::Linear(0, 0, 1, 4));
    slide->AddEvent(1, "OnOpenAnimEnd");
    auto asset = std::make_shared<TimelineAsset>();
    // The slide starts at 0.5 s, so its own end, and the event there, fall at 1.5 s of the
    // timeline.
    asset->AddAnimation(0.5f, slide);
    asset->AddMessage(0, "OnEnter");
    player->Play(asset);
    Frame(4);
    // At 1 s of the timeline the slide is 0.5 s in, half way from 0 to 4.
    EXPECT_FLOAT_EQ(box->transform()->LocalPosition().x, 2);
    Frame(4);
    EXPECT_FLOAT_EQ(box->transform()->LocalPosition().x, 4);
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"OnEnter", "OnOpenAnimEnd"}));
}

TEST_F(AnimClipTimelineTest, StoppingNeitherEndsNorCompletesAndPlayRestarts) {
    player->Play(Asset());
    Frame(2);
    player->Stop();
    Frame(4);
    // Stopped at 0.5 s in the middle of the clip: neither "end" nor "complete" appears, and the
    // four further frames add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"start", U(0), "at 0", U(0.25f)}));
    log.clear();
    // Without an argument it plays the asset given before, from time 0 and not from where it
    // stopped.
    player->Play();
    Frame(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start", U(0), "at 0"}));
}

TEST_F(AnimClipTimelineTest, ACallbackThatStopsThePlayEndsTheFrameThere) {
    auto asset = Asset();
    // Both new callbacks are due at the same time and run in the order added, so the stop comes
    // before "after stop".
    asset->AddCallback(0.5f, [this](engine::GameObject&) { player->Stop(); });
    asset->AddCallback(0.5f, [this](engine::GameObject&) { log.push_back("after stop"); });
    player->Play(asset);
    engine::FixedStep(5).Frames(1);
    // "end" is there because a frame handles its clips before its callbacks. The stop then drops
    // the rest: the second callback at 0.5, the one at 1 and the completion.
    EXPECT_EQ(log, (std::vector<std::string>{"start", U(0.5f), "end", "at 0"}));
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimClipTimelineTest, UnscaledPlayersRunWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0);
    player->Play(Asset());
    Frame(2);
    EXPECT_FLOAT_EQ(player->Time(), 0);
    // Switched in the middle of a play: the clock goes on from 0, and two frames of 0.25 s bring
    // it to 0.5.
    player->SetUnscaled(true);
    Frame(2);
    EXPECT_FLOAT_EQ(player->Time(), 0.5f);
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimClipTimelineTest, BadInputIsRefusedWithALogLine) {
    engine::LogCapture capture;
    // No asset has been given yet, so there is nothing to start and the player stays idle.
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
    auto asset = std::make_shared<TimelineAsset>();
    asset->AddClip(-1, 1, std::make_shared<Journal>(log));
    asset->AddClip(0, 1, nullptr);
    asset->AddCallback(-2, [](engine::GameObject&) {});
    asset->SetDuration(-1);
    EXPECT_TRUE(asset->Items().empty());
    EXPECT_TRUE(asset->Callbacks().empty());
    EXPECT_FLOAT_EQ(asset->Duration(), 0);
    EXPECT_TRUE(capture.Contains("nothing to play"));
    // One line each for the negative start, the null clip, the negative callback time and the
    // negative duration; the message of the empty Play is not among them.
    EXPECT_EQ(capture.Count("refused"), 4);
}

}  // namespace
