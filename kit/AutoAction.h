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
        timer_ = 0;
        hasAction_ = false;
    }
    void Update() override {
        if (hasAction_) return;
        timer_ += engine::Time::DeltaTime();
        if (WaitTime <= timer_) {
            hasAction_ = true;
            if (Action) Action();
        }
    }

private:
    float timer_ = 0;
    bool hasAction_ = false;
};

}  // namespace OrvaneKit
