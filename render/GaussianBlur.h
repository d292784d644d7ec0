// A full-screen blur: the frame shrunk, blurred down then across with a separable Gaussian, and
// stretched back. Cheap because it works at the shrunk size.
#pragma once

#include "render/PostEffectBase.h"

class GaussianBlur : public PostEffectBase {
public:
    float BlurRadius = 1;  // texels of the shrunk image between taps
    int downSample = 2;    // the work is done at the size shifted right by this (2: a quarter across)
    int iteration = 1;     // down-then-across passes

    static int OffsetsID();  // "_offsets"

    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};
