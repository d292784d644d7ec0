// The player's cosmetic choices (theme, bottle skin) and two flags, each read from and written to the
// stored settings on every access.
#pragma once

namespace OrvaneKit {
class PrefsBool;
class PrefsInt;
}  // namespace OrvaneKit

class UserLocalData {
public:
    UserLocalData() = delete;

    // Background theme in use; 0, the free theme, on a fresh install.
    static int ThemeID();
    static void ThemeID(int id);
    // Bottle skin in use; 0, the free skin, on a fresh install.
    static int BottleID();
    static void BottleID(int id);
    // Vibration enabled in the settings; on by default.
    static bool VibrateOn();
    static void VibrateOn(bool on);
    // The player has submitted a rating.
    static bool HasRate();
    static void HasRate(bool rated);

private:
    static OrvaneKit::PrefsInt& themeID();
    static OrvaneKit::PrefsInt& bottleID();
    static OrvaneKit::PrefsBool& vibrateOn();
    static OrvaneKit::PrefsBool& alreadyRate();
};
