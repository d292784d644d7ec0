// The two stored gender settings behind their typed accessors.
#include "meta/GenderController.h"

#include <string>

#include "engine/Log.h"

bool GenderController::HasSelectGender() {
    return hasSelectGender_.Get();
}

void GenderController::SetHasSelectGender(bool value) {
    hasSelectGender_.Set(value);
}

GenderType GenderController::SelectedGender() {
    const int stored = selectedGender_.Get();
    if (stored == static_cast<int>(GenderType::Male) || stored == static_cast<int>(GenderType::Female))
        return static_cast<GenderType>(stored);
    // A damaged save must not pick a template index no map holds; the boy is the game's default.
    engine::Log::Warning("unknown gender " + std::to_string(stored) + ", using male");
    return GenderType::Male;
}

void GenderController::SetSelectedGender(GenderType gender) {
    selectedGender_.Set(static_cast<int>(gender));
}
