// What a backend needs of anything it uploads: a version that changes with the contents, and a slot
// the backend keeps its own objects in (so a draw finds them without a lookup or an allocation).
#pragma once

#include <cstdint>

#include "engine/Redraw.h"

namespace engine {

class GpuResource {
public:
    virtual ~GpuResource() = default;

    // Changes whenever the contents change; the backend re-uploads when it differs from its copy.
    std::uint32_t Version() const { return version_; }
    // New contents reach the screen on the next frame drawn.
    void MarkChanged() {
        ++version_;
        Redraw::MarkContents(*this);
    }

    // The backend's bookkeeping: which backend (by generation) owns slot, 0 meaning none yet.
    struct BackendSlot {
        std::uint32_t generation = 0;
        std::uint32_t index = 0;
    };
    BackendSlot& Slot() const { return slot_; }

protected:
    GpuResource() = default;
    GpuResource(const GpuResource&) : version_(1) {}  // a copy is uploaded on its own
    // Lets the current backend free what it holds for this resource; derived destructors call it.
    void ReleaseFromBackend(bool isMesh);

private:
    std::uint32_t version_ = 1;
    mutable BackendSlot slot_;
};

}  // namespace engine
