// Frame times kept in a ring; the text is rewritten a few times a second, not every frame.
#include "game/debug/FrameRateDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

// Once the ring is full, next_ is also the place of the oldest sample, which the new one
// overwrites. A negative time is stored as 0.
void FrameRateDisplay::AddSample(float seconds) {
    samples_[next_] = std::max(seconds, 0.f);
    next_ = (next_ + 1) % Samples;
    count_ = std::min(count_ + 1, Samples);
}

// Samples is added before count_ is taken off so that the unsigned index can't wrap below zero.
// With 3 held and next_ at 3, sample 0 is (3 + 180 - 3) % 180 = 0. i must be below Count().
float FrameRateDisplay::Sample(std::size_t i) const {
    return samples_[(next_ + Samples - count_ + i) % Samples];
}

// Walks back from the newest sample until a second is covered, counting the frame that crosses it:
// frames of 0.4 s give 3 / 1.2 = 2.5.
float FrameRateDisplay::FramesPerSecond() const {
    float total = 0;
    int frames = 0;
    for (std::size_t i = count_; i > 0 && total < 1.f; --i, ++frames) total += Sample(i - 1);
    return total > 0 ? static_cast<float>(frames) / total : 0.f;
}

float FrameRateDisplay::WorstMilliseconds() const {
    float total = 0, worst = 0;
    for (std::size_t i = count_; i > 0 && total < 1.f; --i) {
        total += Sample(i - 1);
        worst = std::max(worst, Sample(i - 1));
    }
    return worst * 1000.f;
}

void FrameRateDisplay::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    AddSample(dt);
    sinceText_ += dt;
    // sinceText_ restarts from 0 and drops any excess, so updates are at least TextInterval apart.
    if (sinceText_ < TextInterval) return;
    sinceText_ = 0;
    if (engine::Text* t = label.Get()) {
        char line[48];
        std::snprintf(line, sizeof line, "%.0f fps  max %.1f ms", FramesPerSecond(), WorstMilliseconds());
        t->text = line;
    }
}

void FrameTimeGraph::PopulateMesh(engine::UiMesh& mesh, float) {
    const engine::RectTransform* rt = rectTransform();
    if (!source || !rt) return;
    const engine::UiRect r = rt->Rect();
    const engine::Color back(0, 0, 0, 0.45f);
    auto v = [](glm::vec2 p, const engine::Color& c) { return engine::UiVertex{{p, 0}, {0, 0}, c}; };
    mesh.AddQuad(v(r.min, back), v({r.min.x, r.Max().y}, back), v(r.Max(), back), v({r.Max().x, r.min.y}, back));
    const float w = r.size.x / static_cast<float>(FrameRateDisplay::Samples);
    // A line at a 60th of a second.
    const float sixty = r.min.y + r.size.y * (1.f / 60.f) / FrameRateDisplay::GraphFullSeconds;
    // The line sits at (1/60) / 0.05, a third of the graph's height.
    const engine::Color lineColor(1, 1, 1, 0.5f);
    mesh.AddQuad(v({r.min.x, sixty}, lineColor), v({r.min.x, sixty + 1}, lineColor),
                 v({r.Max().x, sixty + 1}, lineColor), v({r.Max().x, sixty}, lineColor));
    const std::size_t n = source->Count();
    // The bars end at the right edge, so a part-filled ring leaves the left empty: 90 samples
    // start halfway across.
    const float x0 = r.Max().x - w * static_cast<float>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float s = source->Sample(i);
        const float h = r.size.y * std::min(s / FrameRateDisplay::GraphFullSeconds, 1.f);
        // The green limit is 1/55 s, not 1/60, so that small jitter around 60 frames a second
        // stays green.
        const engine::Color c = s <= 1.f / 55 ? engine::Color(0.3f, 0.9f, 0.4f, 0.9f)
                                : s <= 1.f / 30 ? engine::Color(1.f, 0.8f, 0.2f, 0.9f)
                                                : engine::Color(1.f, 0.3f, 0.25f, 0.9f);
        const float x = x0 + w * static_cast<float>(i);
        mesh.AddQuad(v({x, r.min.y}, c), v({x, r.min.y + h}, c), v({x + w, r.min.y + h}, c),
                     v({x + w, r.min.y}, c));
    }
}
