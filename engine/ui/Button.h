// A button: tints its target graphic for the normal, highlighted (pointer over it), pressed and
// disabled states with a short fade on the unscaled clock, and calls its listeners on a click that
// the pointer events deliver (press and release on the button).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // unscaled seconds
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // unset: the graphic on the button's own object, found at Awake
    bool interactable = true;

    using Listener = std::function<void()>;
    // Listeners run in the order added; one may add or clear listeners while they run.
    void AddListener(Listener listener) {
        onClick_.push_back(std::make_shared<const Listener>(std::move(listener)));
    }
    void RemoveAllListeners() { onClick_.clear(); }

    State CurrentState() const;
    // Runs the listeners as a click would (not when not interactable).
    void Press();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // After the usual transition to a new visual state has started (instant: no fade).
    virtual void OnStateTransition(State /*state*/, bool /*instant*/) {}

private:
    Color TargetTint(State s) const;
    void StartFade(bool instant);
    bool PointerOver() const;

    // Shared, so that a press holds the listener it runs (one may clear the list) without copying it.
    std::vector<std::shared_ptr<const Listener>> onClick_;
    bool pointerDown_ = false;
    State shownState_ = State::Normal;
    Color fadeFrom_ = Color::White(), fadeTo_ = Color::White();
    float fadeElapsed_ = 0, fadeTime_ = 0;
};

}  // namespace engine
