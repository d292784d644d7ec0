// Device quality detection, the known weak models, and the quality-gated components.
#include "platform/QualityManager.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/RenderComponent.h"
#include "kit/PrefsItem.h"
#include "platform/FlurryManager.h"
#include "platform/Platform.h"

// Settles the device's graphics class and lets components act on it. The first CurrentQuality()
// runs DetectQuality, which asks the host, accepts only the four known classes, applies the model
// override and reports the result to analytics unless the stored preference says that was done.
// Later calls read the kept value, which the Start methods at the end compare with their own
// minimum.
OrvaneKit::PrefsBool& QualityManager::HasFlurryPhoneQuality() {
    static OrvaneKit::PrefsBool item("HasFlurryPhoneQuality", false);
    return item;
}

Quality QualityManager::CurrentQuality() {
    if (!hasInit) DetectQuality();
    return currentQuality;
}

void QualityManager::DetectQuality() {
    // Set first, so that a CurrentQuality() call made during detection returns the stored value
    // and does not start detection again.
    hasInit = true;
    const Quality asked = Platform::GetPhoneQuality();
    // A host may answer any integer; only the four classes mean anything downstream.
    switch (asked) {
        case Quality::Worst:
        case Quality::Low:
        case Quality::Medium:
        case Quality::High:
            currentQuality = asked;
            break;
        default:
            engine::Log::Warning("quality: host answered no known class, using Worst");
            currentQuality = Quality::Worst;
    }
    SetSpecialPhoneQuality();
    engine::Log::Debug("quality" + std::string(QualityName(currentQuality)));
    engine::Log::Info("quality graphics level " + std::to_string(static_cast<int>(currentQuality)));
    FlurryPhoneQuality();
}

void QualityManager::SetSpecialPhoneQuality() {
    // Replaces the host's answer in both directions: High drops to Low, and Worst rises to Low.
    if (PhoneNotSupportAlphaClip()) currentQuality = Quality::Low;
}

bool QualityManager::PhoneNotSupportVFACE() {
    return Platform::GetPhoneModel() == "SM-T210";
}
bool QualityManager::PhoneNotSupportClip() {
    return Platform::GetPhoneModel() == "SM-A5000";
}
bool QualityManager::PhoneNotSupportAlphaClip() {
    return Platform::GetPhoneModel() == "SM-J3308";
}

void QualityManager::FlurryPhoneQuality() {
    if (HasFlurryPhoneQuality().Get()) return;
    FlurryManager::PhoneQuality(currentQuality);
    HasFlurryPhoneQuality().Set(true);
}

void QualityManager::ResetForTests() {
    hasInit = false;
    currentQuality = Quality::High;
}

void ChangeMatByQuality::Start() {
    // The comparison is strict: with a minimum of Medium (200), a Low device (100) gets the
    // replacement and a Medium one keeps its material. The default minimum, Worst, never triggers
    // it.
    if (!(QualityManager::CurrentQuality() < MinimumQuality)) return;
    engine::RenderComponent* r = Render.Get();
    if (!r) r = GetComponent<engine::RenderComponent>();
    if (r) r->SetSharedMaterial(Mat);
}

void DisableByQuality::Start() {
    if (QualityManager::CurrentQuality() < MinimumQuality && gameObject()->ActiveSelf())
        gameObject()->SetActive(false);
}
