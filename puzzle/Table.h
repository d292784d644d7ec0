// The bare table under the bottles: a tap on it (not on a bottle) puts the lifted bottle back.
#pragma once

#include <functional>

#include "engine/PointerEvents.h"
#include "kit/AdvanceBehaviour.h"

class Table : public OrvaneKit::AdvanceBehaviour, public engine::IPointerClickHandler {
public:
    // The play controller's ClickBlank; it sets this when it wakes. Unset, a tap does nothing.
    static inline std::function<void()> OnClickBlank;

    void OnPointerClick(const engine::PointerEventData& data) override;
};
