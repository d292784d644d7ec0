// The developer's frame-rate display: frames a second and the slowest frame time as text, over a
// small graph of the last three seconds of frame times, in the interface's top corner.
#pragma once

#include <array>
#include <cstddef>

#include "engine/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Text;
}

class FrameRateDisplay;

// The bars of the graph, oldest on the left; full height is a frame of 1/20 s.
class FrameTimeGraph : public engine::Graphic {
public:
    const FrameRateDisplay* source = nullptr;

protected:
    void PopulateMesh(engine::UiMesh& mesh, float pixelScale) override;
};

class FrameRateDisplay : public engine::Component {
public:
    static constexpr std::size_t Samples = 180;      // three seconds at 60 frames a second
    static constexpr float TextInterval = 0.25f;     // seconds between two updates of the text
    static constexpr float GraphFullSeconds = 0.05f;  // a bar's full height

    engine::Ref<engine::Text> label;

    // A frame of seconds (unscaled) has passed.
    void AddSample(float seconds);
    // Samples held, up to Samples; sample i counts from the oldest.
    std::size_t Count() const { return count_; }
    float Sample(std::size_t i) const;
    // Frames a second over the last second of samples (or all there are); 0 with none.
    float FramesPerSecond() const;
    // The slowest frame of the last second, milliseconds.
    float WorstMilliseconds() const;

protected:
    void Update() override;

private:
    std::array<float, Samples> samples_{};
    std::size_t next_ = 0, count_ = 0;
    float sinceText_ = TextInterval;  // so the first frame writes it
};
