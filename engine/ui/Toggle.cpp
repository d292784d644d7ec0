// Toggle clicks and the check mark.
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Awake() {
    Button::Awake();
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    Show();
    if (!notify) return;
    for (std::size_t i = 0; i < onValueChanged_.size(); ++i) {
        // Called by index and through a copy: a listener that adds another may reallocate the
        // vector, which would destroy the function while it runs.
        ValueListener l = onValueChanged_[i];
        l(isOn_);
    }
}

void Toggle::OnPointerClick(const PointerEventData& data) {
    if (!interactable || !IsActiveAndEnabled()) return;
    // Flipped first, so the base click handling already sees the new state.
    SetIsOn(!isOn_);
    Button::OnPointerClick(data);
}

}  // namespace engine
