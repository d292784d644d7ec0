// The shaders of the projected shadow (render/FakeShadow): the casters' silhouette, the projector's
// multiply, and the invisible surface that only catches a shadow.
#pragma once

namespace ShadowShaders {

constexpr const char* CatcherName = "Glassworks/ShadowCatcher";  // draws nothing of its own

// Registers all three (again: replaces their source, keeping the objects).
void Register();

}  // namespace ShadowShaders
