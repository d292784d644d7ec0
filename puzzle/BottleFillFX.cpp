// The fill celebration and its factory.
#include "puzzle/BottleFillFX.h"

#include <algorithm>

#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"

// Plays the celebration for a solved bottle in two stages. The factory's Play takes a pooled
// effect, places and colours it, then starts the bubbles, their sound and three delayed taps. The
// effect's own Update counts game time and fires the smoke once per enable, since OnEnable rearms
// the timer for a reused instance.
void BottleFillFX::OnEnable() {
    BaseFX::OnEnable();
    smokeTimer_ = 0;
    smokeDone_ = false;
}

void BottleFillFX::Update() {
    // Stands in for the animation event that fires the smoke.
    if (!smokeDone_) {
        smokeTimer_ += engine::Time::DeltaTime();
        if (smokeTimer_ >= SmokeTime) {
            smokeDone_ = true;
            PlaySmokeFX();
        }
    }
    BaseFX::Update();
}

void BottleFillFX::PlaySmokeFX() {
    if (SmokePS) SmokePS->Play();
    VibrateController::MMVibrate();
    // Asked when the smoke fires, not when the effect starts, so the table's state at that moment
    // picks the sound.
    const bool last = IsAllFinish && IsAllFinish();
    AudioManager::Instance()->PlaySound(last ? SoundType::WaterSmoke_Last : SoundType::WaterSmoke);
}

void BottleFillFX::SetColor(const engine::Color& color) {
    if (BubblePS) BubblePS->main.startColor = engine::MinMaxColor::Constant(color);
}

void BottleFillFXFactory::OnAwake() {
    Pool::OnAwake();
    // A palette filled in before waking is kept.
    if (Colors.empty()) {
        // Brighter than the water so the bubbles read against it.
        const float table[12][3] = {{1.f, .45f, .45f}, {.45f, .65f, 1.f}, {.55f, 1.f, .5f},
                                    {1.f, .95f, .45f}, {.85f, .5f, 1.f},  {1.f, .7f, .35f},
                                    {.5f, 1.f, 1.f},   {1.f, .6f, .85f},  {.75f, .75f, .75f},
                                    {.7f, .9f, .4f},   {.6f, .5f, .95f},  {.95f, .8f, .6f}};
        for (const auto& c : table) Colors.push_back(engine::Color(c[0], c[1], c[2], 1.f));
    }
}

BottleFillFX* BottleFillFXFactory::Play(const glm::vec3& bottlePos, int waterType) {
    BottleFillFX* fx = CreatePoolInstance();
    // Without an instance there is no sound or vibration either, and the caller gets null.
    if (!fx) return nullptr;
    fx->SetPosition(bottlePos);
    if (!Colors.empty()) {
        // Code 1 takes index 0; with twelve colours, code 0 also clamps to 0 and code 13 to 11.
        const int i = std::clamp(waterType - 1, 0, static_cast<int>(Colors.size()) - 1);
        fx->SetColor(Colors[static_cast<std::size_t>(i)]);
    }
    if (fx->BubblePS) fx->BubblePS->Play();
    AudioManager::Instance()->PlaySound(SoundType::WaterBubble);
    // Three light taps as the bubbles rise; on the factory, so they outlive nothing they need.
    DelayRun([] { VibrateController::LLVibrate(); }, 0.1f);
    // Each delay counts from this call, so the taps land 0.1 seconds apart.
    DelayRun([] { VibrateController::LLVibrate(); }, 0.2f);
    DelayRun([] { VibrateController::LLVibrate(); }, 0.3f);
    return fx;
}
