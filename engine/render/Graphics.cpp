// Blits: a plain copy is the backend's pixel copy; a material draws one full-screen quad.
#include "engine/render/Graphics.h"

#include <memory>

#include "engine/Assert.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::Graphics {
namespace {
// Clip space corner to corner under identity matrices, uv 0..1 with 0 at the bottom, as the
// textures' rows run.
const Mesh& FullScreenQuad() {
    static const Mesh* quad = new Mesh(Mesh::Quad(2, 2));
    return *quad;
}

int MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

}  // namespace

void Blit(RenderTexture& source, RenderTexture& destination, Material* material, int /*pass*/) {
    GW_ASSERT(&source != &destination, "Blit from a render texture into itself");
    if (&source == &destination) return;
    RenderBackend& backend = Renderer::Backend();
    const glm::ivec4 to(0, 0, destination.Width(), destination.Height());
    Renderer::CountBlit();
    if (!material) {
        backend.CopyPixels(&source, {0, 0, source.Width(), source.Height()}, &destination, to);
        return;
    }
    std::shared_ptr<RenderTexture> owned = source.weak_from_this().lock();
    // A texture no shared pointer holds (the caller's own) is lent for this draw only, never kept.
    material->SetTexture(MainTexId(), owned ? std::shared_ptr<Texture>(owned)
                                            : std::shared_ptr<Texture>(std::shared_ptr<void>(), &source));
    backend.SetTarget(&destination, to);
    CameraState state;  // identity: the quad is already in clip space
    backend.SetCamera(state);
    DrawCall call;
    call.mesh = &FullScreenQuad();
    call.material = material;
    backend.Draw(call);
    if (!owned) material->SetTexture(MainTexId(), nullptr);
}

}  // namespace engine::Graphics
