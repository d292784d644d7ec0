// The device's graphics class, asked of the host once per run and corrected for a few known models,
// and the two components that simplify a scene on weak devices.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/Quality.h"

namespace OrvaneKit {
class PrefsBool;
}
namespace engine {
class Material;
class RenderComponent;
}  // namespace engine

class QualityManager {
public:
    QualityManager() = delete;

    static inline bool hasInit = false;
    static inline Quality currentQuality = Quality::High;
    static OrvaneKit::PrefsBool&
    HasFlurryPhoneQuality();  // "HasFlurryPhoneQuality": reported once per install

    // Detects on first use, then the same value for the rest of the run.
    static Quality CurrentQuality();
    static void DetectQuality();
    static void SetSpecialPhoneQuality();
    // Shadows off at Medium and below.
    static bool ShouldCloseShadow() { return CurrentQuality() <= Quality::Medium; }
    // Each asks the host for the model again.
    static bool PhoneNotSupportVFACE();
    static bool PhoneNotSupportClip();
    static bool PhoneNotSupportAlphaClip();
    static void FlurryPhoneQuality();

    // Detect again on next use (tests, a new run).
    static void ResetForTests();
};

// Replaces a renderer's shared material with a cheaper one on devices below MinimumQuality.
class ChangeMatByQuality : public engine::Component {
public:
    engine::Ref<engine::RenderComponent> Render;  // empty: the renderer of this object
    std::shared_ptr<engine::Material> Mat;
    Quality MinimumQuality = Quality::Worst;

protected:
    void Start() override;
};

// Hides its object on devices below MinimumQuality.
class DisableByQuality : public engine::Component {
public:
    Quality MinimumQuality = Quality::Worst;

protected:
    void Start() override;
};
