// A full-screen step on a camera's image (a blur, a darkening mask).
#pragma once

#include "engine/Component.h"

namespace engine {

class RenderTexture;

// A component on a camera's object: after the camera draws, each enabled ImageEffect on that object, in
// the order they were added, turns the camera's image into the next one. The last writes the camera's
// real target (its targetTexture or the screen).
class ImageEffect : public Component {
public:
    // Must write destination (every pixel) from source. Never called with source == destination.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

}  // namespace engine
