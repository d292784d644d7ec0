// The undo flight: a small swarm of particles spiralling along the line from the receiving bottle back
// to the one that poured, carrying the colour of the water taken back. Returns itself when it lands.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/anim/Curve.h"
#include "kit/LightTween.h"
#include "kit/Pool.h"
#include "kit/PoolInstance.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

class RetractFX : public OrvaneKit::PoolInstance {
public:
    RetractFX();
    ~RetractFX() override;

    std::unique_ptr<OrvaneKit::TweenVector3> posTweener;  // created on first use
    engine::Transform* RotateRoot = nullptr;              // spun about its local z on the way
    engine::Transform* FXRoot = nullptr;                  // offset from the flight line by the radius
    engine::Curve RadiusCurve;                            // radius factor by flight progress 0..1
    float MaxRadius = 0.5f;                               // world units
    float RotateSpeed = 270;                              // degrees per second
    float rotateAngle = 0;                                // degrees
    std::vector<engine::ParticleSystem*> allPs;           // found on first use

    void SetColor(const engine::Color& color);
    // Faces target and flies there over duration seconds, then goes back to its pool.
    void MoveTo(const glm::vec3& target, float duration);
    void Reset() override;

protected:
    void Update() override;

private:
    void FindParticleSystems();
    bool searched_ = false;
};

class RetractFXFactory : public OrvaneKit::Pool<RetractFXFactory, RetractFX> {
public:
    std::string TemplatePath() const override { return "FX/RetractFX"; }
    RetractFX* NewFx() { return CreatePoolInstance(); }
};
