// The interface effects as an editor would author them: the effects layer with its cut-transition
// cover, the toast, the coin, prop and bottle-unlock flights, and the advert sweep-light material.
#pragma once

#include <memory>

namespace engine {
class Material;
struct Sprite;
}  // namespace engine

class UIFXManager;
class UIManager;

class UiEffects {
public:
    UiEffects() = delete;

    static constexpr int SortingOrder = 500;  // above every view's canvas, below the host's overlays

    // Templates "Fx/ToastFX", "Fx/CashFX", "FX/PropUnlockFX", "Fx/BottleUnlockFX" and the shader
    // "UI/SweepLight". Calling it again replaces them.
    static void Register();
    // The effects layer "UIFX" over the whole interface, under ui's root rectangle (a root canvas of
    // its own when ui is null), with its manager. Registers the templates when they are missing.
    static UIFXManager* Build(UIManager* ui);
    // A fresh copy of the advert highlight material ("_Offset", "_Enable"), for an advert button.
    static std::shared_ptr<engine::Material> SweepLightMaterial();
    // A soft white disc (tint it), shared; the prop flight's icon until real icons are in.
    static std::shared_ptr<engine::Sprite> DiscSprite();
    // A white pill with round ends for sliced images, shared.
    static std::shared_ptr<engine::Sprite> PillSprite();
};
