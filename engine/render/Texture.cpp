// Texture storage; the backend uploads on a version change.
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

// Stores texture pixels as four bytes each, can give that memory up after an upload and remake it
// on demand, and pools temporary render textures. Writes through SetPixels and SetRegion mark a
// change; after the upload, Uploaded drops the pixels if a refill is set, and EnsurePixels
// rebuilds them when next read. Temporaries go from GetTemporary to ReleaseTemporary and are
// reused until TrimTemporaries, which also advances the pool's clock, finds them idle too long.
// Sizes below 1 are raised, so a texture always has at least one pixel.
Texture::Texture(int width, int height) : width_(width), height_(height) {
    if (width_ < 1 || height_ < 1) {
        Log::Warning("texture size " + std::to_string(width) + "x" + std::to_string(height) + " raised to 1");
        width_ = std::max(width_, 1);
        height_ = std::max(height_, 1);
    }
}

Texture::~Texture() {
    ReleaseFromBackend(false);
}

// Starts as transparent black. The base is built first, so the buffer matches the size after any
// raising.
Texture2D::Texture2D(int width, int height) : Texture(width, height), pixels_(ByteSize(), 0) {}

// An empty buffer means dropped, since a real one has at least four bytes. The order matters:
// zeros, then the refill, then the waiting blocks in the order they were written, so later writes
// win.
void Texture2D::EnsurePixels() const {
    if (!pixels_.empty()) return;
    pixels_.assign(ByteSize(), 0);
    if (refill_) refill_(pixels_);
    for (const Region& r : pending_) Write(r.rect, r.rgba);
    pending_.clear();
}

const std::vector<std::uint8_t>& Texture2D::Pixels() const {
    EnsurePixels();
    return pixels_;
}

// Does not mark a change itself; whoever writes through the reference has to. The reference is
// emptied by an upload when a refill is set.
std::vector<std::uint8_t>& Texture2D::MutablePixels() {
    EnsurePixels();
    return pixels_;
}

bool Texture2D::SetPixels(std::span<const std::uint8_t> rgba) {
    if (rgba.size() != ByteSize()) {
        Log::Warning("texture pixels of the wrong size ignored: " + std::to_string(rgba.size()) +
                     " bytes for " + std::to_string(width_) + "x" + std::to_string(height_));
        return false;
    }
    pending_.clear();  // the whole image replaces them
    pixels_.assign(rgba.begin(), rgba.end());
    MarkChanged();
    return true;
}

// rect is x, y, width, height, and the caller has checked it. For rect (2, 1, 3, 2) in a texture 8
// wide, each row is 12 bytes, landing at byte 40 and then 72.
void Texture2D::Write(const glm::ivec4& rect, std::span<const std::uint8_t> rgba) const {
    const std::size_t row = static_cast<std::size_t>(rect.z) * 4;
    for (int y = 0; y < rect.w; ++y)
        std::copy_n(&rgba[static_cast<std::size_t>(y) * row], row,
                    &pixels_[(static_cast<std::size_t>(rect.y + y) * width_ + rect.x) * 4]);
}

bool Texture2D::SetRegion(const glm::ivec4& rect, std::span<const std::uint8_t> rgba) {
    if (rect.x < 0 || rect.y < 0 || rect.z < 0 || rect.w < 0 || rect.x + rect.z > width_ ||
        rect.y + rect.w > height_ || rgba.size() != static_cast<std::size_t>(rect.z) * rect.w * 4) {
        Log::Warning("texture block ignored: " + std::to_string(rect.z) + "x" + std::to_string(rect.w) + " at " +
                     std::to_string(rect.x) + "," + std::to_string(rect.y) + " (" + std::to_string(rgba.size()) +
                     " bytes) for " + std::to_string(width_) + "x" + std::to_string(height_) + " " + Name());
        return false;
    }
    // An empty block is valid but changes nothing, so it causes no upload.
    if (rect.z == 0 || rect.w == 0) return true;
    // With the pixels dropped, the block waits in pending_ instead of forcing the whole image to
    // be remade. It is copied because the caller's span may not outlive the call.
    if (HasPixels())
        Write(rect, rgba);
    else
        pending_.push_back({rect, std::vector<std::uint8_t>(rgba.begin(), rgba.end())});
    MarkChanged();
    return true;
}

void Texture2D::DropPixelsOnUpload(Refill refill) {
    GW_ASSERT(refill, "a texture's pixels dropped with nothing to remake them");
    // Must run before refill_ is replaced, so that pixels already dropped are remade by the old
    // refill. The memory itself goes at the next upload.
    EnsurePixels();  // what was written so far stays, whatever the refill makes
    refill_ = std::move(refill);
}

void Texture2D::KeepPixels() {
    // Needs the refill still in place: clearing it first would bring dropped pixels back as zeros.
    EnsurePixels();
    refill_ = nullptr;
}

// Unlike DropPixelsOnUpload, remakes nothing first: pixels already dropped will next come from the
// new refill, not the old one.
void Texture2D::AbandonPixels(Refill refill) {
    GW_ASSERT(refill, "a texture's pixels abandoned with nothing to stand in for them");
    refill_ = std::move(refill);
}

void Texture2D::Uploaded() const {
    pending_.clear();
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    if (refill_) std::vector<std::uint8_t>().swap(pixels_);
}

namespace {
// Clamps before rounding: 1.7 gives 255, and 0.5 gives 127.5, rounded up to 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

// Writes outside the texture are ignored, whereas GetPixel clamps to the nearest edge. Nothing is
// marked changed here, unlike in SetRegion.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsurePixels();
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    EnsurePixels();
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

// One texture shared by all callers, so writing to it would change it for everyone.
const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(1, 1);
        t->SetPixel(0, 0, Color::White());
        t->SetName("White");
        return t;
    }();
    return white;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), depthBits_(depthBits < 0 ? 0 : depthBits), format_(format) {
    // Settled once, against the backend present at construction; Format then reports what was
    // really chosen.
    if (!SupportsFormat(format_)) {
        Log::Info("render texture: 16-bit colour cannot be drawn into here, using 32-bit");
        format_ = RenderTextureFormat::ARGB32;
    }
}

void RenderTexture::DiscardDepth() {
    RenderBackend& backend = Renderer::Backend();
    // A slot from another generation belongs to a backend that has been replaced, so its index
    // must not be used with this one.
    if (depthBits_ == 0 || Slot().index == 0 || Slot().generation != backend.Generation()) return;
    backend.DiscardDepth(*this);
}

// ARGB32 is accepted without asking the backend.
bool RenderTexture::SupportsFormat(RenderTextureFormat format) {
    return format == RenderTextureFormat::ARGB32 || Renderer::Backend().SupportsRenderTextureFormat(format);
}

namespace {
// A free temporary no one has taken for this many frames goes: long enough to survive a pop-up that
// blurs for a moment, short enough that a resize does not keep the old sizes for the run.
constexpr long kTemporaryKeepFrames = 120;

// lastUsed is the frame the texture was taken, not the frame it was released.
struct Temporary {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    long lastUsed = 0;
};

struct TemporaryPool {
    std::vector<Temporary> entries;
    long frame = 0;
    int created = 0;
    TemporaryPool() { entries.reserve(16); }
};

// Lives for the run: textures freed during static destruction would ask a backend that is gone.
TemporaryPool& Pool() {
    static TemporaryPool* pool = new TemporaryPool();
    return *pool;
}
}  // namespace

// Any positive depth becomes 24, so a request for 16 can reuse a 24-bit texture. A reused one is
// not cleared and may still hold its last user's picture.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    auto& pool = Pool();
    width = std::max(width, 1);
    height = std::max(height, 1);
    depthBits = depthBits > 0 ? 24 : 0;
    for (auto& t : pool.entries)
        if (!t.inUse && t.texture->Width() == width && t.texture->Height() == height &&
            t.texture->DepthBits() == depthBits) {
            t.inUse = true;
            t.lastUsed = pool.frame;
            return t.texture;
        }
    auto texture = std::make_shared<RenderTexture>(width, height, depthBits);
    texture->SetName("Temporary " + std::to_string(width) + "x" + std::to_string(height));
    pool.entries.push_back({texture, true, pool.frame});
    ++pool.created;
    return texture;
}

// Only marks the entry free; the pool keeps its own reference, so callers must stop using theirs,
// as the next GetTemporary may hand the texture out again.
void RenderTexture::ReleaseTemporary(std::shared_ptr<RenderTexture> texture) {
    if (!texture) return;
    for (auto& t : Pool().entries)
        if (t.texture == texture) {
            GW_ASSERT(t.inUse, "temporary render texture released twice");
            t.inUse = false;
            return;
        }
    GW_ASSERT(false, "render texture released that is not a temporary");
}

// Each call counts as one frame. A texture taken at frame 10 and since released stays through
// frame 130 and goes at 131, when the difference is 121. Those in use stay however old they are.
void RenderTexture::TrimTemporaries() {
    auto& pool = Pool();
    ++pool.frame;
    std::erase_if(pool.entries, [&](const Temporary& t) {
        return !t.inUse && pool.frame - t.lastUsed > kTemporaryKeepFrames;
    });
}

int RenderTexture::TemporaryCount() {
    return static_cast<int>(Pool().entries.size());
}

// Never goes down when entries are trimmed, so a steady climb shows that temporaries are not being
// reused.
int RenderTexture::TemporariesCreated() {
    return Pool().created;
}

}  // namespace engine
