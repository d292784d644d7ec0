// A three-piece frame stretched across its rectangle: the middle piece keeps its sprite's own width,
// the two sides share what is left. Kept up every frame, so the frame follows a resized rectangle.
#pragma once

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "kit/AdvanceBehaviour.h"

class StretchSides : public OrvaneKit::AdvanceBehaviour {
public:
    engine::Ref<engine::Image> LeftImg;
    engine::Ref<engine::Image> RightImg;
    engine::Ref<engine::Image> MiddleImg;

    // Middle at its sprite's width (pixels / pixels per unit), the sides at half the rest each;
    // heights kept. Missing pieces are skipped.
    void Stretch();
    // Set-up: the middle centred, the sides anchored to the left and right edges, all at native size.
    void Init();

protected:
    void Start() override { Stretch(); }
    void Update() override { Stretch(); }
};
