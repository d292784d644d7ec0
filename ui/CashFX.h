// Coins flying across the interface from a reward to the coin counter: a particle system aimed at the
// target whose coins are counted off (and removed) as each one reaches it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "kit/BaseFX.h"
#include "kit/Pool.h"

class CashFX : public OrvaneKit::BaseFX {
public:
    using Callback = std::function<void()>;

    static constexpr float ArriveFraction = 0.98f;  // of the distance: a coin this far along has arrived
    static constexpr float CoinScale = 128;         // coin system scale per unit of the UI root's scale

    engine::Ref<engine::ParticleSystem> CashPs;

    // Coins from start to target (points of the effects layer's rectangle space). worldDistance, the
    // distance between the two in world units, sets the coins' speed: 1.05 x that distance a second,
    // a flight of a little under a second (1.3 x as quick for the settlement); coins are emitted for
    // duration seconds. firstFinish runs when the
    // first coin arrives, everyFinish for every coin. settlementMenu: the quicker, shrinking style of
    // the settlement screen.
    void Play(glm::vec2 start, glm::vec2 target, float worldDistance, float duration, Callback firstFinish,
              Callback everyFinish, bool settlementMenu);

    bool IsRunning() const { return isRunning_; }
    glm::vec2 StartPos() const { return startPos_; }
    glm::vec2 TargetPos() const { return targetPos_; }
    float Distance() const { return distance_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Where a particle is in the effect's own rectangle space (the flight's start at the origin).
    glm::vec2 ToEffectSpace(const engine::ParticleSystem& ps, const glm::vec3& particlePosition) const;
    void CheckArrivals();
    void Prepare();

    std::vector<engine::Particle> particles_;  // sized to the coin system's maximum, made when created
    glm::vec2 startPos_{0.f};
    glm::vec2 targetPos_{0.f};
    float distance_ = 0;
    bool isRunning_ = false;
    bool firstArrive_ = false;
    Callback onFirstArrive_;
    Callback onEveryArrive_;
    std::optional<float> baseLifeTime_;  // the template's life time; a long flight gets longer
    bool prepared_ = false;
    std::optional<engine::MinMaxFloat> baseSize_;  // the template's coin size, in coin units
};

class CashFXFactory : public OrvaneKit::Pool<CashFXFactory, CashFX> {
public:
    std::string TemplatePath() const override { return "Fx/CashFX"; }
    CashFX* NewFX() { return CreatePoolInstance(); }
};
