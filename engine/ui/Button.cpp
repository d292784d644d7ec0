// Button states, colour fades and clicks.
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"

namespace engine {
void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    shownState_ = CurrentState();
    StartFade(true);
}

void Button::OnDisable() {
    pointerDown_ = false;
    if (Graphic* g = targetGraphic.Get()) g->tint = TargetTint(State::Normal);
}

bool Button::PointerOver() const {
    for (GameObject* go = PointerEvents::HoverObject(); go; go = go->Parent())
        if (go == gameObject()) return true;
    return false;
}

Button::State Button::CurrentState() const {
    if (!interactable) return State::Disabled;
    if (pointerDown_ && Input::PointerHeld()) return PointerOver() ? State::Pressed : State::Highlighted;
    // A touch screen has no hover: over the button while no press is under way counts on desktop.
    if (!Input::PointerHeld() && PointerOver()) return State::Highlighted;
    return State::Normal;
}

Color Button::TargetTint(State s) const {
    Color c = s == State::Pressed       ? colors.pressedColor
              : s == State::Highlighted ? colors.highlightedColor
              : s == State::Disabled    ? colors.disabledColor
                                        : colors.normalColor;
    const float m = colors.colorMultiplier;
    return {std::min(1.f, c.r * m), std::min(1.f, c.g * m), std::min(1.f, c.b * m), std::min(1.f, c.a * m)};
}

void Button::StartFade(bool instant) {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    fadeFrom_ = g->tint;
    fadeTo_ = TargetTint(shownState_);
    fadeElapsed_ = 0;
    fadeTime_ = instant ? 0.f : std::max(0.f, colors.fadeDuration);
    if (fadeTime_ <= 0) g->tint = fadeTo_;
    OnStateTransition(shownState_, instant);
}

void Button::Update() {
    if (pointerDown_ && !Input::PointerHeld()) pointerDown_ = false;  // released where no handler saw it
    const State s = CurrentState();
    if (s != shownState_) {
        shownState_ = s;
        StartFade(false);
    }
    Graphic* g = targetGraphic.Get();
    if (!g || fadeElapsed_ >= fadeTime_) return;
    // Unscaled: a paused game still shows its buttons respond.
    fadeElapsed_ += Time::UnscaledDeltaTime();
    g->tint = Color::Lerp(fadeFrom_, fadeTo_, std::min(1.f, fadeElapsed_ / fadeTime_));
}

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // By index: a listener may add listeners; a cleared list ends the loop.
    for (std::size_t i = 0; i < onClick_.size(); ++i) {
        const std::shared_ptr<const Listener> l = onClick_[i];
        (*l)();
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    if (interactable) pointerDown_ = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace engine
