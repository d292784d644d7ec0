// The toast's life: fade in, hold, fade out, hide.
#include "ui/ToastFX.h"

#include <algorithm>

#include "engine/GameObject.h"

void ToastFX::SetText(std::string text) {
    ToastInfo = std::move(text);
    if (engine::Text* label = Label.Get()) label->text = ToastInfo;
}

float ToastFX::Alpha() const {
    if (!(FadeTime > 0)) return 1.f;
    const float in = lifeTimer_ / FadeTime;
    const float out = (LifeTime - lifeTimer_) / FadeTime;
    return std::clamp(std::min(in, out), 0.f, 1.f);
}

void ToastFX::Destroy() {
    gameObject()->SetActive(false);
}

void ToastFX::OnEnable() {
    BaseFX::OnEnable();
    ApplyAlpha();  // the first drawn frame starts transparent, not at full strength
}

void ToastFX::Update() {
    BaseFX::Update();
    ApplyAlpha();
}

void ToastFX::ApplyAlpha() {
    const float a = Alpha();
    // The tint, not the colour: the authored colours stay as they are.
    if (engine::Image* bg = Background.Get()) bg->tint.a = a;
    if (engine::Text* label = Label.Get()) label->tint.a = a;
}
