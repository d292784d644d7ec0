// The CPU particle system stepped frame by frame: emission and bursts, expiry, stopping with and
// without clearing, simulation space, child systems, its own clock and the over-lifetime modules.
#include <gtest/gtest.h>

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

}  // namespace
