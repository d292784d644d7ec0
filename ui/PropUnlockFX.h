// A prop's icon flying to its button with a trail behind it, bursting on arrival; pooled.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "kit/BaseFX.h"
#include "kit/LightTween.h"
#include "kit/Pool.h"

class PropUnlockFX : public OrvaneKit::BaseFX {
public:
    engine::Ref<engine::ParticleSystem> TrailPs;    // follows the icon by itself
    engine::Ref<engine::ParticleSystem> ExplodePs;  // played once on arrival
    engine::Ref<engine::Image> Icon;                // the prop's picture (the template's unless set)
    engine::Ref<engine::GameObject> Badge;  // what flies (the icon and its backing), if not Icon alone

    // Flies from start to end (points of the effects layer's rectangle space) in duration seconds,
    // linearly; on arrival the badge goes into the button (hidden, the trail stops emitting), the
    // burst plays, then onFinish runs (replacing any earlier flight's).
    void Play(glm::vec2 start, glm::vec2 end, float duration, std::function<void()> onFinish);
    // The icon's sprite for the next flights; null keeps the template's.
    void SetIcon(std::shared_ptr<engine::Sprite> sprite);

    // Null before the first flight.
    const OrvaneKit::TweenVector3* PosTween() const { return posTween_.get(); }

protected:
    void Update() override;

private:
    std::unique_ptr<OrvaneKit::TweenVector3> posTween_;
    std::optional<float> baseLifeTime_;  // the template's life time; a long flight gets longer
};

class PropUnlockFxFactory : public OrvaneKit::Pool<PropUnlockFxFactory, PropUnlockFX> {
public:
    std::string TemplatePath() const override { return "FX/PropUnlockFX"; }
    PropUnlockFX* NewFX() { return CreatePoolInstance(); }
};
