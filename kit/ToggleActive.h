// Switches two groups of objects in opposite directions, driven by a toggle's value.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "kit/AdvanceBehaviour.h"

namespace OrvaneKit {

class ToggleActive : public AdvanceBehaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> actives;    // shown when on
    std::vector<engine::Ref<engine::GameObject>> deactives;  // shown when off

    void SetIsOn(bool isOn) { OnToggleValueChange(isOn); }
    void OnToggleValueChange(bool isOn) {
        for (auto& go : actives)
            if (go && go->ActiveSelf() != isOn) go->SetActive(isOn);
        for (auto& go : deactives)
            if (go && go->ActiveSelf() == isOn) go->SetActive(!isOn);
    }
};

}  // namespace OrvaneKit
