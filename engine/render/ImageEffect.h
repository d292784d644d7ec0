// A full-screen step on a camera's image (a blur, a darkening mask).
#pragma once

#include <algorithm>
#include <vector>

#include "engine/Component.h"

namespace engine {

class RenderTexture;

// A component on a camera's object: after the camera draws, each enabled ImageEffect on that object, in
// the order they were added, turns the camera's image into the next one. The last writes the camera's
// real target (its targetTexture or the screen).
class ImageEffect : public Component {
public:
    ImageEffect() { Registry().push_back(this); }
    ~ImageEffect() override {
        auto& all = Registry();
        all.erase(std::find(all.begin(), all.end(), this));
    }
    ImageEffect(const ImageEffect&) = delete;
    ImageEffect& operator=(const ImageEffect&) = delete;

    // Whether the object holds an effect that is enabled and not going: a look over the few effects
    // there are, not a cast of every component of every camera every frame.
    static bool AnyLiveOn(const GameObject* object) {
        for (const ImageEffect* e : Registry())
            if (e->gameObject() == object && !e->IsDestroyRequested() && e->IsActiveAndEnabled()) return true;
        return false;
    }

    // Must write destination (every pixel) from source. Never called with source == destination.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;

private:
    static std::vector<ImageEffect*>& Registry() {
        static std::vector<ImageEffect*> all;
        return all;
    }
};

}  // namespace engine
