// At start, gives an image's rectangle the pivot its sprite was authored with, so it turns and
// scales about the same point.
#pragma once

#include "engine/ui/Image.h"
#include "kit/ComponentHelpers.h"

namespace OrvaneKit {

class SetCustomPivot : public engine::Component {
protected:
    void Start() override {
        if (auto* image = GetComponent<engine::Image>()) ImageExtension::SetCustomPivot(image);
    }
};

}  // namespace OrvaneKit
