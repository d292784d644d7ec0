// A CPU particle system component: emission over time and in bursts from a shape, a fixed pool of
// particles moved every frame on its own clock, and the over-lifetime modules. Drawing is the renderer's.
//
// Sections: value records (MinMaxFloat, MinMaxColor, Gradient), the particle, the modules, the component.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/anim/Curve.h"

namespace engine {

// A constant, or a uniform draw between two values each time a particle is born.
struct MinMaxFloat {
    float min = 0;
    float max = 0;
    bool random = false;

    static MinMaxFloat Constant(float v) { return {v, v, false}; }
    static MinMaxFloat Between(float a, float b) { return {a, b, true}; }
    float Draw() const;  // draws from engine::Random only when random
};

struct MinMaxColor {
    Color min = Color::White();
    Color max = Color::White();
    bool random = false;

    static MinMaxColor Constant(const Color& c) { return {c, c, false}; }
    static MinMaxColor Between(const Color& a, const Color& b) { return {a, b, true}; }
    Color Draw() const;  // a random blend of the two when random
};

// Colour keys and alpha keys over 0..1, each blended linearly and held flat past its end keys.
struct Gradient {
    struct ColorKey {
        Color color;  // alpha ignored
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };
    std::vector<ColorKey> colorKeys;  // in time order; none: white
    std::vector<AlphaKey> alphaKeys;  // in time order; none: opaque

    Color Evaluate(float t) const;
};

// One live particle, as the renderer reads it. Positions are in the system's simulation space.
struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};      // units per second, the particle's own (before velocity over lifetime)
    Color color;                  // this frame's colour: start colour times colour over lifetime
    float size = 1;               // this frame's size: start size times size over lifetime
    float rotation = 0;           // degrees about the view axis
    float remainingLifetime = 0;  // seconds left
    float startLifetime = 0;      // seconds it was born with
    Color startColor;
    float startSize = 1;
    float angularVelocity = 0;  // degrees per second

    // 0 at birth, 1 at death.
    float NormalizedAge() const { return startLifetime > 0 ? 1.f - remainingLifetime / startLifetime : 1.f; }
};

enum class SimulationSpace { Local, World };

struct MainModule {
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    float startDelay = 0;  // seconds before the first emission after Play
    MinMaxFloat startLifetime = MinMaxFloat::Constant(5);
    MinMaxFloat startSpeed = MinMaxFloat::Constant(5);  // along the shape's emission direction
    MinMaxFloat startSize = MinMaxFloat::Constant(1);
    MinMaxFloat startRotation = MinMaxFloat::Constant(0);  // degrees
    MinMaxColor startColor = MinMaxColor::Constant(Color::White());
    float gravityModifier = 0;  // times 9.81 units per second squared, downwards in world space
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;  // the pool's size; emission past it is dropped
    bool playOnAwake = true;
    float simulationSpeed = 1;  // times the frame time the component steps by; 0 holds, negative is 0
};

struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 1;
};

struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;    // particles per second
    std::vector<Burst> bursts;  // each fires once per cycle
};

enum class ShapeType { Point, Sphere, Hemisphere, Cone, Box, Circle };

// Where particles are born and which way they start, in the system's local frame (cone, box and
// hemisphere emit along +z; the circle lies in the xy plane), turned by rotation, then moved by offset.
struct ShapeModule {
    bool enabled = true;
    ShapeType type = ShapeType::Cone;
    float angle = 25;  // cone: degrees between its axis and its side
    float radius = 1;  // sphere, hemisphere, cone base, circle
    glm::vec3 boxSize{1.f};
    glm::vec3 offset{0.f};  // added to every birth position
    // Euler degrees turning the shape (birth positions and directions) about its origin: z first,
    // then x, then y, as an editor's rotation fields read.
    glm::vec3 rotation{0.f};
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;  // by normalized age, multiplied into the start colour
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    Curve size = Curve::Constant(0, 1, 1);  // by normalized age, multiplied into the start size
};

struct VelocityOverLifetimeModule {
    bool enabled = false;
    glm::vec3 velocity{0.f};  // units per second added to the particle's motion
    SimulationSpace space = SimulationSpace::Local;
};

struct LimitVelocityModule {
    bool enabled = false;
    float limit = 1;   // speed above which dampen applies; units per second
    float dampen = 1;  // fraction of the excess speed removed per frame (0..1)
    float drag = 0;    // per second, proportional to speed
};

struct RotationOverLifetimeModule {
    bool enabled = false;
    MinMaxFloat angularVelocity = MinMaxFloat::Constant(45);  // degrees per second, drawn at birth
};

class ParticleSystem : public Component {
public:
    enum class UpdatePass { Update, LateUpdate };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    VelocityOverLifetimeModule velocityOverLifetime;
    LimitVelocityModule limitVelocity;
    RotationOverLifetimeModule rotationOverLifetime;

    // Every call with withChildren also acts on the particle systems of the descendant objects.
    // Starts (or resumes) emitting; a stopped system starts a new cycle.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out unless clear, which removes them at once.
    void Stop(bool clear = false, bool withChildren = true);
    // Removes every live particle; emission goes on if playing.
    void Clear(bool withChildren = true);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    // Emits count particles now, whether playing or not (up to the pool's room).
    void Emit(int count);
    // Advances by t seconds at once, as if that much time had passed; restart begins a fresh cycle
    // from a clear state first. Leaves the system paused, as the editor's preview does.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsStopped() const { return state_ == State::Stopped; }
    // Emitting, or with live particles (with children: any of them is).
    bool IsAlive(bool withChildren = true) const;

    int ParticleCount() const { return liveCount_; }
    // Particles the pool's memory holds (tests, benchmarks).
    std::size_t PoolCapacity() const { return pool_.capacity(); }
    // The live particles, packed at the front of the fixed pool; valid until the next step.
    std::span<const Particle> Particles() const {
        return {pool_.data(), static_cast<std::size_t>(liveCount_)};
    }
    // Replaces the live particles with particles (up to the pool's size), as a caller that changed a
    // copy of them writes it back; one with no remaining lifetime is gone at once, so a particle
    // ended this way is neither drawn nor stepped again.
    void SetParticles(std::span<const Particle> particles);
    // Maps a particle position to world space (the identity in world simulation space).
    glm::mat4 ParticleToWorld() const;
    // Seconds into the current cycle.
    float CycleTime() const { return time_; }

    // Which clock steps the system: the scaled game clock unless unscaled, times main.simulationSpeed;
    // a source, when set, gives a further scale on that frame time (the pouring bottle's own clock).
    void SetTimeScaleSource(std::function<float()> source) { timeScaleSource_ = std::move(source); }
    void SetUseUnscaledTime(bool unscaled) { unscaled_ = unscaled; }
    void SetUpdatePass(UpdatePass pass) { pass_ = pass; }

    // Advances by dt seconds: emission, then motion, ageing and the modules. The component calls it
    // each frame with the frame time times the simulation speed; tests and previews may call it
    // directly, and then dt is the system's own time.
    void Step(float dt);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The frame's step; asks for a frame drawn while any particle lives.
    void StepAndMark();
    enum class State { Stopped, Playing, Paused };

    float FrameDelta() const;
    void EnsurePool();
    void EmitOne();
    // Emits what is due between cycle times from and to; the step's emitter moves from fraction
    // stepFrom to stepTo of the way from its last place to this one meanwhile.
    void EmitOver(float from, float to, float stepFrom, float stepTo);
    // The emitter part way along this step's move (world simulation: particles born along the way,
    // not in clumps at each frame's place).
    void PlaceEmitter(float fraction);
    void RestartCycle();

    std::vector<Particle> pool_;  // sized to maxParticles at the first step or emission; live ones first
    int liveCount_ = 0;
    State state_ = State::Stopped;
    bool emitting_ = false;         // false once stopped or a non-looping cycle ended
    float time_ = 0;                // seconds into the cycle
    float delayLeft_ = 0;           // of startDelay
    float emitRemainder_ = 0;       // fraction of a particle owed by rate over time
    glm::mat4 emitterMatrix_{1.f};  // local-to-world where the particle being born is emitted
    glm::mat4 stepMatrix_{1.f};     // local-to-world at this step
    glm::vec3 lastEmitterPosition_{0.f};
    bool hasLastEmitter_ = false;  // cleared by each new cycle: a replayed system may have moved
    std::function<float()> timeScaleSource_;
    bool unscaled_ = false;
    UpdatePass pass_ = UpdatePass::LateUpdate;
};

}  // namespace engine
