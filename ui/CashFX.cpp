// The coin flight: aiming the coin system, and counting coins off as they arrive.
#include "ui/CashFX.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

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

// The particle system offers its live particles read-only and no setter yet; they sit in its own
// (non-const) pool, so writing them back through the view is sound. Swap for a setter when it comes.
void WriteBack(engine::ParticleSystem& ps, const std::vector<engine::Particle>& buffer, std::size_t count) {
    std::span<const engine::Particle> live = ps.Particles();
    auto* dst = const_cast<engine::Particle*>(live.data());
    std::copy_n(buffer.begin(), std::min(count, live.size()), dst);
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
    if (!ps || prepared) return;
    prepared = true;
    particles.resize(static_cast<std::size_t>(std::max(0, ps->main.maxParticles)));
    std::shared_ptr<float> speed = simulationSpeed;
    ps->SetTimeScaleSource([speed] { return *speed; });
}

void CashFX::OnEnable() {
    BaseFX::OnEnable();
    isRunning = false;
}

void CashFX::Play(glm::vec2 start, glm::vec2 target, float worldDistance, float duration,
                  Callback firstFinish, Callback everyFinish, bool settlementMenu) {
    Prepare();
    if (!baseLifeTime) baseLifeTime = LifeTime;  // the template's, before any flight stretched it
    engine::ParticleSystem* ps = CashPs.Get();
    if (!ps) {
        engine::Log::Warning("cash effect without a coin system");
        return;
    }
    startPos = start;
    targetPos = target;
    distance = glm::length(target - start);
    if (!(worldDistance > 0) || !std::isfinite(worldDistance)) {
        // Coins with no speed would never arrive and the counter would never hear of them.
        engine::Log::Warning("cash effect: no flight distance, flying the rectangle distance");
        worldDistance = distance > 0 ? distance : 1.f;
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
    ps->main.startSpeed = engine::MinMaxFloat::Constant(worldDistance / s * 1.05f);
    *simulationSpeed = settlementMenu ? 1.3f : 1.f;
    ps->sizeOverLifetime.enabled = settlementMenu;

    // The coins leave along the emitter's +z: turn +z onto +x, then +x towards the target.
    const glm::vec2 d = target - start;
    const float theta = distance > 0 ? std::atan2(d.y, d.x) : 0.f;
    psT->SetLocalRotation(glm::angleAxis(theta, glm::vec3(0, 0, 1)) *
                          glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));

    // A flight longer than the template's life would be parked with coins still in the air.
    const float layerSpeed = worldDistance * 1.05f * *simulationSpeed;
    const float travel = ArriveFraction * distance / layerSpeed;
    LifeTime = std::max(*baseLifeTime, ps->main.duration / *simulationSpeed + travel + 0.5f);

    onFirstArrive = std::move(firstFinish);
    onEveryArrive = std::move(everyFinish);
    isRunning = true;
    firstArrive = true;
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
    if (isRunning && gameObject()->ActiveInHierarchy()) CheckArrivals();
}

void CashFX::CheckArrivals() {
    engine::ParticleSystem* ps = CashPs.Get();
    if (!ps) return;
    std::span<const engine::Particle> live = ps->Particles();
    const std::size_t count = std::min(live.size(), particles.size());
    std::copy_n(live.begin(), count, particles.begin());
    const float arrive = ArriveFraction * distance;
    int arrived = 0;
    for (std::size_t i = 0; i < count; ++i) {
        engine::Particle& p = particles[i];
        if (p.remainingLifetime <= 0) continue;  // counted already, leaving on the system's next step
        if (glm::length(ToEffectSpace(*ps, p.position)) > arrive) {
            p.remainingLifetime = 0;
            ++arrived;
        }
    }
    if (arrived == 0) return;
    WriteBack(*ps, particles, count);
    // The callbacks come last: one may return this effect or start another flight on it.
    const Callback every = onEveryArrive;
    for (int i = 0; i < arrived; ++i) {
        if (every) every();
        if (firstArrive) {
            firstArrive = false;
            if (onFirstArrive) {
                const Callback first = onFirstArrive;
                first();
            }
        }
    }
}
