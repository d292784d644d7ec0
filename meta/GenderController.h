// The player's choice of boy or girl. Everything lives in two stored settings, so every reader agrees
// at once; nothing is broadcast here (the gender menu announces a change itself).
#pragma once

#include "kit/PrefsItem.h"
#include "kit/RoleConfig.h"
#include "kit/SingletonComponent.h"

class GenderController : public OrvaneKit::SingletonComponent<GenderController> {
public:
    static constexpr const char* HasSelectGenderKey = "HasSelectGender";
    static constexpr const char* SelectedGenderKey = "SelectedGender";

    // True once the player has confirmed a gender in the gender menu.
    static bool HasSelectGender();
    static void SetHasSelectGender(bool value);
    // A stored value that is neither 0 nor 1 reads as Male (with a warning) and is left in the store.
    static GenderType SelectedGender();
    static void SetSelectedGender(GenderType gender);
    static bool IsMale() { return SelectedGender() == GenderType::Male; }
    static bool IsFemale() { return SelectedGender() == GenderType::Female; }

private:
    static inline OrvaneKit::PrefsBool hasSelectGender_{HasSelectGenderKey, false};
    static inline OrvaneKit::PrefsInt selectedGender_{SelectedGenderKey, 0};
};
