// Scene objects and components: the order of the life-cycle calls, activation, deferred destruction,
// references that go null, finding by name and type, messages to named objects, and the mistakes that
// assert.
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::World;

namespace {

// Recorder components write each life-cycle call they get into one shared list as "tag.Call", and
// the tests compare the list whole, so an extra, missing or misplaced call fails too. A typical
// test builds objects, runs the world with Frames, and clears the list between phases so that a
// comparison covers one phase only. The list outlives a test, so the fixture empties it in SetUp.
// The death tests make their mistakes directly, inside an Update or inside a routine, and match
// the assert's text.
std::vector<std::string> calls;

class Recorder : public engine::Component {
public:
    // Tests can set this only after AddComponent returns. On an active object Awake and OnEnable
    // have run by then, so they are recorded as "r" whatever tag follows. Tests that use other
    // tags clear the list before they compare it, or don't look at it.
    std::string tag = "r";
    // Kept per component, unlike calls, so a test can ask one particular object what it received.
    std::vector<std::string> messages;

protected:
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { calls.push_back(tag + (f ? ".Focus" : ".Blur")); }
    void OnApplicationQuit() override { calls.push_back(tag + ".Quit"); }
    // Both views are copied into one "method:arg" string, so the record doesn't depend on how long
    // the sender's text lives.
    void OnMessage(std::string_view method, std::string_view arg) override {
        messages.push_back(std::string(method) + ":" + std::string(arg));
    }
};

// Adds no behaviour and records nothing, so it serves as a second type to look up, or as a
// component whose calls don't matter.
class Other : public engine::Component {};

class WorldTest : public testsupport::EngineTest {
protected:
    // The list is emptied after the base set-up, so anything recorded during that set-up is
    // dropped as well.
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

using Calls = std::vector<std::string>;

TEST_F(WorldTest, LifeCycleRunsInEngineOrder) {
    auto* go = GameObject::Create("A");
    // The object is active, so Awake and OnEnable run inside this call. Start doesn't: it waits
    // for the next frame.
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
    calls.clear();
    // Two frames are needed to show that Start comes once, ahead of the first Update, while Update
    // and LateUpdate repeat.
    Frames(2);
    EXPECT_EQ(calls, (Calls{"r.Start", "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate"}));
    calls.clear();
    engine::Object::Destroy(go);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(calls, (Calls{"r.OnDisable", "r.OnDestroy"})) << "a destroyed object takes no more updates";
}

TEST_F(WorldTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("A");
    go->SetActive(false);
    // The object is already inactive here, so even Awake is held back, and the frame that follows
    // must not start the component either.
    auto* r = go->AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"}));
    // Switching the component off and on repeats OnDisable and OnEnable but not Awake, which runs
    // once in a component's life. No frame passes in between, so Start isn't in the list.
    r->SetEnabled(false);
    r->SetEnabled(true);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(WorldTest, DeactivatingAParentDisablesTheWholeTree) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    child->AddComponent<Recorder>()->tag = "c";
    calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag stays true while its parent is off. That is what lets the parent's
    // SetActive(true) below bring the child back without touching it.
    EXPECT_TRUE(child->ActiveSelf());
    Frames(1);
    EXPECT_EQ(calls, (Calls{"c.OnDisable"}));
    calls.clear();
    parent->SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.OnEnable"}));
}

TEST_F(WorldTest, ReparentingUnderAnInactiveObjectDisables) {
    auto* off = GameObject::Create("Off");
    off->SetActive(false);
    auto* go = GameObject::Create("Go");
    go->AddComponent<Recorder>();
    calls.clear();
    // The change of parent takes effect at once: OnDisable is recorded with no frame run. Of the
    // two roots, Off and Go, only Off is left.
    go->transform()->SetParent(off->transform());
    EXPECT_EQ(calls, (Calls{"r.OnDisable"}));
    EXPECT_EQ(World::Get().Roots().size(), 1u) << "a child is no longer a root";
}

TEST_F(WorldTest, RefsReadNullAfterDestructionButNotBefore) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", parent);
    engine::Ref<GameObject> childRef = child;
    engine::Ref<Recorder> compRef = child->AddComponent<Recorder>();
    // The request marks the whole tree immediately, but the deletion waits for the end of the
    // frame. Until then the Refs and the raw child pointer are still good to use.
    engine::Object::Destroy(parent);
    EXPECT_TRUE(childRef) << "still there until the frame ends";
    EXPECT_TRUE(child->IsDestroyRequested()) << "children go with their parent";
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    // A new object reusing the slot must not revive the old reference.
    auto* fresh = GameObject::Create("Fresh");
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine::Ref<GameObject>(fresh).Get(), fresh);
}

TEST_F(WorldTest, DestroyingAComponentLeavesItsObject) {
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    go->AddComponent<Other>();
    engine::Object::Destroy(r);
    engine::Object::Destroy(r);  // twice is harmless
    Frames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->GetComponent<Other>(), nullptr);
    // Counts the calls instead of comparing the whole list, so that a second OnDestroy from the
    // repeated request would show.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.OnDestroy"), 1);
}

TEST_F(WorldTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public engine::Component {
    protected:
        void Update() override {
            // The flag limits this to one Recorder. Without it the second frame would add another,
            // whose Awake and OnEnable would spoil the second comparison.
            if (!done) gameObject()->AddComponent<Recorder>();
            done = true;
        }
        bool done = false;
    };
    GameObject::Create("S")->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable"})) << "no Update in the frame it was added";
    Frames(1);
    EXPECT_EQ(calls, (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(WorldTest, FindByNameAndTypeSkipInactive) {
    auto* a = GameObject::Create("Same");
    auto* b = GameObject::Create("Same");
    a->AddComponent<Recorder>()->tag = "a";
    b->AddComponent<Recorder>()->tag = "b";
    // With two active objects of the same name the first one created is found. Once it is inactive
    // the search passes over it and returns the second.
    EXPECT_EQ(GameObject::Find("Same"), a);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("Same"), b);
    EXPECT_EQ(GameObject::Find("None"), nullptr);
    auto found = GameObject::FindObjectsOfType<Recorder>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->tag, "b");
    // This has to come before the child below gets its Other, since from then on there is one to
    // find.
    EXPECT_EQ(GameObject::FindObjectOfType<Other>(), nullptr);

    auto* child = GameObject::Create("Kid", b);
    child->AddComponent<Other>();
    EXPECT_NE(b->GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(b->transform()->Find("Kid"), child->transform());
}

TEST_F(WorldTest, NamedMessagesArriveAtTheStartOfTheNextFrame) {
    auto* go = GameObject::Create("Platform");
    auto* r = go->AddComponent<Recorder>();
    // Posting only queues the message: the component has received nothing until the frame runs.
    World::Get().PostMessage("Platform", "OnPurchaseSuccess", "coins_1");
    EXPECT_TRUE(r->messages.empty());
    engine::LogCapture log;
    World::Get().PostMessage("Nobody", "Ping", "");
    // Drops the Awake and OnEnable from AddComponent, so that front() below is the first call of
    // the coming frame.
    calls.clear();
    Frames(1);
    EXPECT_EQ(r->messages, (std::vector<std::string>{"OnPurchaseSuccess:coins_1"}));
    EXPECT_EQ(calls.front(), "r.Start") << "delivered before Start and Update";
    EXPECT_TRUE(log.Contains("Nobody")) << "a message to a missing object is logged, not lost silently";
}

TEST_F(WorldTest, FocusAndQuitReachEnabledComponentsOnly) {
    GameObject::Create("A")->AddComponent<Recorder>()->tag = "on";
    auto* off = GameObject::Create("B");
    off->AddComponent<Recorder>()->tag = "off";
    // Switching the object off records an OnDisable, so the list is cleared after this and not
    // before.
    off->SetActive(false);
    calls.clear();
    World::Get().SendFocus(false);
    World::Get().SendQuit();
    EXPECT_EQ(calls, (Calls{"on.Blur", "on.Quit"}));
}

TEST_F(WorldTest, UnloadSceneKeepsPersistentObjects) {
    auto* keep = GameObject::Create("Keep");
    keep->DontDestroyOnLoad();
    auto* child = GameObject::Create("KeepChild", keep);
    GameObject::Create("Drop");
    // No frame is run afterwards: the unloaded object must already be missing from Find when this
    // returns.
    World::Get().UnloadScene();
    EXPECT_EQ(GameObject::Find("Drop"), nullptr);
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    // The child was never marked itself and was created after its parent was marked, so it takes
    // its persistence from the parent.
    EXPECT_TRUE(child->IsPersistent());
}

TEST_F(WorldTest, TemplatesInstantiateByPathAndMissingPathsLog) {
    // The function runs for each Instantiate and builds a new object, which is why a and b differ.
    // It has to pass the parent on to Create, or the instance would end up as a root.
    engine::Templates::Register("FX/Test", [](GameObject* parent) {
        auto* go = GameObject::Create("TestFX", parent);
        go->AddComponent<Other>();
        return go;
    });
    auto* parent = GameObject::Create("Parent");
    GameObject* a = engine::Templates::Instantiate("FX/Test", parent);
    GameObject* b = engine::Templates::Instantiate("FX/Test");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Parent(), parent);
    engine::LogCapture log;
    EXPECT_EQ(engine::Templates::Instantiate("FX/Nope"), nullptr);
    EXPECT_EQ(log.Count("FX/Nope"), 1);
    // The registry is shared by the whole process, so the test path is removed before other tests
    // run.
    engine::Templates::Clear();
}

// Runs whatever a test hands it from inside the frame's Update.
class InFrame : public engine::Component {
public:
    // May be empty, in which case Update does nothing.
    std::function<void()> call;

protected:
    void Update() override {
        if (call) call();
    }
};

using WorldDeathTest = WorldTest;

TEST_F(WorldDeathTest, DereferencingAStaleRefAsserts) {
    // Without asserts there is no message to match, so the test is skipped instead of failing.
    if (!engine::AssertsOn) GTEST_SKIP() << "asserts are compiled out of this build";
    auto* go = GameObject::Create("Gone");
    engine::Ref<GameObject> object = go;
    engine::Ref<Recorder> component = go->AddComponent<Recorder>();
    engine::Object::Destroy(go);
    EXPECT_EQ(object->Name(), "Gone") << "live until the frame ends";
    EXPECT_EQ((*component).tag, "r");
    Frames(1);
    GameObject::Create("Fresh");  // takes the freed slot; the old Refs must not see it
    EXPECT_FALSE(object);
    EXPECT_EQ(component.Get(), nullptr) << "reading a stale Ref as null stays legal";
    // The death tests match this as a regular expression, so the brackets are escaped to stand for
    // themselves.
    const char* const message = "\\[assert\\] Ref dereferenced with its target gone";
    // The statement runs in a child process. This process keeps its world and its stale Refs as
    // they are, and the next checks can use them again.
    EXPECT_DEATH(object->SetActive(false), message);
    EXPECT_DEATH((*component).SetEnabled(false), message);
    EXPECT_DEATH(engine::Ref<GameObject>()->SetActive(false), message) << "a Ref never set";
}

TEST_F(WorldDeathTest, LifeCycleMistakesAssert) {
    if (!engine::AssertsOn) GTEST_SKIP() << "asserts are compiled out of this build";
    // Each mistake is made inside its death test's child, so each starts from this test's empty world.
    const auto duringUpdate = [this](std::function<void()> call) {
        GameObject::Create("Caller")->AddComponent<InFrame>()->call = std::move(call);
        Frames(2);
    };
    struct Case {
        const char* what;
        std::function<void()> mistake;
        const char* message;
    };
    const Case cases[] = {
        {"a frame run from inside a frame", [&] { duringUpdate([] { World::Get().Frame(1 / 60.f); }); },
         "World::Frame re-entered"},
        {"the scene unloaded from inside a frame", [&] { duringUpdate([] { World::Get().UnloadScene(); }); },
         "World::UnloadScene called inside a frame"},
        {"the world cleared from inside a frame", [&] { duringUpdate([] { World::Get().Clear(); }); },
         "World::Clear called inside a frame"},
        {"a component added to a destroyed object",
         [] {
             auto* go = GameObject::Create("Doomed");
             engine::Object::Destroy(go);
             // Destroy has only marked the object, so the pointer still refers to a live object
             // and the assert is what stops the call.
             go->AddComponent<Other>();
         },
         "component added to a destroyed object"},
        {"a component deleted by its own routine",
         [] {
             auto* go = GameObject::Create("Host");
             // The owner is passed as a parameter because a coroutine copies its parameters into
             // its own frame. A capture would stay in the lambda object and could be gone when the
             // routine runs.
             auto selfDestroying = [](GameObject* owner) -> engine::Routine {
                 engine::Object::Destroy(owner);
                 // Carries out the deletion now instead of at the end of the frame, so the
                 // component goes while its routine is still running.
                 World::Get().FlushDestroyed();
                 co_return;
             };
             go->AddComponent<Other>()->StartRoutine(selfDestroying(go));
         },
         "component deleted while one of its routines runs"},
    };
    for (const Case& k : cases) EXPECT_DEATH(k.mistake(), std::string("\\[assert\\] ") + k.message) << k.what;
}

// The world is built before any object here, as in the game. Leaving objects in it to the process's end
// used to delete them into a slot table already destroyed (the sanitized build reports it; a plain build
// writes into freed memory silently).
TEST(WorldExitTest, ObjectsLeftInTheWorldAtExitDoNotUseAFreedSlotTable) {
    World::Get().Clear();
    // The child process leaves through std::exit, which runs the destructors of static objects,
    // and that is the step under test. Exit code 0 means they finished without a crash.
    EXPECT_EXIT(
        {
            auto* parent = GameObject::Create("LeftAtExit");
            GameObject::Create("LeftAtExitChild", parent)->AddComponent<Other>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
