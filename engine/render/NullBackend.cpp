// The null backend's bookkeeping: slots for what it would upload, and the frame's draw records.
#include "engine/render/NullBackend.h"

#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// Stands in for a graphics backend by counting and recording. SetTarget and SetCamera store the
// current state, Draw copies it into a record, and Track gives each mesh or texture it meets a
// slot. BeginFrame resets the draws, clears and copies; live and upload counts carry on across
// frames.
NullBackend::NullBackend(glm::ivec2 screen) : screen_(screen) {
    draws_.reserve(1024);
    versions_.reserve(256);
}

void NullBackend::BeginFrame() {
    draws_.clear();
    clears_ = 0;
    copies_ = 0;
}

void NullBackend::CopyPixels(RenderTexture* source, const glm::ivec4&, RenderTexture* dest, const glm::ivec4&,
                             CopyBuffers) {
    if (source) Track(*source, liveTextures_, nullptr);
    if (dest) Track(*dest, liveTextures_, nullptr);
    ++copies_;
}

void NullBackend::SetTarget(RenderTexture* target, const glm::ivec4& viewport) {
    NoteTarget(target, viewport);
    target_ = target;
    if (target) Track(*target, liveTextures_, nullptr);
}

void NullBackend::Clear(bool, bool, const Color&) {
    ++clears_;
}

void NullBackend::Track(const GpuResource& r, int& live, int* uploads) {
    auto& slot = r.Slot();
    // Index 0 means no slot, so indices start at 1 and versions_ is read at index - 1. A slot from
    // another generation is not this backend's and is replaced.
    if (slot.generation != Generation() || slot.index == 0) {
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            versions_.push_back(0);
            index = static_cast<std::uint32_t>(versions_.size());
        }
        slot = {Generation(), index};
        // A reused slot still holds its last owner's version; without the reset, a new mesh at
        // version 3 would miss its upload if that owner had also stopped at 3.
        versions_[index - 1] = 0;
        ++live;
    }
    if (versions_[slot.index - 1] != r.Version()) {
        versions_[slot.index - 1] = r.Version();
        // Textures pass null here, so only mesh uploads are counted.
        if (uploads) ++*uploads;
    }
}

void NullBackend::Draw(const DrawCall& call) {
    Track(*call.mesh, liveMeshes_, &meshUploads_);
    for (const auto& [id, value] : call.material->Values())
        if (value.texture) Track(*value.texture, liveTextures_, nullptr);
    draws_.push_back({camera_, call.renderer, call.material, call.mesh, call.subMesh, target_,
                      call.material->Stencil(), call.material->ColorMask(), call.model, call.projector});
}

bool NullBackend::SupportsRenderTextureFormat(RenderTextureFormat format) const {
    return format == RenderTextureFormat::ARGB32 || supports16Bit_;
}

bool NullBackend::ReadPixels(RenderTexture*, const glm::ivec4&, std::vector<std::uint8_t>&) {
    Log::Debug("pixels cannot be read: the null renderer draws nothing");
    return false;
}

void NullBackend::ReleaseMesh(const Mesh& mesh) {
    // The index goes back for Track to hand out again before it grows versions_.
    freeSlots_.push_back(mesh.Slot().index);
    --liveMeshes_;
}

void NullBackend::ReleaseTexture(const Texture& texture) {
    freeSlots_.push_back(texture.Slot().index);
    --liveTextures_;
}

}  // namespace engine
