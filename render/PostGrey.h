// The tutorial's mask: darkens and tints the whole frame, so that what is drawn over it afterwards (the
// highlighted bottles, by a command list) stands out.
#pragma once

#include "engine/Color.h"
#include "render/PostEffectBase.h"

class PostGrey : public PostEffectBase {
public:
    // Multiplies the frame's colour, by its alpha's share: (0.35, 0.35, 0.35, 1) keeps 35 % of the light.
    engine::Color BaseColor{0.35f, 0.35f, 0.35f, 1.f};
    static int MaskColorID();  // "_MaskColor"

    void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;
};
