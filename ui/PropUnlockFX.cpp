// The prop flight.
#include "ui/PropUnlockFX.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {
// Seconds the burst is given on screen after the icon lands, before the effect goes back to its pool.
constexpr float BurstTime = 1.f;
}  // namespace

void PropUnlockFX::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
    if (engine::Image* icon = Icon.Get(); icon && sprite) icon->sprite = std::move(sprite);
}

void PropUnlockFX::Play(glm::vec2 start, glm::vec2 end, float duration, std::function<void()> onFinish) {
    if (!baseLifeTime_) baseLifeTime_ = LifeTime;
    // A flight longer than the template's life would be parked before it lands and never report.
    LifeTime = std::max(*baseLifeTime_, std::max(duration, 0.f) + BurstTime);
    engine::RectTransform* rt = mRectTransform();
    auto place = [rt](const glm::vec3& p) {
        if (!rt) return;
        rt->anchoredPosition = glm::vec2(p);
        rt->ApplyLayout();  // world positions (the trail's) follow at once
    };
    place(glm::vec3(start, 0));
    if (!posTween_) {
        posTween_ = std::make_unique<OrvaneKit::TweenVector3>();
        posTween_->OnUpdate([place](const glm::vec3& p, float) { place(p); });
    }
    engine::GameObject* shown = Badge ? Badge.Get() : (Icon ? Icon->gameObject() : nullptr);
    if (shown) shown->SetActive(true);
    engine::Ref<engine::ParticleSystem> explode = ExplodePs;
    engine::Ref<engine::ParticleSystem> trail = TrailPs;
    engine::Ref<engine::GameObject> badge(shown);
    posTween_->OnComplete(
        [explode, trail, badge, onFinish = std::move(onFinish)] {
            // The prop has gone into its button: what is left is the burst and the tail fading out.
            if (engine::GameObject* go = badge.Get()) go->SetActive(false);
            if (engine::ParticleSystem* ps = trail.Get()) ps->Stop(false, false);
            if (engine::ParticleSystem* ps = explode.Get()) {
                ps->Stop(true, false);
                ps->Play(false);
            }
            if (onFinish) onFinish();
        },
        true);
    posTween_->Play(glm::vec3(start, 0), glm::vec3(end, 0), duration);
    if (engine::ParticleSystem* ps = TrailPs.Get()) {
        ps->Stop(true, false);  // sparks of an earlier flight on this copy are not this one's
        ps->Play(false);
    }
}

void PropUnlockFX::Update() {
    BaseFX::Update();
    if (posTween_ && gameObject()->ActiveInHierarchy()) posTween_->TweenUpdate(engine::Time::DeltaTime());
}
