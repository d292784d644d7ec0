// The undo flight's spiral and its return to the pool on landing.
#include "puzzle/RetractFX.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Time.h"

// Flies a pooled particle effect from where it stands to a target. MoveTo starts a tween, Update
// advances it, and the tween's callbacks move the object, widen and spin the spiral, and end with
// Destroy. The caller must set the position before MoveTo, which takes it as the start.
RetractFX::RetractFX() = default;
RetractFX::~RetractFX() = default;

void RetractFX::FindParticleSystems() {
    // A flag, not an empty list, marks the search as done, so an object without particle systems
    // is not searched again.
    if (searched_) return;
    searched_ = true;
    allPs = gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true);
}

void RetractFX::SetColor(const engine::Color& color) {
    FindParticleSystems();
    for (engine::ParticleSystem* ps : allPs) ps->main.startColor = engine::MinMaxColor::Constant(color);
}

void RetractFX::MoveTo(const glm::vec3& target, float duration) {
    // Callbacks are attached once and serve later flights too.
    if (!posTweener) {
        posTweener = std::make_unique<OrvaneKit::TweenVector3>();
        posTweener->OnUpdate([this](const glm::vec3& p, float rate) {
            SetPosition(p);
            if (FXRoot) {
                glm::vec3 local = FXRoot->LocalPosition();
                // A curve value of 0.4 with MaxRadius 0.5 gives an offset of 0.2.
                local.x = MaxRadius * RadiusCurve.Evaluate(rate);
                FXRoot->SetLocalPosition(local);
            }
            rotateAngle += engine::Time::DeltaTime() * RotateSpeed;
            if (RotateRoot)
                RotateRoot->SetLocalRotation(glm::angleAxis(glm::radians(rotateAngle), glm::vec3(0, 0, 1)));
        });
        posTweener->OnComplete([this] { Destroy(); });
    }
    const glm::vec3 from = Position();
    // quatLookAt aims local -z, hence the negated direction; a near-zero one cannot be normalized,
    // so the old rotation stays.
    const glm::vec3 dir = target - from;
    // Local z along the flight, so the spin about z circles the flight line.
    if (glm::length(dir) > 1e-5f) SetRotation(glm::quatLookAt(-glm::normalize(dir), glm::vec3(0, 1, 0)));
    rotateAngle = engine::Random::Range(0.f, 360.f);
    posTweener->Play(from, target, duration);
}

void RetractFX::Update() {
    if (posTweener) posTweener->TweenUpdate(engine::Time::DeltaTime());
}

void RetractFX::Reset() {
    PoolInstance::Reset();
    if (posTweener) posTweener->Pause();
    if (FXRoot) {
        FXRoot->SetLocalPosition(glm::vec3(0.f));
        FXRoot->SetLocalRotation(glm::quat(1, 0, 0, 0));
        FXRoot->SetLocalScale(glm::vec3(1.f));
    }
}
