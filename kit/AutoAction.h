// Fires an action once, WaitTime seconds after the component is enabled.
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Time.h"

namespace OrvaneKit {

class AutoAction : public engine::Component {
public:
    std::function<void()> Action;
    float WaitTime = 2.f;  // seconds of game time

protected:
    void OnEnable() override {
        timer = 0;
        hasAction = false;
    }
    void Update() override {
        if (hasAction) return;
        timer += engine::Time::DeltaTime();
        if (WaitTime <= timer) {
            hasAction = true;
            if (Action) Action();
        }
    }

private:
    float timer = 0;
    bool hasAction = false;
};

}  // namespace OrvaneKit
