// An untextured interface graphic whose top edge is an animated sine wave: the crest of rising water
// on the cut transition's cover. Vertices are rebuilt every frame, since the wave moves.
#pragma once

#include <glm/glm.hpp>

#include "engine/Color.h"
#include "engine/ui/Graphic.h"

class WaveImage : public engine::Graphic {
public:
    engine::Color RightColor = engine::Color::White();  // the raised top vertices
    engine::Color LeftColor = engine::Color::White();   // the bottom vertices
    int sampleCount = 0;      // columns across the rectangle; fewer than 2 draws nothing
    float reduceRate = 1;     // fraction of sampleCount actually used (1 once created)
    float amplitude = 0;      // canvas units the crest rises and falls
    float speed = 0;          // radians of wave phase per second of game time
    float waveCount = 4;      // whole waves across the width
    glm::vec2 rectSize{0.f};  // the size the last mesh was built for

protected:
    void Awake() override;
    void PopulateMesh(engine::UiMesh& mesh, float pixelScale) override;

private:
    // Wave phase (radians) of a local x, with the wave length waveLength.
    static float Phase(float x, float waveLength);
};
