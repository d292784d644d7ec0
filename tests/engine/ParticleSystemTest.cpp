// The CPU particle system stepped frame by frame: emission and bursts, expiry, stopping with and
// without clearing, simulation space, child systems, its own clock and speed, the over-lifetime
// modules, the shape's rotation and writing changed particles back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using engine::ParticleSystem;

namespace {

constexpr float Step = 0.125f;

class ParticleSystemTest : public testsupport::EngineTest {
protected:
    // A system that emits nothing by itself and keeps its particles still, so that tests set only
    // what they look at.
    ParticleSystem* Make(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Stop(true, false);
        ps->emission.rateOverTime = 0;
        ps->main.startSpeed = engine::MinMaxFloat::Constant(0);
        ps->main.startLifetime = engine::MinMaxFloat::Constant(100);
        ps->shape.type = engine::ShapeType::Point;
        return ps;
    }
    void Frame(int n = 1) { engine::FixedStep(Step).Frames(n); }
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsOnScheduleUpToTheMaximum) {
    ParticleSystem* ps = Make("smoke");
    ps->emission.rateOverTime = 10;
    ps->main.maxParticles = 15;
    ps->Play();
    Frame(4);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Frame(4);
    EXPECT_EQ(ps->ParticleCount(), 10);
    Frame(8);
    EXPECT_EQ(ps->ParticleCount(), 15);  // the pool is full; the rest is dropped
}

// Content adds the component (which wakes and, by default, plays it) and only then sets its maximum;
// or changes the maximum of a system already in use. Either way the pool holds that many, in memory
// for that many: a pool first made at the default size must not keep it.
TEST_F(ParticleSystemTest, APoolSizedAfterWakingHoldsTheContentsMaximumAndNoMore) {
    struct Case {
        const char* name;
        int first;   // the maximum set right after AddComponent
        int second;  // set again once a frame ran with particles live (0: left)
    };
    const Case cases[] = {{"set after waking", 48, 0}, {"lowered in use", 200, 12}, {"raised in use", 12, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* ps = engine::GameObject::Create(c.name)->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = 0;
        ps->main.startLifetime = engine::MinMaxFloat::Constant(100);
        ps->main.maxParticles = c.first;
        Frame();
        ps->Emit(5);
        Frame();
        const int want = c.second ? c.second : c.first;
        ps->main.maxParticles = want;
        ps->Emit(1000);
        EXPECT_EQ(ps->ParticleCount(), want);
        EXPECT_EQ(ps->PoolCapacity(), static_cast<std::size_t>(want));
        Frame();
        EXPECT_EQ(ps->ParticleCount(), want) << "the full pool keeps stepping";
    }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
    ParticleSystem* ps = Make("splash");
    ps->main.duration = 1;
    ps->emission.bursts = {{0, 5}, {0.5f, 3}};
    ps->Play();
    Frame();
    EXPECT_EQ(ps->ParticleCount(), 5);
    Frame(3);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Frame();
    EXPECT_EQ(ps->ParticleCount(), 8);
    Frame(4);  // the second cycle begins with its burst at 0
    EXPECT_EQ(ps->ParticleCount(), 13);

    ParticleSystem* once = Make("once");
    once->main.duration = 0.25f;
    once->main.looping = false;
    once->main.startLifetime = engine::MinMaxFloat::Constant(0.5f);
    once->emission.bursts = {{0, 4}};
    once->Play();
    Frame(2);
    EXPECT_EQ(once->ParticleCount(), 4);
    EXPECT_TRUE(once->IsAlive());
    Frame(4);
    EXPECT_EQ(once->ParticleCount(), 0);
    EXPECT_FALSE(once->IsAlive());
    EXPECT_TRUE(once->IsStopped());
}

TEST_F(ParticleSystemTest, ParticlesExpireAtTheirLifetime) {
    ParticleSystem* ps = Make("drops");
    ps->main.startLifetime = engine::MinMaxFloat::Between(0.25f, 0.5f);
    ps->Emit(20);
    EXPECT_TRUE(ps->IsAlive());
    for (const engine::Particle& p : ps->Particles()) {
        EXPECT_GE(p.startLifetime, 0.25f);
        EXPECT_LE(p.startLifetime, 0.5f);
    }
    Frame(1);
    EXPECT_EQ(ps->ParticleCount(), 20);
    Frame(3);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsParticlesPlayOutStopClearRemovesThem) {
    ParticleSystem* ps = Make("stream");
    ps->emission.rateOverTime = 8;
    ps->main.startLifetime = engine::MinMaxFloat::Constant(0.5f);
    ps->Play();
    Frame(4);
    int live = ps->ParticleCount();
    ASSERT_GT(live, 0);
    ps->Stop();
    EXPECT_TRUE(ps->IsAlive());
    Frame();
    EXPECT_LE(ps->ParticleCount(), live);  // none born after the stop
    Frame(4);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Frame(4);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    Frame(4);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitterWorldOnesStayBehind) {
    auto* root = engine::GameObject::Create("bottle");
    ParticleSystem* local = Make("local", root);
    ParticleSystem* world = Make("world", root);
    world->main.simulationSpace = engine::SimulationSpace::World;
    root->transform()->SetPosition({1, 0, 0});
    local->Emit(1);
    world->Emit(1);
    root->transform()->SetPosition({6, 2, 0});
    Frame();
    auto worldPos = [](ParticleSystem* ps) {
        return glm::vec3(ps->ParticleToWorld() * glm::vec4(ps->Particles()[0].position, 1));
    };
    EXPECT_EQ(worldPos(local), glm::vec3(6, 2, 0));
    EXPECT_EQ(worldPos(world), glm::vec3(1, 0, 0));
}

TEST_F(ParticleSystemTest, ChildSystemsPlayStopAndClearWithTheirParent) {
    ParticleSystem* parent = Make("fx");
    ParticleSystem* child = Make("bubbles", parent->gameObject());
    ParticleSystem* grandchild = Make("smoke", child->gameObject());
    for (ParticleSystem* ps : {parent, child, grandchild}) ps->emission.rateOverTime = 8;
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    Frame(2);
    EXPECT_EQ(grandchild->ParticleCount(), 2);
    parent->Clear(false);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_TRUE(parent->IsAlive());  // emitting, and its children have particles
    parent->Stop(true);
    EXPECT_EQ(grandchild->ParticleCount(), 0);
    EXPECT_FALSE(parent->IsAlive());

    child->Emit(1);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive());
}

TEST_F(ParticleSystemTest, PauseFreezesAndOwnClockRunsFourfold) {
    ParticleSystem* ps = Make("stream");
    ps->main.startLifetime = engine::MinMaxFloat::Constant(1);
    float scale = 4;
    ps->SetTimeScaleSource([&] { return scale; });
    ps->Emit(1);
    ps->Pause();
    Frame(10);
    EXPECT_EQ(ps->ParticleCount(), 1);
    ps->Play();
    Frame(1);
    EXPECT_FLOAT_EQ(ps->Particles()[0].remainingLifetime, 0.5f);
    Frame(1);
    EXPECT_EQ(ps->ParticleCount(), 0);

    // On the scaled game clock by default: a stopped clock stops it, unless it runs on real time.
    ParticleSystem* game = Make("game");
    ParticleSystem* real = Make("real");
    real->SetUseUnscaledTime(true);
    game->Emit(1);
    real->Emit(1);
    engine::Time::SetTimeScale(0);
    Frame(2);
    EXPECT_FLOAT_EQ(game->Particles()[0].remainingLifetime, 100);
    EXPECT_FLOAT_EQ(real->Particles()[0].remainingLifetime, 99.75f);
    engine::Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, MotionAndOverLifetimeModules) {
    ParticleSystem* ps = Make("spray");
    ps->main.startLifetime = engine::MinMaxFloat::Constant(1);
    ps->main.startSpeed = engine::MinMaxFloat::Constant(2);
    ps->main.startSize = engine::MinMaxFloat::Constant(2);
    ps->main.startColor = engine::MinMaxColor::Constant({1, 1, 1, 1});
    ps->main.gravityModifier = 1;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.colorKeys = {{{1, 0, 0}, 0}, {{0, 0, 1}, 1}};
    ps->colorOverLifetime.color.alphaKeys = {{1, 0}, {0, 1}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0);
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = engine::MinMaxFloat::Constant(90);
    ps->Emit(1);  // the point shape sends it along +z
    Frame(4);
    const engine::Particle& p = ps->Particles()[0];
    EXPECT_FLOAT_EQ(p.position.z, 1);
    EXPECT_LT(p.position.y, 0);  // gravity pulls it down
    EXPECT_FLOAT_EQ(p.velocity.y, -9.81f * 0.5f);
    EXPECT_FLOAT_EQ(p.size, 1);
    EXPECT_FLOAT_EQ(p.rotation, 45);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5);

    ParticleSystem* dragged = Make("dragged");
    dragged->main.startSpeed = engine::MinMaxFloat::Constant(10);
    dragged->limitVelocity.enabled = true;
    dragged->limitVelocity.limit = 4;
    dragged->limitVelocity.dampen = 1;
    dragged->Emit(1);
    Frame();
    EXPECT_FLOAT_EQ(glm::length(dragged->Particles()[0].velocity), 4);
}

TEST_F(ParticleSystemTest, ShapesPlaceParticlesInsideThem) {
    struct Case {
        engine::ShapeType type;
        float maxDistance;
    };
    const Case cases[] = {{engine::ShapeType::Point, 0},      {engine::ShapeType::Sphere, 2},
                          {engine::ShapeType::Hemisphere, 2}, {engine::ShapeType::Cone, 2},
                          {engine::ShapeType::Circle, 2},     {engine::ShapeType::Box, 0.8661f}};
    for (const Case& c : cases) {
        ParticleSystem* ps = Make("shape");
        ps->shape.type = c.type;
        ps->shape.radius = 2;
        ps->main.startSpeed = engine::MinMaxFloat::Constant(1);
        ps->Emit(50);
        for (const engine::Particle& p : ps->Particles()) {
            EXPECT_LE(glm::length(p.position), c.maxDistance + 1e-4f) << static_cast<int>(c.type);
            EXPECT_NEAR(glm::length(p.velocity), 1, 1e-4) << static_cast<int>(c.type);
            if (c.type == engine::ShapeType::Hemisphere || c.type == engine::ShapeType::Cone) {
                EXPECT_GE(p.velocity.z, 0);
            }
            if (c.type == engine::ShapeType::Circle) {
                EXPECT_FLOAT_EQ(p.position.z, 0);
            }
        }
    }
}

TEST_F(ParticleSystemTest, SimulateAdvancesAtOnceAndLeavesItPaused) {
    ParticleSystem* ps = Make("preview");
    ps->emission.rateOverTime = 10;
    ps->Simulate(1);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_TRUE(ps->IsPaused());
    Frame(4);
    EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, ShapeRotationTurnsBirthPlacesAndDirections) {
    // Editor order: z first, then x, then y. A cone's +z axis turned (x -60, y 90) leaves along 60
    // degrees in the xy plane: the aim an interface flight towards an up-and-right target needs.
    struct Case {
        glm::vec3 rotation;
        glm::vec3 direction;
    };
    const float c60 = 0.5f, s60 = 0.8660254f;
    const Case cases[] = {{{0, 0, 0}, {0, 0, 1}},
                          {{0, 90, 0}, {1, 0, 0}},
                          {{-90, 0, 0}, {0, 1, 0}},
                          {{-60, 90, 0}, {c60, s60, 0}},
                          {{0, 90, 90}, {1, 0, 0}}};  // z turns the axis about itself
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z);
        ParticleSystem* ps = Make("aimed");
        ps->shape.type = engine::ShapeType::Point;
        ps->shape.rotation = c.rotation;
        ps->shape.offset = {0, 0, 3};  // after the turn: not turned with it
        ps->main.startSpeed = engine::MinMaxFloat::Constant(2);
        ps->Emit(1);
        const engine::Particle& p = ps->Particles()[0];
        EXPECT_NEAR(glm::distance(p.velocity, c.direction * 2.f), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(p.position, glm::vec3(0, 0, 3)), 0, 1e-4f);
    }

    // A box's width, across the emission axis, turns with it: a line of coins stays across the way.
    ParticleSystem* line = Make("line");
    line->shape.type = engine::ShapeType::Box;
    line->shape.boxSize = {0, 2, 0};
    line->shape.rotation = {-60, 90, 0};
    line->main.startSpeed = engine::MinMaxFloat::Constant(1);
    line->Emit(20);
    for (const engine::Particle& p : line->Particles()) {
        EXPECT_NEAR(p.position.z, 0, 1e-4f);
        EXPECT_NEAR(glm::dot(p.position, glm::vec3(c60, s60, 0)), 0, 1e-4f) << "across the way";
        EXPECT_LE(glm::length(p.position), 1 + 1e-4f);
    }
}

TEST_F(ParticleSystemTest, SimulationSpeedScalesTheFrameClockOnly) {
    struct Case {
        float speed;
        float remaining;  // of a 10 s life after four frames of 0.125 s
    };
    for (Case c : {Case{1, 9.5f}, Case{1.3f, 10 - 0.5f * 1.3f}, Case{0, 10}, Case{-2, 10}}) {
        SCOPED_TRACE(c.speed);
        ParticleSystem* ps = Make("quick");
        ps->main.startLifetime = engine::MinMaxFloat::Constant(10);
        ps->main.simulationSpeed = c.speed;
        ps->Emit(1);
        Frame(4);
        ASSERT_EQ(ps->ParticleCount(), 1);
        EXPECT_NEAR(ps->Particles()[0].remainingLifetime, c.remaining, 1e-4f);
    }

    // Emission runs on the same quickened clock; a direct step is the system's own time.
    ParticleSystem* stream = Make("stream");
    stream->emission.rateOverTime = 10;
    stream->main.simulationSpeed = 2;
    stream->Play();
    Frame(4);
    EXPECT_EQ(stream->ParticleCount(), 10);
    stream->Step(0.5f);
    EXPECT_EQ(stream->ParticleCount(), 15);

    // It multiplies with a time-scale source.
    ParticleSystem* both = Make("both");
    both->main.simulationSpeed = 2;
    both->SetTimeScaleSource([] { return 3.f; });
    both->Emit(1);
    Frame(1);
    EXPECT_NEAR(both->Particles()[0].remainingLifetime, 100 - 0.75f, 1e-4f);
}

TEST_F(ParticleSystemTest, SetParticlesWritesChangesBackAndEndsThoseWithNoLifeLeft) {
    ParticleSystem* ps = Make("coins");
    ps->main.maxParticles = 4;
    ps->main.startSpeed = engine::MinMaxFloat::Constant(1);
    ps->Emit(4);
    std::vector<engine::Particle> copy(ps->Particles().begin(), ps->Particles().end());
    for (std::size_t i = 0; i < copy.size(); ++i) copy[i].position = {static_cast<float>(i), 0, 0};
    copy[1].remainingLifetime = 0;  // arrived: gone now, not on the next step
    copy[3].remainingLifetime = -1;
    ps->SetParticles(copy);
    ASSERT_EQ(ps->ParticleCount(), 2);
    EXPECT_EQ(ps->Particles()[0].position.x, 0);
    EXPECT_EQ(ps->Particles()[1].position.x, 2);
    Frame(1);
    EXPECT_EQ(ps->ParticleCount(), 2) << "the written particles go on";
    EXPECT_NEAR(ps->Particles()[1].position.z, Step, 1e-5f);

    // The live view itself handed back, and more than the pool holds.
    ps->SetParticles(ps->Particles());
    EXPECT_EQ(ps->ParticleCount(), 2);
    std::vector<engine::Particle> many(9, copy[0]);
    ps->SetParticles(many);
    EXPECT_EQ(ps->ParticleCount(), 4);

    // Ending every particle of a system that has stopped emitting leaves it stopped, not alive.
    ps->Stop();
    for (auto& p : many) p.remainingLifetime = 0;
    ps->SetParticles(many);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // Particles written into a stopped system move on.
    ps->SetParticles(std::vector<engine::Particle>(1, copy[0]));
    Frame(1);
    EXPECT_NEAR(ps->Particles()[0].position.z, copy[0].position.z + Step, 1e-5f);
}

TEST_F(ParticleSystemTest, AMovingWorldEmitterBearsParticlesAlongItsWayNotInClumps) {
    ParticleSystem* ps = Make("trail");
    ps->main.simulationSpace = engine::SimulationSpace::World;
    ps->emission.rateOverTime = 32;  // four a frame
    ps->Play();
    Frame(1);
    ASSERT_EQ(ps->ParticleCount(), 4);
    for (const engine::Particle& p : ps->Particles())
        EXPECT_FLOAT_EQ(p.position.x, 0) << "nowhere to come from";
    ps->transform()->SetPosition({8, 0, 0});
    Frame(1);
    std::vector<float> xs;
    for (const engine::Particle& p : ps->Particles()) xs.push_back(p.position.x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 0, 0, 0, 2, 4, 6, 8}));

    // A new cycle starts where the emitter now is, with no streak from where it played last.
    ps->Stop(true);
    ps->transform()->SetPosition({100, 0, 0});
    ps->Play();
    Frame(1);
    for (const engine::Particle& p : ps->Particles()) EXPECT_FLOAT_EQ(p.position.x, 100);
}

}  // namespace
