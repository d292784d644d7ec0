// Whether the frame needs drawing: a stamp that everything whose change reaches the screen raises
// (transforms, materials, meshes and textures, the hierarchy, global shader values, particles,
// input), plus a look at what no setter guards (cameras' fields, renderers' meshes and sorting, the
// screen's size) and at the canvases. An unchanged frame is not drawn and the image on screen stays.
// Anything drawn with a shader that reads the clock is ambient motion: drawn at AmbientRate.
// Skipping is off until the game turns it on, so tests and benchmarks that draw draw every frame.
//
// While skipping is on, a frame that draws also works out where the screen changed since the frame
// last drawn (Region): every renderer's screen rectangle then and now, each canvas's changed
// elements, the projectors' volumes. With partial redraw on (the default) the screen cameras draw
// only there, over last frame's pixels; what no record covers makes the whole screen dirty.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class GpuResource;

// Screen pixels [x0, x1) x [y0, y1), from the bottom left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersect(const PixelRect& o) const;
    bool Overlaps(const PixelRect& o) const { return !Intersect(o).Empty(); }
    glm::ivec4 ToViewport() const { return {x0, y0, x1 - x0, y1 - y0}; }
    bool operator==(const PixelRect&) const = default;
};

// The part of the screen to draw again: a few disjoint rectangles, or the whole screen. Rectangles
// whose union wastes little are merged as they come; overlapping ones always are, since a camera is
// drawn once per rectangle and a pixel drawn twice would blend twice.
class DirtyRegion {
public:
    // Rectangles beyond this are merged where it wastes least.
    static constexpr std::size_t MaxRects = 6;
    // A merge that adds at most this many pixels (or a quarter of the two) is always taken.
    static constexpr long long CheapWaste = 48 * 48;
    // Dirty beyond this share of the screen: the whole screen is drawn.
    static constexpr float WholeShare = 0.7f;

    void Reset(glm::ivec2 screen);
    void Add(PixelRect r);
    void AddWhole() { whole_ = true; }
    // Merges what is left to merge and falls back to the whole screen when that is most of it.
    void Finish();
    bool Whole() const { return whole_; }
    bool Empty() const { return !whole_ && rects_.empty(); }
    // Disjoint once finished; empty when whole.
    const std::vector<PixelRect>& Rects() const { return rects_; }
    long long Area() const;

private:
    void MergeFrom(std::size_t i);
    PixelRect screen_;
    std::vector<PixelRect> rects_;
    bool whole_ = false;
};

class Redraw {
public:
    Redraw() = delete;

    // Frames per second at which ambient motion (a backdrop's clock-driven shader, the character's
    // idle breathing) is drawn when nothing else changes.
    static constexpr float AmbientRate = 20.f;

    // Something that reaches the screen changed: the next frame draws. Cheap enough for any setter.
    static void Mark() { ++stamp_; }
    // A change no record follows (a global shader value, a texture drawn into outside the frame): the
    // next frame draws the whole screen.
    static void MarkWhole() {
        ++stamp_;
        whole_ = true;
    }
    // A mesh's or texture's contents changed. Each renderer's record follows its mesh and the
    // textures its materials sample; a texture that only a global shader value names dirties the
    // whole screen, and one nothing draws with dirties nothing.
    static void MarkContents(const GpuResource& resource);
    // A renderer that was drawn at rect went away.
    static void Vanished(const PixelRect& rect);

    // On (the default): a drawn frame draws only where the screen changed, while skipping is on.
    static void SetPartial(bool on) { partial_ = on; }
    static bool Partial() { return partial_; }
    // Where the frame being drawn changes the screen; whole when skipping is off.
    static const DirtyRegion& Region() { return region_; }
    // Whether the frame being drawn draws its screen cameras only inside Region.
    static bool Clipped() { return partial_ && skipping_ && !region_.Whole(); }
    // Pixels the screen cameras drew again, summed over the frames drawn (the whole screen for a
    // frame drawn whole).
    static long long PixelsDrawn() { return pixels_; }
    // The clock a renderer's shader reads this frame: its own clock stands still while it is not
    // drawn again, so that drawing its neighbours over it matches what is on screen.
    static float ClockFor(const class RenderComponent& renderer, float now);
    // Whether a draw of renderer may reach rect of the screen in the frame being drawn: false only
    // when the renderer's record knows where it is on the screen and that is elsewhere. owned: the
    // draw was handed over by a camera's owner, whose draws the record places one by one.
    // The world matrix of a mesh renderer as the frame being drawn worked it out when signing it
    // (again only when its transform chain moved); null when it did not.
    // center: the centre of the mesh's bounds moved by that matrix, as Bounds::Transformed gives it.
    static const glm::mat4* WorldOfMesh(const class RenderComponent& renderer, glm::vec3& center);
    // A screen camera's view as the frame being drawn worked it out; null when it did not.
    static const glm::mat4* FrameView(const class Camera& camera);
    static bool MayReach(const class RenderComponent& renderer, const PixelRect& rect, bool owned);
    static std::uint64_t Stamp() { return stamp_; }
    // A version no transform or material had before: taken when made and on every real change, so a
    // record compares versions (the newest along a transform chain tells whether any link moved).
    static std::uint64_t NewVersion() { return ++versions_; }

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

    static void ComputeRegion(bool clockDue);

    static inline std::uint64_t stamp_ = 1, drawnStamp_ = 0, versions_ = 0;
    static inline bool skipping_ = false, lastDrawn_ = false, partial_ = true, whole_ = true;
    static inline bool tracking_ = false;  // the frame being drawn follows the records
    static inline bool untracked_ = true;  // a frame was drawn that the records did not follow
    static inline DirtyRegion region_;
    static inline long long pixels_ = 0;
    static inline float ambientTime_ = -1e9f;  // when clock-driven renderers were last drawn again
    static inline long drawn_ = 0, skipped_ = 0;
};

}  // namespace engine
