// Deactivates its own object KeepTime seconds after it was enabled.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace OrvaneKit {

class AutoDeactivate : public engine::Component {
public:
    float KeepTime = 1.f;  // seconds of game time

protected:
    void OnEnable() override { timer_ = KeepTime; }
    void LateUpdate() override {
        timer_ -= engine::Time::DeltaTime();
        // Sixty steps of 1/60 s leave a float crumb above zero; a second is a second.
        if (timer_ <= 1e-5f) gameObject()->SetActive(false);
    }

private:
    float timer_ = 0;
};

}  // namespace OrvaneKit
