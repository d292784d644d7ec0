// The wave crest's geometry.
#include "ui/WaveImage.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/Time.h"

namespace {
// Draws a strip of quads with a flat bottom and a top edge that follows a sine moving with game
// time. PopulateMesh walks from left to right and carries the last top and bottom vertices along,
// so neighbouring quads share an edge. Phase turns a distance into the sine's angle, and Tinted
// multiplies the two edge colours by the graphic's final colour.
engine::Color Tinted(const engine::Color& a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void WaveImage::Awake() {
    reduceRate = 1;
}

float WaveImage::Phase(float x, float waveLength) {
    // A zero or negative wave length would never leave the loop below.
    if (!(waveLength > 0)) return 0;
    // Wrapping only keeps the angle small: with a wave length of 100, x = 250 becomes 50, half a
    // turn. Negative x passes unchanged, which the sine accepts.
    if (x > waveLength) x = std::fmod(x, waveLength);
    return x / waveLength * glm::two_pi<float>();
}

void WaveImage::PopulateMesh(engine::UiMesh& mesh, float /*pixelScale*/) {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::UiRect r = rt->Rect();
    rectSize = r.size;
    const float w = r.size.x, h = r.size.y;
    const glm::vec2 pivot = rt->pivot;
    // This counts vertex columns, one more than the quads; fewer than two make no quad, and one
    // would divide by zero in step.
    const int n = static_cast<int>(std::ceil(reduceRate * static_cast<float>(sampleCount)));
    if (n < 2) return;

    const float x0 = -w * pivot.x;
    const float step = w / static_cast<float>(n - 1);
    const float top = h * (1 - pivot.y);
    const float bottom = -h * pivot.y;
    // Without waves Phase returns 0, so all columns after the first rise and fall together.
    const float waveLength = waveCount > 0 ? w / waveCount : 0;
    const float now = engine::Time::GameTime() * speed;
    const engine::Color topColor = Tinted(RightColor, FinalColor());
    const engine::Color bottomColor = Tinted(LeftColor, FinalColor());

    engine::UiVertex prevTop{{x0, top, 0}, {0, 0}, topColor};
    engine::UiVertex prevBottom{{x0, bottom, 0}, {0, 0}, bottomColor};
    for (int i = 1; i < n; ++i) {
        const float x = x0 + step * static_cast<float>(i);
        // Each column rises by the wave at the column before it: the crest lags one column behind.
        const float prevX = x - step;
        const float raise = amplitude * std::sin(Phase(prevX, waveLength) + now);
        engine::UiVertex curTop{{x, top + raise, 0}, {0, 0}, topColor};
        engine::UiVertex curBottom{{x, bottom, 0}, {0, 0}, bottomColor};
        mesh.AddQuad(prevBottom, prevTop, curTop, curBottom);
        prevTop = curTop;
        prevBottom = curBottom;
    }
}
