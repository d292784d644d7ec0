// The bottle's play effects as templates: the fill celebration, the undo flight, the shuffle whirl and
// the new-bottle puff. Particle systems only; their colours are set by the code that plays them.
#include "content/Content.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Templates.h"
#include "engine/anim/Curve.h"
#include "puzzle/BottleFillFX.h"
#include "puzzle/NewBottleFX.h"
#include "puzzle/RetractFX.h"
#include "puzzle/ShuffleFX.h"

namespace {

// Four builders each assemble one effect: a root object carrying its own effect component, with
// particle systems hung below it. Every system comes from Particles, which sets shared defaults
// (no loop, no automatic start, shrinking particles) that the builder then overrides, so a
// builder's settings must follow that call. The fill effect keeps the manual start and hands its
// systems to the component. The undo, shuffle and new-bottle systems switch playOnAwake back on.
// RegisterEffects passes the builders to the template registry as functions, so nothing is built
// at registration.
engine::ParticleSystem* Particles(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0.2f);
    Content::AddParticleRenderer(ps);
    return ps;
}

// Both systems keep playOnAwake false from Particles, so they stay silent until something plays
// them. BubblePS and SmokePS are the handles for that, and must be set before the effect is used.
engine::GameObject* BuildFillFX(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("BottleFillFX", parent);
    auto* fx = root->AddComponent<BottleFillFX>();
    fx->LifeTime = 2.5f;
    fx->SmokeTime = 0.9f;

    engine::ParticleSystem* bubbles = Particles("Bubbles", root);
    // Emission for 0.8 s at 40 a second gives about 32 bubbles. The last can live 1.1 s, so they
    // are gone by 1.9 s, within the LifeTime of 2.5; lengthening either value eats into that
    // margin.
    bubbles->main.duration = 0.8f;
    bubbles->main.startLifetime = engine::MinMaxFloat::Between(0.6f, 1.1f);
    bubbles->main.startSpeed = engine::MinMaxFloat::Between(1.2f, 2.2f);
    bubbles->main.startSize = engine::MinMaxFloat::Between(0.06f, 0.14f);
    bubbles->emission.rateOverTime = 40;
    bubbles->shape.type = engine::ShapeType::Cone;  // rises: the object is turned so +z points up
    bubbles->shape.angle = 8;
    bubbles->shape.radius = 0.3f;
    // A bubble rises speed times lifetime: from 1.2 * 0.6 = 0.72 up to 2.2 * 1.1 = 2.42 units,
    // which stays below the smoke placed at 3.1.
    bubbles->gameObject()->transform()->SetLocalEulerAngles(glm::vec3(-90, 0, 0));
    fx->BubblePS = bubbles;

    engine::ParticleSystem* smoke = Particles("Smoke", root);
    smoke->gameObject()->transform()->SetLocalPosition(glm::vec3(0, 3.1f, 0));
    smoke->main.duration = 0.3f;
    smoke->main.startLifetime = engine::MinMaxFloat::Between(0.5f, 0.9f);
    smoke->main.startSpeed = engine::MinMaxFloat::Between(0.6f, 1.2f);
    smoke->main.startSize = engine::MinMaxFloat::Between(0.3f, 0.5f);
    smoke->main.startColor = engine::MinMaxColor::Constant(engine::Color(1, 1, 1, 0.8f));
    // A zero rate leaves the burst as the sole source: 14 puffs at once when the system starts,
    // none after.
    smoke->emission.rateOverTime = 0;
    smoke->emission.bursts = {{0.f, 14}};
    smoke->shape.type = engine::ShapeType::Sphere;
    smoke->shape.radius = 0.25f;
    fx->SmokePS = smoke;
    return root;
}

engine::GameObject* BuildRetractFX(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("RetractFX", parent);
    auto* fx = root->AddComponent<RetractFX>();
    // Two nested objects split the motion: FXRoot can be moved out from the centre while turning
    // RotateRoot swings it round, which makes the spiral. The particle systems must hang under
    // FXRoot to follow both.
    engine::GameObject* rotate = engine::GameObject::Create("RotateRoot", root);
    engine::GameObject* fxRoot = engine::GameObject::Create("FXRoot", rotate);
    engine::ParticleSystem* trail = Particles("Trail", fxRoot);
    trail->main.looping = true;
    trail->main.playOnAwake = true;
    trail->main.duration = 1;
    // A dense ribbon of droplets left behind in world space, so the spiral reads as a flight path.
    trail->main.startLifetime = engine::MinMaxFloat::Between(0.35f, 0.6f);
    trail->main.startSpeed = engine::MinMaxFloat::Constant(0.15f);
    trail->main.startSize = engine::MinMaxFloat::Between(0.14f, 0.26f);
    trail->main.simulationSpace = engine::SimulationSpace::World;
    // At 220 a second and at most 0.6 s of life, up to 132 droplets are alive at once, so the cap
    // of 160 does not thin the ribbon. Raise it along with the rate or lifetime.
    trail->main.maxParticles = 160;
    trail->emission.rateOverTime = 220;
    trail->shape.type = engine::ShapeType::Sphere;
    trail->shape.radius = 0.08f;
    // A bright core that carries the flight itself.
    engine::ParticleSystem* glow = Particles("Glow", fxRoot);
    glow->main.looping = true;
    glow->main.playOnAwake = true;
    glow->main.duration = 1;
    glow->main.startLifetime = engine::MinMaxFloat::Constant(0.18f);
    glow->main.startSpeed = engine::MinMaxFloat::Constant(0.f);
    glow->main.startSize = engine::MinMaxFloat::Between(0.35f, 0.45f);
    glow->main.startColor = engine::MinMaxColor::Constant(engine::Color(1.f, 1.f, 1.f, 0.55f));
    // Local space keeps the glow on the moving FXRoot, while the trail's world space leaves its
    // droplets behind. With zero speed and no drift the glow stays a compact spot; about 90 * 0.18
    // = 16 particles overlap in it.
    glow->main.simulationSpace = engine::SimulationSpace::Local;
    glow->main.maxParticles = 32;
    glow->emission.rateOverTime = 90;
    fx->RotateRoot = rotate->transform();
    fx->FXRoot = fxRoot->transform();
    // Out from the line, widest mid-flight, back onto it at the landing.
    fx->RadiusCurve = engine::Curve({{0, 0, 0, 3}, {0.5f, 1, 0, 0}, {1, 0, -3, 0}});
    return root;
}

engine::GameObject* BuildShuffleFX(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("ShuffleFX", parent);
    auto* fx = root->AddComponent<ShuffleFX>();
    fx->LifeTime = 1.8f;
    engine::ParticleSystem* whirl = Particles("Whirl", root);
    whirl->main.playOnAwake = true;
    whirl->main.duration = 1.2f;
    whirl->main.startLifetime = engine::MinMaxFloat::Between(0.4f, 0.7f);
    whirl->main.startSpeed = engine::MinMaxFloat::Between(0.8f, 1.4f);
    whirl->main.startSize = engine::MinMaxFloat::Between(0.1f, 0.2f);
    whirl->main.startColor =
        engine::MinMaxColor::Between(engine::Color(0.7f, 0.9f, 1.f), engine::Color(1, 1, 1));
    whirl->emission.rateOverTime = 50;
    whirl->shape.type = engine::ShapeType::Circle;
    whirl->shape.radius = 0.7f;
    whirl->rotationOverLifetime.enabled = true;
    whirl->gameObject()->transform()->SetLocalPosition(glm::vec3(0, 1.6f, 0));
    // The circle shape lies in the object's own XY plane; a quarter turn about x lays it flat, so
    // the ring spreads around the bottle instead of standing upright.
    whirl->gameObject()->transform()->SetLocalEulerAngles(glm::vec3(90, 0, 0));
    return root;
}

engine::GameObject* BuildNewBottleFX(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("NewBottleFX", parent);
    auto* fx = root->AddComponent<NewBottleFX>();
    fx->LifeTime = 2.f;
    engine::ParticleSystem* puff = Particles("Smoke", root);
    puff->main.playOnAwake = true;
    puff->main.startDelay = 1.0f;  // the puff covers the bottle as it grows in
    puff->main.duration = 0.4f;
    puff->main.startLifetime = engine::MinMaxFloat::Between(0.5f, 0.9f);
    puff->main.startSpeed = engine::MinMaxFloat::Between(0.8f, 1.6f);
    puff->main.startSize = engine::MinMaxFloat::Between(0.4f, 0.7f);
    puff->main.startColor = engine::MinMaxColor::Constant(engine::Color(1, 1, 1, 0.85f));
    puff->emission.rateOverTime = 0;
    // The burst time counts from the end of startDelay, so the 20 puffs appear at 1.0 s and the
    // last fades by 1.0 + 0.9 = 1.9 s, just inside the LifeTime of 2. A longer delay needs a
    // longer LifeTime.
    puff->emission.bursts = {{0.f, 20}};
    puff->shape.type = engine::ShapeType::Sphere;
    puff->shape.radius = 0.5f;
    puff->gameObject()->transform()->SetLocalPosition(glm::vec3(0, 1.4f, 0));
    return root;
}

}  // namespace

void Content::RegisterEffects() {
    engine::Templates::Register("FX/BottleFillFX", BuildFillFX);
    engine::Templates::Register("FX/RetractFX", BuildRetractFX);
    engine::Templates::Register("FX/ShuffleFX", BuildShuffleFX);
    engine::Templates::Register("Fx/NewBottleFX", BuildNewBottleFX);
}
