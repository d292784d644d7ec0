// The strip at the bottom of the interface that keeps the banner advert's room free: sized once at
// start to the banner's height, 52 density-independent pixels, in interface units.
#pragma once

#include "engine/RectTransform.h"
#include "kit/AdvanceBehaviour.h"

class BannerBGAdapt : public OrvaneKit::AdvanceBehaviour {
public:
    static constexpr float BannerDip = 52;  // the banner's height in density-independent pixels

    // Its own rectangle unless set; one set by hand must live as long as this component.
    engine::RectTransform* RectTrans = nullptr;

    // Sets the rectangle's height (anchors kept) to GetBannerHeight().
    void Adapt();
    // Interface units: density x 52 x (interface height / screen pixels high); without a density from
    // the host (or a screen of no height), the rectangle's current height.
    float GetBannerHeight();
    // pxValue / density, rounded to the nearest integer; 0 for a density that is not positive.
    static int px2dip(float pxValue, float density);

protected:
    void Awake() override;
    void Start() override { Adapt(); }
};
