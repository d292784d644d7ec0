// Pools of one and of several templates, pooled instances, the self-returning effect and the bare stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FixedStep.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "kit/BaseFX.h"
#include "kit/EasyPool.h"
#include "kit/Pool.h"
#include "kit/Pools.h"
#include "tests/support/EngineFixture.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Counts runs of the template builders and not hand-outs, so a count that stays put proves that an
// instance was reused. It is global because the registered builders refer to it beyond the scope
// of any one test.
int builds = 0;  // objects made by the test templates since the fixture started

class Spark : public OrvaneKit::BaseFX {
public:
    bool activeDuringReset = false;
    int resets = 0;
    // The base does its own reset first, and the active flag is read after it. The flag thus tells
    // on which side of the deactivation the pool calls Reset.
    void Reset() override {
        BaseFX::Reset();
        ++resets;
        activeDuringReset = gameObject()->ActiveSelf();
    }
};

class Chip : public OrvaneKit::PoolInstanceWithType {
public:
    bool activeDuringReset = false;
    // Takes the same reading as Spark, for the typed pools, which make the call at the other
    // moment.
    void Reset() override {
        PoolInstanceWithType::Reset();
        activeDuringReset = gameObject()->ActiveSelf();
    }
};

// The class passes itself to its base, so the recorded instance belongs to this factory type and
// GhostFactory has one of its own. The path must match the one registered in SetUp, or nothing can
// be built.
class SparkFactory : public OrvaneKit::Pool<SparkFactory, Spark> {
public:
    std::string TemplatePath() const override { return "Test/Spark"; }
};

// A factory naming a template nobody registered.
class GhostFactory : public OrvaneKit::Pool<GhostFactory, Spark> {
public:
    std::string TemplatePath() const override { return "Test/NoSuchFX"; }
};

class ChipPools : public OrvaneKit::Pools<ChipPools, Chip> {
protected:
    // The position in the list is the type index: Test/Chip1 is type 1. Filling it here is early
    // enough for the pre-warm, which builds defaultSize instances of each entry.
    void OnAwake() override {
        Pools::OnAwake();
        InstanceTemplates = {"Test/Chip0", "Test/Chip1"};
    }
};

template <class C>
void RegisterBuilder(const std::string& path) {
    // The path is captured by value, since the builder is kept after this function has returned.
    // It also becomes the object's name, so a test can read from an instance which template made
    // it.
    engine::Templates::Register(path, [path](GameObject* parent) {
        ++builds;
        GameObject* go = GameObject::Create(path, parent);
        go->AddComponent<C>();
        return go;
    });
}

class PoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the templates. They must be registered before any
        // pool wakes, because waking already builds instances.
        EngineTest::SetUp();
        builds = 0;
        RegisterBuilder<Spark>("Test/Spark");
        RegisterBuilder<Chip>("Test/Chip0");
        RegisterBuilder<Chip>("Test/Chip1");
    }

    // A pool that wakes with a chosen defaultSize, as a scene would have set it.
    template <class P>
    P* MakePool(int defaultSize) {
        GameObject* go = GameObject::Create("PoolHolder");
        // An active object would wake the component inside AddComponent, and the pool would
        // pre-warm with its built-in size of 5. Switching the object off first leaves room to set
        // defaultSize, and switching it on again then wakes the pool with the chosen number.
        go->SetActive(false);
        P* p = go->AddComponent<P>();
        p->defaultSize = defaultSize;
        go->SetActive(true);
        return p;
    }
};

TEST_F(PoolTest, FreshPoolHoldsDefaultSizeParkedAndGeneratesOnlyWhenEmpty) {
    SparkFactory* pool = SparkFactory::Instance();
    EXPECT_EQ(pool->ParkedCount(), 5);
    EXPECT_EQ(builds, 5);
    for (engine::Transform* child : pool->transform()->Children()) {
        EXPECT_FALSE(child->gameObject()->ActiveSelf());
        EXPECT_TRUE(child->gameObject()->GetComponent<Spark>()->IsDestroyInPool);
    }
    std::vector<Spark*> out;
    // Takes out all five parked instances. The builder count stays at 5, and only the sixth
    // request, which finds the stack empty, raises it to 6.
    for (int i = 0; i < 5; ++i) out.push_back(pool->CreatePoolInstance());
    EXPECT_EQ(builds, 5) << "the first defaultSize requests create nothing";
    Spark* sixth = pool->CreatePoolInstance();
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(builds, 6);
    EXPECT_EQ(sixth->GetPool(), pool);
    for (Spark* s : out) EXPECT_NE(s, sixth);
}

TEST_F(PoolTest, SceneSetDefaultSizeIsPrewarmed) {
    auto* pool = MakePool<SparkFactory>(2);
    EXPECT_EQ(pool->ParkedCount(), 2);
    // Instance finds the pool already in the scene and does not make a second one.
    EXPECT_EQ(SparkFactory::Instance(), pool);
}

TEST_F(PoolTest, MostRecentlyParkedIsHandedOutFirst) {
    auto* pool = MakePool<SparkFactory>(0);
    Spark* a = pool->CreatePoolInstance();
    Spark* b = pool->CreatePoolInstance();
    // Returned in the order a, b, so b lies on top of the stack and comes out first. The count of
    // 2 shows that neither request built anything.
    a->Destroy();
    b->Destroy();
    EXPECT_EQ(pool->CreatePoolInstance(), b);
    EXPECT_EQ(pool->CreatePoolInstance(), a);
    EXPECT_EQ(builds, 2);
}

TEST_F(PoolTest, HandedOutInstanceIsActiveUnderThePoolWithItsResetLocalValues) {
    auto* pool = MakePool<SparkFactory>(1);
    // Moving the pool away from the origin separates local from world values: a local position of
    // 0 under a pool at x = 10 gives a world position of x = 10.
    pool->transform()->SetPosition({10, 0, 0});
    Spark* s = pool->CreatePoolInstance();
    EXPECT_TRUE(s->gameObject()->ActiveSelf());
    EXPECT_FALSE(s->IsDestroyInPool);
    EXPECT_EQ(s->transform()->Parent(), pool->transform());
    EXPECT_EQ(s->transform()->LocalPosition(), glm::vec3(0));
    EXPECT_EQ(s->transform()->Position(), glm::vec3(10, 0, 0));
}

TEST_F(PoolTest, DestroyReturnsTheInstanceInactiveUnderThePoolAndReset) {
    auto* pool = MakePool<SparkFactory>(0);
    GameObject* elsewhere = GameObject::Create("Table");
    Spark* s = pool->CreatePoolInstance();
    // Another parent and a change to position, scale and rotation, so that each value checked
    // after Destroy has really been put back and was not simply left alone.
    s->transform()->SetParent(elsewhere->transform());
    s->transform()->SetLocalPosition({3, 4, 5});
    s->transform()->SetLocalScale({2, 2, 2});
    s->transform()->SetLocalEulerAngles({0, 0, 45});
    bool handlerSawItActive = false;
    s->AddDestroyPoolInstanceHandler([&] { handlerSawItActive = s->gameObject()->ActiveSelf(); });

    s->Destroy();
    EXPECT_TRUE(handlerSawItActive) << "handlers run before the instance goes back";
    EXPECT_FALSE(s->gameObject()->ActiveSelf());
    EXPECT_TRUE(s->IsDestroyInPool);
    EXPECT_EQ(s->transform()->Parent(), pool->transform());
    EXPECT_EQ(s->transform()->LocalPosition(), glm::vec3(0));
    EXPECT_EQ(s->transform()->LocalScale(), glm::vec3(1));
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(s->transform()->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(s->activeDuringReset) << "a single-template pool resets after deactivating";
    EXPECT_EQ(pool->ParkedCount(), 1);
}

TEST_F(PoolTest, ReturningAnInstanceWithoutAPoolDestroysIt) {
    GameObject* go = GameObject::Create("Loose");
    Spark* s = go->AddComponent<Spark>();
    // The Ref turns false once its object is gone, whereas the raw pointer would dangle. The frame
    // that follows lets the pending destruction take place.
    Ref<GameObject> ref = go;
    s->Destroy();
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(PoolTest, DestroyHandlerMayRemoveItselfWhileItRuns) {
    auto* pool = MakePool<SparkFactory>(0);
    Spark* s = pool->CreatePoolInstance();
    int once = 0, always = 0, id = 0;
    // The id is captured by reference because it is known only after the handler has been added.
    // The handler removes itself in the middle of the run, and the one behind it must still be
    // called.
    id = s->AddDestroyPoolInstanceHandler([&] {
        ++once;
        s->RemoveDestroyPoolInstanceHandler(id);
    });
    s->AddDestroyPoolInstanceHandler([&] { ++always; });
    s->Destroy();
    // Taken out again on purpose, because returning a parked instance does nothing. Handlers stay
    // attached through the pool, so always reaches 2 while once stays at 1.
    EXPECT_EQ(pool->CreatePoolInstance(), s);
    s->Destroy();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 2);
}

TEST_F(PoolTest, UnregisteredTemplatePathWarnsOnceAtStartAndGivesNone) {
    engine::LogCapture log;
    GhostFactory* pool = GhostFactory::Instance();
    EXPECT_EQ(pool->ParkedCount(), 0);
    // The default size is 5, yet there is one warning and not five. After the log is cleared, a
    // later request warns again for itself and gives null.
    EXPECT_EQ(log.Count("[warn] create instance failure"), 1);
    log.Clear();
    EXPECT_EQ(pool->CreatePoolInstance(), nullptr);
    EXPECT_EQ(log.Count("[warn] create instance failure"), 1);
}

TEST_F(PoolTest, InstanceCreatesAPoolObjectNamedForItsTypeAndLogsNothingOfItsOwn) {
    engine::LogCapture log;
    SparkFactory* pool = SparkFactory::Instance();
    EXPECT_EQ(pool->gameObject()->Name(), "SparkFactory");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(SparkFactory::Instance(), pool);
}

TEST_F(PoolTest, SecondPoolOfTheSameTypeDestroysItselfAtStart) {
    SparkFactory* first = MakePool<SparkFactory>(1);
    // MakePool still returns the duplicate, which exists until the frame ends, so it is held by a
    // Ref that can be checked afterwards.
    Ref<SparkFactory> second = MakePool<SparkFactory>(1);
    EXPECT_EQ(builds, 1) << "the duplicate pre-warms nothing";
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(SparkFactory::Instance(), first);
}

TEST_F(PoolTest, DestroyedPoolClearsItsClassWideRecord) {
    SparkFactory* old = MakePool<SparkFactory>(1);
    engine::Object::Destroy(old->gameObject());
    Frames(1);
    // RecordedInstance only reads the record, so it has to be checked before Instance, which
    // creates a new pool and fills the record again.
    EXPECT_EQ(SparkFactory::RecordedInstance(), nullptr);
    EXPECT_NE(SparkFactory::Instance(), nullptr) << "a new pool is made in its place";
}

TEST_F(PoolTest, PoolReplacedWithinOneFrameHandsTheRecordToTheNewOne) {
    // A scene change: the old pool is on its way out when the new scene's pool wakes.
    SparkFactory* old = MakePool<SparkFactory>(1);
    // The old pool still exists but is marked for destruction, and that decides who stays. The
    // newcomer takes over the record here, while next to a living pool it would destroy itself.
    engine::Object::Destroy(old->gameObject());
    Ref<SparkFactory> fresh = MakePool<SparkFactory>(1);
    EXPECT_EQ(SparkFactory::RecordedInstance(), fresh.Get());
    Frames(1);  // the old one's end must not wipe the new record
    ASSERT_TRUE(fresh);
    EXPECT_EQ(SparkFactory::RecordedInstance(), fresh.Get());
    EXPECT_EQ(SparkFactory::Instance(), fresh.Get());
    EXPECT_NE(fresh->CreatePoolInstance(), nullptr);
}

TEST_F(PoolTest, SecondReturnOfAParkedInstanceDoesNotPushItTwice) {
    auto* pool = MakePool<SparkFactory>(0);
    Spark* s = pool->CreatePoolInstance();
    int handled = 0;
    s->AddDestroyPoolInstanceHandler([&] { ++handled; });
    s->Destroy();
    // The second call stops at the parked mark: no handler runs, no reset happens and nothing is
    // pushed. With one entry on the stack, the two requests below give s and a newly built
    // instance.
    s->Destroy();
    EXPECT_EQ(pool->ParkedCount(), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(s->resets, 1);
    Spark* a = pool->CreatePoolInstance();
    Spark* b = pool->CreatePoolInstance();
    EXPECT_NE(a, b) << "one object must never be handed to two users";
}

TEST_F(PoolTest, InstanceDestroyedForGoodWhileParkedIsSkipped) {
    auto* pool = MakePool<SparkFactory>(2);
    Spark* top = pool->CreatePoolInstance();
    // Going out and back puts this instance on top of the stack, so the next request meets the
    // dead entry first. It has to pass over it and take the other pre-warmed one, which keeps the
    // builder count at 2.
    top->Destroy();
    engine::Object::Destroy(top->gameObject());
    Frames(1);
    Spark* next = pool->CreatePoolInstance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->gameObject()->ActiveSelf());
    EXPECT_EQ(builds, 2);
}

TEST_F(PoolTest, TypedPoolsPrewarmEachTypeAndParkByType) {
    ChipPools* pools = MakePool<ChipPools>(3);
    EXPECT_EQ(pools->TypeCount(), 2);
    EXPECT_EQ(pools->ParkedCount(0), 3);
    EXPECT_EQ(pools->ParkedCount(1), 3);
    Chip* c = pools->CreatePoolInstanceType(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Type, 1);
    EXPECT_EQ(c->gameObject()->Name(), "Test/Chip1");
    EXPECT_TRUE(c->gameObject()->ActiveSelf());
    // The instance goes back to the stack of its own Type: type 1 returns to 3 and type 0 keeps
    // its 3.
    c->Destroy();
    EXPECT_EQ(pools->ParkedCount(1), 3);
    EXPECT_EQ(pools->ParkedCount(0), 3);
    EXPECT_FALSE(c->gameObject()->ActiveSelf());
    EXPECT_TRUE(c->activeDuringReset) << "typed pools reset while the instance is still active";
}

TEST_F(PoolTest, ForceClearTypePoolDestroysOnlyThatTypesParkedInstances) {
    ChipPools* pools = MakePool<ChipPools>(2);
    Chip* out = pools->CreatePoolInstanceType(0);
    pools->ForceClearTypePool(0);
    Frames(1);
    EXPECT_EQ(pools->ParkedCount(0), 0);
    EXPECT_EQ(pools->ParkedCount(1), 2);
    EXPECT_TRUE(out->gameObject()->ActiveSelf()) << "the handed-out one is not parked, so it stays";
    // Two types with two each make four children. Clearing type 0 destroys the one still parked
    // there, which leaves the handed-out chip and the two of type 1.
    EXPECT_EQ(pools->transform()->ChildCount(), 3);
}

TEST_F(PoolTest, TypedPoolsDestroyAnInstanceOfTheWrongKind) {
    ChipPools* pools = MakePool<ChipPools>(0);
    GameObject* go = GameObject::Create("Stray");
    Spark* stray = go->AddComponent<Spark>();
    // Set by hand, because these pools would never produce a Spark. On return the instance turns
    // out not to be a Chip and is destroyed, so it cannot end up on a stack of chips.
    stray->SetPool(pools);
    Ref<GameObject> ref = go;
    stray->Destroy();
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(PoolTest, NegativeTypeIndexIsOutOfRangeLikeOneAbove) {
    ChipPools* pools = MakePool<ChipPools>(1);
    // With two templates the valid indices are 0 and 1, so 2 is the first one too high. The counts
    // after the loop show that no index built or cleared anything.
    for (int index : {-1, -100, 2, 3}) {
        SCOPED_TRACE(index);
        engine::LogCapture log;
        EXPECT_EQ(pools->CreatePoolInstanceType(index), nullptr);
        EXPECT_EQ(pools->GenerateInstanceType(index), nullptr);
        pools->ForceClearTypePool(index);
        EXPECT_EQ(log.Text(), "") << "a bad index is quietly none";
    }
    EXPECT_EQ(pools->ParkedCount(0) + pools->ParkedCount(1), 2);
    EXPECT_EQ(builds, 2);
}

class BaseFXTest : public PoolTest {
protected:
    engine::FixedStep quarter{0.25f};  // exact in binary, so two seconds are exactly eight frames
};

TEST_F(BaseFXTest, EffectReturnsItselfOnTheFirstFrameAtItsLifeTimeAndRestartsOnHandOut) {
    auto* pool = MakePool<SparkFactory>(1);
    Spark* s = pool->CreatePoolInstance();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Seven steps of 0.25 make 1.75 seconds, and the eighth reaches the two of the life time.
        // The hand-out at the end of the round supplies the next one, which passes only if the
        // effect's clock starts again from zero.
        quarter.Frames(7);
        EXPECT_TRUE(s->gameObject()->ActiveSelf()) << "returned before its two seconds";
        quarter.Frames(1);
        EXPECT_FALSE(s->gameObject()->ActiveSelf());
        EXPECT_TRUE(s->IsDestroyInPool);
        EXPECT_EQ(pool->CreatePoolInstance(), s);
    }
}

TEST_F(BaseFXTest, EffectWithoutAutoDestroyStaysUntilReturned) {
    auto* pool = MakePool<SparkFactory>(1);
    Spark* s = pool->CreatePoolInstance();
    s->AutoDestroy = false;
    // Forty steps are ten seconds, five times the life time.
    quarter.Frames(40);
    EXPECT_TRUE(s->gameObject()->ActiveSelf());
    s->Destroy();
    EXPECT_EQ(pool->ParkedCount(), 1);
}

TEST(EasyPoolTest, StackActivatesOnTheWayOutAndDeactivatesOnTheWayIn) {
    // This test has no fixture, so it empties the world itself, here and again at its end.
    engine::World::Get().Clear();
    OrvaneKit::EasyPool<> pool;
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({5, 0, 0});
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 2, 3});
    pool.AddInstance(a);
    // The optional parent takes the instance without moving it in the world: b stays at (1, 2, 3)
    // under a root at x = 5, so its local x becomes -4.
    pool.AddInstance(b, root->transform());
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(b->transform()->Parent(), root->transform());
    EXPECT_EQ(b->transform()->Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(pool.GetInstance(), b);
    EXPECT_TRUE(b->ActiveSelf());

    OrvaneKit::EasyPool<Spark> sparks;
    Spark* s = GameObject::Create("S")->AddComponent<Spark>();
    sparks.AddInstance(s);
    EXPECT_FALSE(s->gameObject()->ActiveSelf());
    Ref<GameObject> sRef = s->gameObject(), aRef = a;
    // Clear destroys what is still inside a pool: s here and a below. b was taken out before and
    // is not among them. FlushDestroyed then carries out the destruction at once, without a frame.
    sparks.Clear();
    pool.Clear();
    engine::World::Get().FlushDestroyed();
    EXPECT_FALSE(sRef);
    EXPECT_FALSE(aRef);
    EXPECT_TRUE(pool.IsEmpty());

    engine::LogCapture log;
    EXPECT_EQ(pool.GetInstance(), nullptr);
    EXPECT_EQ(log.Count("EasyPool is empty"), 1);
    engine::World::Get().Clear();
}

}  // namespace
