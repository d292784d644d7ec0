// The light of a theme scene. Our scenes fake their shadows with soft dark shapes under the props; the
// light owns them so that weak devices can switch them off as one.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

class ThemeLight : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> ShadowGos;  // the shadow shapes it casts

    bool Shadows() const { return shadows_; }
    // Shows or hides every shadow shape.
    void SetShadows(bool on) {
        shadows_ = on;
        for (auto& go : ShadowGos)
            if (go) go->SetActive(on);
    }

private:
    bool shadows_ = true;
};
