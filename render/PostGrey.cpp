// The grey mask's step.
#include "render/PostGrey.h"

#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

int PostGrey::MaskColorID() {
    static const int id = engine::Shader::PropertyToID("_MaskColor");
    return id;
}

void PostGrey::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    engine::Material* m = material();
    // The frame must reach destination even with no material, so it is copied unchanged.
    if (!m) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    // Set on every frame, so a change to BaseColor shows in the next one drawn.
    m->SetColor(MaskColorID(), BaseColor);
    engine::Graphics::Blit(source, destination, m);
}
