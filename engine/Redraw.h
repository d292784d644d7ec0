// Whether the frame needs drawing: a stamp that everything whose change reaches the screen raises
// (transforms, materials, meshes and textures, the hierarchy, global shader values, particles,
// input), plus a look at what no setter guards (cameras' fields, renderers' meshes and sorting, the
// screen's size) and at the canvases. An unchanged frame is not drawn and the image on screen stays.
// Anything drawn with a shader that reads the clock is ambient motion: drawn at AmbientRate.
// Skipping is off until the game turns it on, so tests and benchmarks that draw draw every frame.
#pragma once

#include <cstdint>

namespace engine {

class Redraw {
public:
    Redraw() = delete;

    // Frames per second at which ambient motion (a backdrop's clock-driven shader, the character's
    // idle breathing) is drawn when nothing else changes.
    static constexpr float AmbientRate = 20.f;

    // Something that reaches the screen changed: the next frame draws. Cheap enough for any setter.
    static void Mark() { ++stamp_; }
    static std::uint64_t Stamp() { return stamp_; }

    // On: unchanged frames are skipped. Off (the default): every frame draws.
    static void SetSkipping(bool on) { skipping_ = on; }
    static bool Skipping() { return skipping_; }

    // Frames the renderer drew, and frames it left out because nothing had changed.
    static long FramesDrawn() { return drawn_; }
    static long FramesSkipped() { return skipped_; }
    // Whether the last frame the renderer was asked for was drawn.
    static bool LastFrameDrawn() { return lastDrawn_; }

    // Back to the start: skipping off, the next frame draws, counts at zero (tests, a new run).
    static void Reset();

    // The renderer's frame: decided when made, recorded as drawn when it ends, so changes made while
    // drawing (a canvas building its batch) do not ask for another frame.
    class Frame {
    public:
        Frame() : draws_(Begin()) {}
        ~Frame() {
            if (draws_) End();
        }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
        bool Draws() const { return draws_; }

    private:
        bool draws_;
    };

private:
    static bool Begin();
    static void End();

    static inline std::uint64_t stamp_ = 1, drawnStamp_ = 0;
    static inline bool skipping_ = false, lastDrawn_ = false;
    static inline long drawn_ = 0, skipped_ = 0;
    static inline float lastDrawTime_ = 0;
};

}  // namespace engine
