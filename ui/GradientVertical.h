// An interface image drawn as a vertical colour ramp, bottom colour to top colour along a curve, in
// rows; the sprite (if any) is sampled across the whole rectangle.
#pragma once

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/anim/Curve.h"
#include "engine/ui/Image.h"

class GradientVertical : public engine::Image {
public:
    engine::Color TopColor = engine::Color::White();
    engine::Color BottomColor = engine::Color::White();
    // Blend from bottom (0) to top (1) by height fraction 0..1.
    engine::Curve sampleCurve = engine::Curve::Linear(0, 0, 1, 1);
    int sampleCount = 2;      // rows, both edges included; fewer than 2 draws nothing
    glm::vec2 rectSize{0.f};  // the size the last mesh was built for

protected:
    void PopulateMesh(engine::UiMesh& mesh, float pixelScale) override;
    // Keyed, so that a steady ramp is neither built nor walked again every frame.
    bool WriteGeometryKey(engine::GeometryKey& key) const override;
};
