// The vertical ramp's geometry.
#include "ui/GradientVertical.h"

#include <typeinfo>

namespace {
// Builds an image mesh whose colour runs from the bottom edge to the top edge. The rectangle is
// cut into horizontal strips, and neighbouring strips share one edge colour taken from the curve,
// so the ramp has no seams. The tint multiplies each colour channel by channel, alpha included.
// The geometry key adds the ramp's own inputs to the image's, so a new field that shapes the mesh
// belongs there too.
engine::Color Tinted(const engine::Color& a, const engine::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

bool GradientVertical::WriteGeometryKey(engine::GeometryKey& key) const {
    // A subclass may draw something else, so this key speaks for the exact type alone.
    if (typeid(*this) != typeid(GradientVertical)) return false;
    WriteImageKey(key);
    key.Add(TopColor);
    key.Add(BottomColor);
    key.Add(sampleCount);
    key.Add(sampleCurve.KeyCount());
    for (const engine::Keyframe& k : sampleCurve.Keys()) key.Add(k);
    return true;
}

void GradientVertical::PopulateMesh(engine::UiMesh& mesh, float /*pixelScale*/) {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    rectSize = rt->Rect().size;
    const float w = rectSize.x, h = rectSize.y;
    const int n = sampleCount;
    if (n < 2) return;
    const glm::vec4 uv = sprite ? sprite->UvRect() : glm::vec4(0, 0, 1, 1);
    const engine::Color tint = FinalColor();
    const float left = -w / 2, right = w / 2;

    auto vertex = [&](float x, float y, const engine::Color& c) {
        // A rectangle of no width or height maps every point to the UV rectangle's lower corner.
        const float u = w != 0 ? (x + w / 2) / w : 0;
        const float v = h != 0 ? (y + h / 2) / h : 0;
        return engine::UiVertex{{x, y, 0}, {uv.x + u * (uv.z - uv.x), uv.y + v * (uv.w - uv.y)}, c};
    };
    auto row = [&](int k, float& y, engine::Color& c) {
        const float t = static_cast<float>(k) / static_cast<float>(n - 1);
        // With h = 100 and n = 3 the edges lie at -50, 0 and 50, which makes two strips.
        y = -h / 2 + h * t;
        c = Tinted(engine::Color::Lerp(BottomColor, TopColor, sampleCurve.Evaluate(t)), tint);
    };

    float y0 = 0, y1 = 0;
    engine::Color c0, c1;
    row(0, y0, c0);
    for (int k = 1; k < n; ++k) {
        row(k, y1, c1);
        mesh.AddQuad(vertex(left, y0, c0), vertex(left, y1, c1), vertex(right, y1, c1),
                     vertex(right, y0, c0));
        y0 = y1;
        c0 = c1;
    }
}
