// The mask's shape is its graphic; the canvas does the stencil work.
#include "engine/ui/Mask.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Mask::MaskGraphic() const {
    for (const auto& c : gameObject()->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled() && !g->IsDestroyRequested())
            return g;
    if (!warned_) {
        warned_ = true;
        Log::Warning("mask without a graphic clips nothing: " + gameObject()->Name());
    }
    return nullptr;
}

bool Mask::IsMasking() const {
    return Enabled() && !IsDestroyRequested() && MaskGraphic();
}

}  // namespace engine
