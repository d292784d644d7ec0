// Particle simulation: birth from the shape, motion and ageing in a fixed pool, the over-lifetime
// modules, and the play state shared with child systems.
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

namespace {

constexpr float Gravity = 9.81f;
constexpr float TwoPi = 6.28318530718f;
// Simulate splits long spans so that motion and emission stay close to what frames would give.
constexpr float SimulateStep = 1.f / 64.f;

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Visits the system and every particle system below it, without allocating.
template <class Fn>
void ForEachSystem(const Transform* t, Fn&& fn) {
    for (const auto& c : t->gameObject()->Components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) fn(*ps);
    for (const Transform* child : t->Children()) ForEachSystem(child, fn);
}

template <class Fn>
void ForTree(ParticleSystem& self, bool withChildren, Fn&& fn) {
    if (!withChildren || !self.transform()) {
        fn(self);
        return;
    }
    // The walk starts at the children, so another particle system on the same object as self is
    // not visited.
    fn(self);
    for (const Transform* child : self.transform()->Children()) ForEachSystem(child, fn);
}

// Uniform over the unit sphere: equal slices of z hold equal area, so a uniform z and a uniform
// angle do not crowd the poles as two uniform angles would.
glm::vec3 RandomDirection() {
    float z = Random::Range(-1.f, 1.f);
    float phi = Random::Range(0.f, TwoPi);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

// Orders the pair first, so a range given backwards still works; without random, max is ignored
// and no random number is used up.
float MinMaxFloat::Draw() const {
    return random ? Random::Range(std::min(min, max), std::max(min, max)) : min;
}

Color MinMaxColor::Draw() const {
    return random ? Color::Lerp(min, max, Random::Value()) : min;
}

Color Gradient::Evaluate(float t) const {
    Color out = Color::White();
    if (!colorKeys.empty()) {
        if (t <= colorKeys.front().time) {
            out = colorKeys.front().color;
        } else if (t >= colorKeys.back().time) {
            out = colorKeys.back().color;
        } else {
            // With keys at 0.2 and 0.6, t = 0.3 stops at the second key and blends (0.3 - 0.2) /
            // 0.4 = 0.25 of the way. Key order matters, because the first key at or after t is
            // taken as the end of the segment.
            for (std::size_t i = 1; i < colorKeys.size(); ++i) {
                if (t <= colorKeys[i].time) {
                    const ColorKey& a = colorKeys[i - 1];
                    const ColorKey& b = colorKeys[i];
                    float span = b.time - a.time;
                    out = Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.f);
                    break;
                }
            }
        }
    }
    // Any alpha blended from the colour keys is dropped here; opacity comes from the alpha keys
    // alone.
    out.a = 1;
    if (!alphaKeys.empty()) {
        if (t <= alphaKeys.front().time) {
            out.a = alphaKeys.front().alpha;
        } else if (t >= alphaKeys.back().time) {
            out.a = alphaKeys.back().alpha;
        } else {
            for (std::size_t i = 1; i < alphaKeys.size(); ++i) {
                if (t <= alphaKeys[i].time) {
                    const AlphaKey& a = alphaKeys[i - 1];
                    const AlphaKey& b = alphaKeys[i];
                    float span = b.time - a.time;
                    float f = span > 0 ? (t - a.time) / span : 1.f;
                    out.a = a.alpha + (b.alpha - a.alpha) * f;
                    break;
                }
            }
        }
    }
    return out;
}

// ---- play state

void ParticleSystem::Awake() {
    // No pool yet: content sets the real maximum after adding the component, and the first step
    // (or emission) makes the pool at that size.
    if (main.playOnAwake) Play(false);
}

// Live particles are untouched, so a caller that wants an empty start must clear them itself, as
// Simulate does.
void ParticleSystem::RestartCycle() {
    time_ = 0;
    delayLeft_ = std::max(0.f, main.startDelay);
    emitRemainder_ = 0;
    emitting_ = true;
    hasLastEmitter_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& ps) {
        // Resuming keeps the cycle time, the delay left and the owed fraction, so the effect goes
        // on where it froze.
        if (ps.state_ == State::Paused && ps.emitting_) {
            ps.state_ = State::Playing;
            return;
        }
        if (ps.state_ == State::Playing && ps.emitting_) return;
        // Reached when stopped, when the last particles are playing out after emission ended, or
        // when paused in that condition; those particles live on beside the new cycle.
        ps.RestartCycle();
        ps.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool clear, bool withChildren) {
    ForTree(*this, withChildren, [clear](ParticleSystem& ps) {
        ps.emitting_ = false;
        // The clear must come before the state is chosen, since the live count decides between
        // Playing and Stopped.
        if (clear) ps.liveCount_ = 0;
        // Live particles keep moving until they expire; a paused system resumes so that they can.
        ps.state_ = ps.liveCount_ > 0 ? State::Playing : State::Stopped;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& ps) { ps.liveCount_ = 0; });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(*this, withChildren, [](ParticleSystem& ps) {
        if (ps.state_ == State::Playing) ps.state_ = State::Paused;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    auto check = [&alive](const ParticleSystem& ps) {
        if ((ps.state_ != State::Stopped && ps.emitting_) || ps.liveCount_ > 0) alive = true;
    };
    check(*this);
    if (withChildren && transform())
        for (const Transform* child : transform()->Children()) ForEachSystem(child, check);
    return alive;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    ForTree(*this, withChildren, [t, restart](ParticleSystem& ps) {
        ps.EnsurePool();
        if (restart) {
            ps.liveCount_ = 0;
            ps.RestartCycle();
        }
        ps.state_ = State::Playing;
        float left = std::max(0.f, t);
        // t = 0.05 runs three steps of 0.015625 and a last one of 0.003125. The time goes to Step
        // directly, so simulationSpeed and the time scale source do not apply.
        while (left > 0) {
            float dt = std::min(left, SimulateStep);
            ps.Step(dt);
            left -= dt;
        }
        ps.state_ = State::Paused;
    });
}

// ---- clock

float ParticleSystem::FrameDelta() const {
    float dt = unscaled_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    dt *= std::isfinite(main.simulationSpeed) ? std::max(0.f, main.simulationSpeed) : 1.f;
    return timeScaleSource_ ? dt * std::max(0.f, timeScaleSource_()) : dt;
}

void ParticleSystem::Update() {
    // Both frame hooks check pass_, so the system steps in just one of them and a frame's time is
    // not counted twice.
    if (pass_ == UpdatePass::Update) StepAndMark();
}

void ParticleSystem::LateUpdate() {
    if (pass_ == UpdatePass::LateUpdate) StepAndMark();
}

void ParticleSystem::StepAndMark() {
    // Live particles move every step, and the step that retires the last one must show it gone.
    const int before = liveCount_;
    Step(FrameDelta());
    if (before > 0 || liveCount_ > 0) Redraw::Mark();
}

glm::mat4 ParticleSystem::ParticleToWorld() const {
    if (main.simulationSpace == SimulationSpace::World || !transform()) return glm::mat4(1.f);
    return transform()->LocalToWorldMatrix();
}

// ---- simulation

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    EnsurePool();
    // The pool itself may be handed in (a span from Particles()): copying forwards over it is safe,
    // since the write never runs ahead of the read.
    int n = 0;
    for (const Particle& p : particles) {
        if (n >= static_cast<int>(pool_.size())) break;
        if (!(p.remainingLifetime > 0)) continue;
        if (&pool_[n] != &p) pool_[n] = p;
        ++n;
    }
    liveCount_ = n;
    if (liveCount_ > 0 && state_ == State::Stopped) state_ = State::Playing;
    if (liveCount_ == 0 && state_ == State::Playing && !emitting_) state_ = State::Stopped;
}

// Matches the pool to maxParticles, so code that touches slots runs it first. A change of size can
// move the particles to new memory, and spans or references taken earlier may not survive it. A
// maximum of 0 or less gives an empty pool, and EmitOne then does nothing.
void ParticleSystem::EnsurePool() {
    std::size_t want = static_cast<std::size_t>(std::max(0, main.maxParticles));
    if (pool_.size() == want) return;
    // Lowering the maximum below the live count drops the particles at the end: with 80 live and a
    // new maximum of 50, slots 0 to 49 stay.
    liveCount_ = std::min(liveCount_, static_cast<int>(want));
    if (want < pool_.capacity()) {
        // A lowered maximum gives the memory back: a shrunk vector keeps what it had.
        std::vector<Particle> fitted(pool_.begin(), pool_.begin() + liveCount_);
        fitted.resize(want);
        pool_.swap(fitted);
        return;
    }
    pool_.resize(want);
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    // Emit can run without any step before it, so the emitter's place is read here for EmitOne to
    // use.
    emitterMatrix_ = transform() ? transform()->LocalToWorldMatrix() : glm::mat4(1.f);
    for (int i = 0; i < count; ++i) EmitOne();
    // Emitted particles need a running simulation to move and expire, even without emission.
    if (liveCount_ > 0 && state_ == State::Stopped) state_ = State::Playing;
}

void ParticleSystem::EmitOne() {
    if (liveCount_ >= static_cast<int>(pool_.size())) return;
    glm::vec3 pos{0.f};
    glm::vec3 dir{0.f, 0.f, 1.f};
    if (shape.enabled) {
        float radius = std::max(0.f, shape.radius);
        switch (shape.type) {
            case ShapeType::Point:
                break;
            case ShapeType::Sphere:
            case ShapeType::Hemisphere: {
                dir = RandomDirection();
                if (shape.type == ShapeType::Hemisphere) dir.z = std::abs(dir.z);
                // The cube root spreads births evenly through the volume: half the radius encloses
                // an eighth of it, and a draw of 0.125 gives a factor of 0.5.
                pos = dir * (radius * std::cbrt(Random::Value()));
                break;
            }
            case ShapeType::Cone: {
                // The square root spreads births evenly over the disc: a draw of 0.25 gives half
                // the radius, which encloses a quarter of the area. The same u sets the lean, so
                // with an angle of 25 a birth halfway out leans 12.5 degrees.
                float u = std::sqrt(Random::Value());
                float phi = Random::Range(0.f, TwoPi);
                pos = glm::vec3(std::cos(phi), std::sin(phi), 0.f) * (u * radius);
                // The farther out on the base, the wider the direction leans, as an open cone's side.
                float lean = glm::radians(std::clamp(shape.angle, 0.f, 90.f)) * u;
                dir = {std::sin(lean) * std::cos(phi), std::sin(lean) * std::sin(phi), std::cos(lean)};
                break;
            }
            case ShapeType::Box:
                pos = {Random::Range(-0.5f, 0.5f) * shape.boxSize.x,
                       Random::Range(-0.5f, 0.5f) * shape.boxSize.y,
                       Random::Range(-0.5f, 0.5f) * shape.boxSize.z};
                break;
            case ShapeType::Circle: {
                float u = std::sqrt(Random::Value());
                float phi = Random::Range(0.f, TwoPi);
                dir = {std::cos(phi), std::sin(phi), 0.f};
                pos = dir * (u * radius);
                break;
            }
        }
        if (shape.rotation != glm::vec3(0.f)) {
            const glm::vec3 r = glm::radians(shape.rotation);
            const glm::quat turn = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(r.z, glm::vec3(0, 0, 1));
            pos = turn * pos;
            dir = turn * dir;
        }
        pos += shape.offset;
    }

    // The slot may still hold a dead particle's values, so each field has to be written below; a
    // field added to Particle needs its line here too.
    Particle& p = pool_[liveCount_++];
    float speed = main.startSpeed.Draw();
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = glm::vec3(emitterMatrix_ * glm::vec4(pos, 1.f));
        // Normalizing after the matrix takes the emitter's scale out of the direction, so a scaled
        // emitter does not change the start speed.
        p.velocity = glm::normalize(glm::mat3(emitterMatrix_) * dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.startLifetime = std::max(0.f, main.startLifetime.Draw());
    p.remainingLifetime = p.startLifetime;
    p.startSize = main.startSize.Draw();
    p.size = p.startSize;
    p.rotation = main.startRotation.Draw();
    p.startColor = main.startColor.Draw();
    p.color = p.startColor;
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Draw() : 0.f;
    // A newborn can be drawn before its first step, so the modules are applied here for age 0.
    if (colorOverLifetime.enabled) p.color = Multiply(p.startColor, colorOverLifetime.color.Evaluate(0));
    if (sizeOverLifetime.enabled) p.size = p.startSize * sizeOverLifetime.size.Evaluate(0);
}

void ParticleSystem::PlaceEmitter(float fraction) {
    emitterMatrix_ = stepMatrix_;
    if (!hasLastEmitter_ || main.simulationSpace != SimulationSpace::World) return;
    const glm::vec3 now(stepMatrix_[3]);
    // Only the translation is blended; rotation and scale are those of the current step. From x =
    // 0 to x = 4, a fraction of 0.25 places the emitter at x = 1.
    emitterMatrix_[3] = glm::vec4(lastEmitterPosition_ + (now - lastEmitterPosition_) * fraction, 1.f);
}

void ParticleSystem::EmitOver(float from, float to, float stepFrom, float stepTo) {
    if (!emission.enabled) return;
    // A rate of 10 over 0.25 seconds owes 2.5 particles: two are born now and 0.5 carries over to
    // the next call.
    emitRemainder_ += std::max(0.f, emission.rateOverTime) * (to - from);
    // A hair of tolerance, so that rounding in the frame times never withholds a particle that is due.
    int n = static_cast<int>(emitRemainder_ + 1e-4f);
    emitRemainder_ = std::max(0.f, emitRemainder_ - static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
        PlaceEmitter(stepFrom + (stepTo - stepFrom) * static_cast<float>(i + 1) / static_cast<float>(n));
        EmitOne();
    }
    // The range includes from but not to, so a burst on the border between two steps fires in the
    // later one only.
    for (const Burst& b : emission.bursts)
        if (b.time >= from && b.time < to) {
            PlaceEmitter(to > from ? stepFrom + (stepTo - stepFrom) * (b.time - from) / (to - from) : stepTo);
            for (int i = 0; i < b.count; ++i) EmitOne();
        }
}

void ParticleSystem::Step(float dt) {
    if (state_ != State::Playing || !(dt > 0)) return;
    EnsurePool();
    const Transform* t = transform();
    bool world = main.simulationSpace == SimulationSpace::World;

    // Gravity and the over-lifetime velocity, in the space the particles live in.
    glm::vec3 gravity(0.f, -Gravity * main.gravityModifier, 0.f);
    glm::vec3 extra = velocityOverLifetime.enabled ? velocityOverLifetime.velocity : glm::vec3(0.f);
    if (t) {
        glm::quat rot = t->Rotation();
        // World gravity is turned into the system's own axes, so that particles in a rotated local
        // system still fall downwards in the world.
        if (!world) gravity = glm::inverse(rot) * gravity;
        if (world && velocityOverLifetime.space == SimulationSpace::Local) extra = rot * extra;
        if (!world && velocityOverLifetime.space == SimulationSpace::World) extra = glm::inverse(rot) * extra;
    }

    for (int i = 0; i < liveCount_;) {
        Particle& p = pool_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // The last live particle fills the gap, and i stays put so that it is aged in its
            // turn. This keeps live particles packed at the front but does not keep their order.
            p = pool_[--liveCount_];
            continue;
        }
        p.velocity += gravity * dt;
        if (limitVelocity.enabled) {
            // The floor keeps a long step from reversing the motion: drag 5 over 0.25 seconds
            // would otherwise give a factor of -0.25.
            if (limitVelocity.drag > 0) p.velocity *= std::max(0.f, 1.f - limitVelocity.drag * dt);
            float speed = glm::length(p.velocity);
            if (speed > limitVelocity.limit && speed > 0) {
                // With speed 10, limit 4 and dampen 0.5, the excess removed is 3 and the speed
                // becomes 7. The fraction applies per step, whatever dt is.
                float excess = (speed - limitVelocity.limit) * std::clamp(limitVelocity.dampen, 0.f, 1.f);
                p.velocity *= (speed - excess) / speed;
            }
        }
        // The extra velocity is added to the motion but not stored in the particle, so it does not
        // build up, and drag and limit do not act on it.
        p.position += (p.velocity + extra) * dt;
        p.rotation += p.angularVelocity * dt;
        float age = p.NormalizedAge();
        p.color = colorOverLifetime.enabled ? Multiply(p.startColor, colorOverLifetime.color.Evaluate(age))
                                            : p.startColor;
        p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(age) : p.startSize;
        ++i;
    }

    // Emission follows the motion, so particles born in this step are first moved and aged in the
    // next.
    if (emitting_) {
        stepMatrix_ = t ? t->LocalToWorldMatrix() : glm::mat4(1.f);
        float left = dt;
        if (delayLeft_ > 0) {
            float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        // The floor makes each pass use up time; with a duration of 0, a looping system would
        // never leave the loop below.
        float duration = std::max(main.duration, 1e-4f);
        while (left > 0 && emitting_) {
            const float stepFrom = 1.f - left / dt;
            float to = time_ + left;
            if (to < duration) {
                EmitOver(time_, to, stepFrom, 1.f);
                time_ = to;
                break;
            }
            // At time 4.9 of a 5 second cycle, a step of 0.3 first emits for 0.1, covering the
            // first third of the emitter's move, and the next pass has 0.2 left for the new cycle.
            EmitOver(time_, duration, stepFrom, 1.f - (to - duration) / dt);
            left = to - duration;
            if (main.looping) {
                time_ = 0;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
        emitterMatrix_ = stepMatrix_;
        lastEmitterPosition_ = glm::vec3(stepMatrix_[3]);
        hasLastEmitter_ = true;
    }
    // Until the last particle is gone the state must stay Playing, or Step would return early and
    // leave the rest frozen.
    if (!emitting_ && liveCount_ == 0) state_ = State::Stopped;
}

}  // namespace engine
