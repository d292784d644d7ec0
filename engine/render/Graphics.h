// Full-screen copies and draws between render textures, for image effects.
#pragma once

namespace engine {

class Material;
class RenderTexture;

namespace Graphics {

// Draws source over the whole of destination through material (its "_MainTex" set to source), or a
// plain copy when material is null. Our shaders have one pass: pass is accepted and not consulted.
void Blit(RenderTexture& source, RenderTexture& destination, Material* material = nullptr, int pass = 0);

}  // namespace Graphics
}  // namespace engine
