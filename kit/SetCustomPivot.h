// At start, gives an image's rectangle the pivot its sprite was authored with, so it turns and
// scales about the same point.
#pragma once

#include "engine/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace OrvaneKit {

class SetCustomPivot : public engine::Component {
protected:
    void Start() override {
        auto* image = GetComponent<engine::Image>();
        auto* rt = dynamic_cast<engine::RectTransform*>(transform());
        if (!image || !image->sprite || !rt) return;
        const glm::vec2 size = image->sprite->Size();
        if (size.x <= 0 || size.y <= 0) return;
        rt->pivot = image->sprite->pivot / size;
    }
};

}  // namespace OrvaneKit
