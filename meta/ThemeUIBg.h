// The flat interface picture behind one theme's scene; the theme controller shows the one whose id
// is in use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

class ThemeUIBg : public engine::Component {
public:
    int ID = 0;        // the theme it belongs to
    std::string Name;  // for the log and the editor's eye only

    // What the controller bakes, as on Theme: the picture drawn with Still into the baked picture that
    // BakedGo shows, and the layers that move over it (they read the bake through "_Baked").
    engine::MeshRenderer* Picture = nullptr;
    std::shared_ptr<engine::Material> Still;
    engine::GameObject* BakedGo = nullptr;
    std::shared_ptr<engine::Material> BakedMaterial;
    std::vector<engine::GameObject*> MovingGos;
    // The same layers drawn over the picture of the backdrop with the surface over it: they read the
    // surface's bake too (through "_Surface") and show only where the surface lets the backdrop show.
    std::vector<engine::GameObject*> UnderSurfaceGos;
};
