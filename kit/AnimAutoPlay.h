// Plays a clip of the object's legacy animation player from a set point every time it is enabled.
#pragma once

#include <string>

#include "engine/anim/Animation.h"

namespace OrvaneKit {

class AnimAutoPlay : public engine::Component {
public:
    std::string AnimName;
    float StartTime = 0;  // normalised time, 0..1

protected:
    void Awake() override { anim_ = GetComponent<engine::Animation>(); }
    void OnEnable() override {
        if (!anim_) return;
        anim_->Play(AnimName);
        anim_->SetNormalizedTime(AnimName, StartTime);
    }

private:
    engine::Animation* anim_ = nullptr;
};

}  // namespace OrvaneKit
