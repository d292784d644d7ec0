// The shaders of the full-screen camera effects (render/PostGrey, render/GaussianBlur).
#pragma once

namespace PostEffectShaders {

constexpr const char* GreyName = "Glassworks/PostGrey";      // reads "_MainTex", "_MaskColor"
constexpr const char* BlurName = "Glassworks/GaussianBlur";  // reads "_MainTex", "_offsets"

// Registers both (again: replaces their source, keeping the objects).
void Register();

}  // namespace PostEffectShaders
