// The celebration of a bottle just solved: bubbles in the bottle's colour, then a puff of smoke with
// a buzz, and the smoke sound (the last one when the whole table is solved).
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "kit/BaseFX.h"
#include "kit/Pool.h"

namespace engine {
class ParticleSystem;
}

class BottleFillFX : public OrvaneKit::BaseFX {
public:
    // Asks the play rules whether every bottle is solved; unset reads as not.
    static inline std::function<bool()> IsAllFinish;

    engine::ParticleSystem* BubblePS = nullptr;
    engine::ParticleSystem* SmokePS = nullptr;
    float SmokeTime = 0.9f;  // seconds after the effect starts that its animation fires the smoke

    void PlaySmokeFX();
    void SetColor(const engine::Color& color);

protected:
    void OnEnable() override;
    void Update() override;

private:
    float smokeTimer_ = 0;
    bool smokeDone_ = false;
};

class BottleFillFXFactory : public OrvaneKit::Pool<BottleFillFXFactory, BottleFillFX> {
public:
    std::vector<engine::Color> Colors;  // bubble colour of code c at index c - 1

    std::string TemplatePath() const override { return "FX/BottleFillFX"; }
    // Starts the effect at bottlePos (the water bottom) for a bottle of colour code waterType.
    BottleFillFX* Play(const glm::vec3& bottlePos, int waterType);

protected:
    void OnAwake() override;
};
