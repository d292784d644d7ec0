// The coin flight: aiming the coin system, and counting coins off as they arrive.
#include "ui/CashFX.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/UIManager.h"

namespace {
// Local space of t to the local space of its ancestor root, rectangles laid out as they are drawn.
glm::mat4 ToAncestor(const engine::Transform* t, const engine::Transform* root) {
    glm::mat4 m(1.f);
    for (; t && t != root; t = t->Parent()) {
        const auto* rt = dynamic_cast<const engine::RectTransform*>(t);
        m = (rt ? rt->LayoutLocalMatrix() : t->LocalMatrix()) * m;
    }
    return m;
}

}  // namespace

void CashFX::Awake() {
    Prepare();
}

void CashFX::Prepare() {
    // A template may wake this before it has set the life time and the coin system, so the first
    // flight finishes what waking could not.
    if (!CashPs) CashPs = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    engine::ParticleSystem* ps = CashPs.Get();
    if (!ps || prepared_) return;
    prepared_ = true;
    particles_.resize(static_cast<std::size_t>(std::max(0, ps->main.maxParticles)));
}

void CashFX::OnEnable() {
    BaseFX::OnEnable();
    isRunning_ = false;
}

void CashFX::Play(glm::vec2 start, glm::vec2 target, float worldDistance, float duration,
                  Callback firstFinish, Callback everyFinish, bool settlementMenu) {
    Prepare();
    if (!baseLifeTime_) baseLifeTime_ = LifeTime;  // the template's, before any flight stretched it
    engine::ParticleSystem* ps = CashPs.Get();
    if (!ps) {
        engine::Log::Warning("cash effect without a coin system");
        return;
    }
    startPos_ = start;
    targetPos_ = target;
    distance_ = glm::length(target - start);
    if (!(worldDistance > 0) || !std::isfinite(worldDistance)) {
        // Coins with no speed would never arrive and the counter would never hear of them.
        engine::Log::Warning("cash effect: no flight distance, flying the rectangle distance");
        worldDistance = distance_ > 0 ? distance_ : 1.f;
    }

    UIManager* ui = UIManager::RecordedInstance();
    engine::RectTransform* root = ui ? ui->Rect() : nullptr;
    const float rootScale = root ? root->LossyScale().x : 1.f;
    const float s = CoinScale * (rootScale > 0 ? rootScale : 1.f);
    engine::Transform* psT = ps->transform();
    psT->SetLocalScale(glm::vec3(s));
    if (engine::RectTransform* rt = mRectTransform()) {
        rt->anchoredPosition = start;
        rt->ApplyLayout();
    }

    ps->Stop(true);  // coins of an earlier flight on this copy are not this flight's
    ps->main.duration = std::max(duration, 1e-3f);
    ps->main.looping = false;
    // The coin system moves at its whole hierarchy's scale, the interface's included: the world
    // distance is taken back to the effect's units, so a flight lasts as long whatever that scale.
    const float worldScale = mRectTransform() ? mRectTransform()->LossyScale().x : 1.f;
    const float layerDistance = worldDistance / (worldScale > 0 ? worldScale : 1.f);
    ps->main.startSpeed = engine::MinMaxFloat::Constant(layerDistance / s * 1.05f);
    ps->main.simulationSpeed = settlementMenu ? 1.3f : 1.f;
    ps->sizeOverLifetime.enabled = settlementMenu;
    // Coins are drawn at their size in world units, whatever the system's scale: the template's
    // sizes are in the same coin units as its shape, so they take the scale here.
    if (!baseSize_) baseSize_ = ps->main.startSize;
    ps->main.startSize = {baseSize_->min * s, baseSize_->max * s, baseSize_->random};

    // The template's shape leaves along +x of the layer (its y turn of 90 degrees); a turn of -theta
    // about x then aims it at the target, theta counter-clockwise from +x.
    const glm::vec2 d = target - start;
    const float theta = distance_ > 0 ? glm::degrees(std::atan2(d.y, d.x)) : 0.f;
    ps->shape.rotation.x = -theta;

    // In the system's own seconds (the simulation speed quickens them all alike).
    const float layerSpeed = layerDistance * 1.05f;
    const float travel = ArriveFraction * distance_ / layerSpeed;
    // A coin lives a little past its arrival, so the shrink of the settlement's style plays over
    // the flight and a coin that somehow missed its mark still goes.
    ps->main.startLifetime = engine::MinMaxFloat::Constant(travel * 1.3f + 0.1f);
    // A flight longer than the template's life would be parked with coins still in the air.
    LifeTime = std::max(*baseLifeTime_, (ps->main.duration + travel) / ps->main.simulationSpeed + 0.5f);

    onFirstArrive_ = std::move(firstFinish);
    onEveryArrive_ = std::move(everyFinish);
    isRunning_ = true;
    firstArrive_ = true;
    ps->Play();
}

glm::vec2 CashFX::ToEffectSpace(const engine::ParticleSystem& ps, const glm::vec3& p) const {
    glm::vec4 local(p, 1.f);
    if (ps.main.simulationSpace == engine::SimulationSpace::World)
        local = ps.transform()->WorldToLocalMatrix() * local;
    return glm::vec2(ToAncestor(ps.transform(), transform()) * local);
}

void CashFX::Update() {
    BaseFX::Update();
    if (isRunning_ && gameObject()->ActiveInHierarchy()) CheckArrivals();
}

void CashFX::CheckArrivals() {
    engine::ParticleSystem* ps = CashPs.Get();
    if (!ps) return;
    std::span<const engine::Particle> live = ps->Particles();
    const std::size_t count = std::min(live.size(), particles_.size());
    std::copy_n(live.begin(), count, particles_.begin());
    const float arrive = ArriveFraction * distance_;
    int arrived = 0;
    for (std::size_t i = 0; i < count; ++i) {
        engine::Particle& p = particles_[i];
        if (glm::length(ToEffectSpace(*ps, p.position)) > arrive) {
            p.remainingLifetime = 0;
            ++arrived;
        }
    }
    if (arrived == 0) return;
    // Arrived coins leave the system now: they are neither drawn at the counter nor seen again.
    ps->SetParticles(std::span<const engine::Particle>(particles_.data(), count));
    // The callbacks come last: one may return this effect or start another flight on it.
    const Callback every = onEveryArrive_;
    for (int i = 0; i < arrived; ++i) {
        if (every) every();
        if (firstArrive_) {
            firstArrive_ = false;
            if (onFirstArrive_) {
                const Callback first = onFirstArrive_;
                first();
            }
        }
    }
}
