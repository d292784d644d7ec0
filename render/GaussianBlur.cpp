// The blur's step through two pooled images at the shrunk size.
#include "render/GaussianBlur.h"

#include <algorithm>

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

int GaussianBlur::OffsetsID() {
    static const int id = engine::Shader::PropertyToID("_offsets");
    return id;
}

void GaussianBlur::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    engine::Material* m = material();
    if (!m) {
        // Without its shader the frame goes through unblurred rather than not at all.
        engine::Graphics::Blit(source, destination);
        return;
    }
    // A shift past the image's size would leave nothing to blur; 0 blurs at full size.
    const int shift = std::clamp(downSample, 0, 8);
    const int w = std::max(1, source.Width() >> shift), h = std::max(1, source.Height() >> shift);
    auto a = engine::RenderTexture::GetTemporary(w, h);
    auto b = engine::RenderTexture::GetTemporary(w, h);
    engine::Graphics::Blit(source, *a);
    for (int i = 0; i < iteration; ++i) {
        m->SetVector(OffsetsID(), {0, BlurRadius, 0, 0});
        engine::Graphics::Blit(*a, *b, m);
        m->SetVector(OffsetsID(), {BlurRadius, 0, 0, 0});
        engine::Graphics::Blit(*b, *a, m);
    }
    engine::Graphics::Blit(*a, destination);
    engine::RenderTexture::ReleaseTemporary(std::move(a));
    engine::RenderTexture::ReleaseTemporary(std::move(b));
}
