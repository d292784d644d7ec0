// Sets its renderer's sorting order and layer, when the component is created (runTime 0) or at its
// start (runTime 1). An object without a renderer is left alone.
#pragma once

#include <string>

#include "engine/render/RenderComponent.h"

namespace OrvaneKit {

class RendererSortingOrder : public engine::Component {
public:
    enum class RunTime { Awake = 0, Start = 1 };

    int SortingOrder = 0;
    std::string SortingLayerName = "Default";
    RunTime runTime = RunTime::Start;

protected:
    void Awake() override {
        if (runTime == RunTime::Awake) Apply();
    }
    void Start() override {
        if (runTime == RunTime::Start) Apply();
    }

private:
    void Apply() {
        auto* r = GetComponent<engine::RenderComponent>();
        if (!r) return;
        r->sortingOrder = SortingOrder;
        r->SetSortingLayerName(SortingLayerName);
    }
};

}  // namespace OrvaneKit
