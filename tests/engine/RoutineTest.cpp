// Routines: each kind of wait resumes on the right frame, routines end with their component or on
// deactivation, and nested routines hand control back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::Routine;

namespace {

// Routines run on this component and leave the current frame number in marks, so a test can
// compare a whole run with one list of frames.
class Host : public engine::Component {
public:
    std::vector<long> marks;  // frame numbers at which a routine passed a point
    void Mark() { marks.push_back(engine::Time::FrameCount()); }
};

// A wait that ends when the test clears the flag. It is awaited by name, so it has to outlive the
// routine that waits on it.
class Flag : public engine::CustomYieldInstruction {
public:
    bool waiting = true;
    bool KeepWaiting() const override { return waiting; }
};

// The base SetUp runs first because the host is created in the world it prepares. Frame counting
// starts at 0 in each test, which the expected marks rely on.
class RoutineTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("Host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

// Marks once before the wait and once after it. Both arguments are copied into the coroutine's own
// frame, so they stay valid after the call returns.
Routine MarkAfter(Host* h, float s) {
    h->Mark();
    co_await engine::WaitForSeconds{s};
    h->Mark();
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndSecondsCountGameTime) {
    host->StartRoutine(MarkAfter(host, 0.5f));
    EXPECT_EQ(host->marks, (std::vector<long>{0})) << "runs to its first wait inside StartRoutine";
    // 29 frames of 1/60 s make about 0.483 s, just short of the half second. The 30th frame
    // reaches it.
    Frames(29);
    EXPECT_EQ(host->marks.size(), 1u);
    Frames(1);  // 30 frames of 1/60 s: half a second
    EXPECT_EQ(host->marks, (std::vector<long>{0, 30}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, ScaledSecondsFollowTheTimeScaleAndRealtimeDoesNot) {
    // At half speed 0.5 s of game time takes 60 frames, while 0.5 s of real time still takes 30.
    // The marks are therefore the start at 0, the real-time routine at 30 and the scaled one at
    // 60.
    engine::Time::SetTimeScale(0.5f);
    host->StartRoutine(MarkAfter(host, 0.5f));
    // Takes the host as a parameter instead of capturing it: parameters are copied into the
    // coroutine frame, while captures stay behind in the lambda object.
    auto real = [](Host* h) -> Routine {
        co_await engine::WaitForSecondsRealtime{0.5f};
        h->Mark();
    };
    host->StartRoutine(real(host));
    Frames(30);
    EXPECT_EQ(host->marks, (std::vector<long>{0, 30}));
    Frames(30);
    EXPECT_EQ(host->marks, (std::vector<long>{0, 30, 60}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsForTheNextFrame) {
    host->StartRoutine(MarkAfter(host, 0));
    EXPECT_EQ(host->marks.size(), 1u);
    Frames(1);
    EXPECT_EQ(host->marks, (std::vector<long>{0, 1}));
}

TEST_F(RoutineTest, FramesEndOfFrameConditionsAndCustomWaits) {
    Flag flag;
    int counter = 0;
    std::vector<std::string> order;
    // The captures live in r and not in the coroutine, so r must stay in scope until the last
    // frame has run.
    auto r = [&]() -> Routine {
        co_await engine::WaitForFrames{3};
        order.push_back("frames@" + std::to_string(engine::Time::FrameCount()));
        // The counter goes up after each frame, so in frame 3 it is already 2. The condition holds
        // when first asked and the routine goes on without losing a frame.
        co_await engine::WaitUntil{[&] { return counter >= 2; }};
        order.push_back("until@" + std::to_string(engine::Time::FrameCount()));
        // Frame 4 sees a counter of 3 and waits, frame 5 sees 4 and goes on.
        co_await engine::WaitWhile{[&] { return counter < 4; }};
        order.push_back("while@" + std::to_string(engine::Time::FrameCount()));
        co_await flag;
        order.push_back("custom@" + std::to_string(engine::Time::FrameCount()));
        co_await engine::WaitForEndOfFrame{};
        order.push_back("eof@" + std::to_string(engine::Time::FrameCount()));
    };
    host->StartRoutine(r());
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        ++counter;
    }
    // The loop ended with frame 8, so the flag is first seen cleared in frame 9. The end-of-frame
    // wait then finishes within that same frame.
    flag.waiting = false;
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"frames@3", "until@3", "while@5", "custom@9", "eof@9"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesForGood) {
    struct Case {
        const char* name;
        void (*stop)(Host*);
    };
    const Case cases[] = {
        {"deactivate", [](Host* h) { h->gameObject()->SetActive(false); }},
        {"destroy component", [](Host* h) { engine::Object::Destroy(h); }},
        {"destroy object", [](Host* h) { engine::Object::Destroy(h->gameObject()); }},
        {"StopAllRoutines", [](Host* h) { h->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Get().Clear();
        auto* h = GameObject::Create("H")->AddComponent<Host>();
        int fired = 0;
        auto r = [&]() -> Routine {
            co_await engine::WaitForSeconds{0.5f};
            ++fired;
        };
        h->StartRoutine(r());
        // The wait needs 30 frames. Stopping after 10 leaves it pending, and the 60 that follow
        // would be more than enough for it to fire.
        Frames(10);
        // Taken while h is alive: after a destroy case, h dangles and only the Ref may be asked.
        const engine::Ref<Host> alive = h;
        c.stop(h);
        Frames(60);
        EXPECT_EQ(fired, 0);
        if (alive) {
            h->gameObject()->SetActive(true);
            Frames(60);
            EXPECT_EQ(fired, 0) << "a stopped routine does not come back on reactivation";
        }
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    engine::LogCapture log;
    // The Routine object is made before it can be refused. The empty marks show that neither
    // making it nor the refused start runs any of its body.
    EXPECT_FALSE(host->StartRoutine(MarkAfter(host, 1)));
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(log.Count("inactive"), 1);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    // 0.1 s is 6 frames, so 10 frames are enough for the routine that was not stopped.
    auto a = host->StartRoutine(MarkAfter(host, 0.1f));
    host->StartRoutine(MarkAfter(host, 0.1f));
    host->StopRoutine(a);
    Frames(10);
    EXPECT_EQ(host->marks.size(), 3u);  // two starts, one end
}

TEST_F(RoutineTest, RoutineStoppingItselfFromInsideIsSafe) {
    int after = 0;
    auto r = [&](Host* h) -> Routine {
        co_await engine::NextFrame{};
        // The routine is still executing here, and destroying a running coroutine is undefined
        // behaviour. Its end has to wait until it suspends at the next co_await, so after reaches
        // 1 and never 2.
        h->gameObject()->SetActive(false);
        ++after;  // still runs to the next wait: stopping takes effect when it suspends
        co_await engine::NextFrame{};
        ++after;
    };
    host->StartRoutine(r(host));
    Frames(5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

// The log parameter remains a reference inside the coroutine, so the caller's vector must outlive
// it.
Routine Inner(Host* h, std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await engine::WaitForFrames{2};
    log.push_back("inner end");
    h->Mark();
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    std::vector<std::string> log;
    auto outer = [&]() -> Routine {
        co_await Inner(host, log);
        log.push_back("outer after");
        host->Mark();
    };
    host->StartRoutine(outer());
    // Awaiting starts the inner routine immediately, so it reaches its own first wait while
    // StartRoutine is still running.
    EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after"}));
    EXPECT_EQ(host->marks, (std::vector<long>{2, 2})) << "the outer one continues in the same frame";
}

TEST_F(RoutineTest, ExceptionsInARoutineReachWhoeverResumedIt) {
    auto r = []() -> Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("boom");
    };
    host->StartRoutine(r());
    // The throw comes after the first wait, so StartRoutine returns normally and the exception
    // leaves the frame that resumes the routine. The routine must still be taken off the host's
    // list, which the count checks.
    EXPECT_THROW(Frames(1), std::runtime_error);
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

}  // namespace
