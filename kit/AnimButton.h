// A button whose target graphic's own colour also fades to the disabled colour when it is disabled
// and back to the normal colour otherwise, alpha included, so a disabled button greys out whole.
#pragma once

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"

namespace OrvaneKit {

class AnimButton : public engine::Button {
public:
    static constexpr float FadeTime = 0.1f;  // unscaled seconds

protected:
    void OnStateTransition(State state, bool instant) override {
        engine::Graphic* g = targetGraphic.Get();
        if (!gameObject()->ActiveInHierarchy() || !g) return;
        from_ = g->color;
        to_ = state == State::Disabled ? colors.disabledColor : colors.normalColor;
        elapsed_ = 0;
        fading_ = !instant;
        if (instant) g->color = to_;
    }
    void Update() override {
        Button::Update();
        engine::Graphic* g = targetGraphic.Get();
        if (!fading_ || !g) return;
        elapsed_ += engine::Time::UnscaledDeltaTime();
        const float t = elapsed_ >= FadeTime ? 1.f : elapsed_ / FadeTime;
        g->color = engine::Color::Lerp(from_, to_, t);
        if (t >= 1.f) fading_ = false;
    }

private:
    engine::Color from_, to_;
    float elapsed_ = 0;
    bool fading_ = false;
};

}  // namespace OrvaneKit
