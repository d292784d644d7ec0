// Each item is made once, on first use, and lives for the whole run.
#include "kit/UserLocalData.h"

#include "kit/PrefsItem.h"

using OrvaneKit::PrefsBool;
using OrvaneKit::PrefsInt;

// Binds each setting to its stored key through a static item made inside a function, so no item is
// built before its first use. The public getters and setters pass through these accessors, which
// keeps each key and its default in one place.
PrefsInt& UserLocalData::themeID() {
    static PrefsInt item("UsingThemeID", 0);
    return item;
}

PrefsInt& UserLocalData::bottleID() {
    static PrefsInt item("UsingBottleID", 0);
    return item;
}

PrefsBool& UserLocalData::vibrateOn() {
    // Changing a key string would leave values already stored under the old key unread, and
    // players would get the default again.
    static PrefsBool item("Vibrate", true);
    return item;
}

PrefsBool& UserLocalData::alreadyRate() {
    static PrefsBool item("AlreadyRate", false);
    return item;
}

int UserLocalData::ThemeID() {
    return themeID().Get();
}
void UserLocalData::ThemeID(int id) {
    themeID().Set(id);
}
int UserLocalData::BottleID() {
    return bottleID().Get();
}
void UserLocalData::BottleID(int id) {
    bottleID().Set(id);
}
bool UserLocalData::VibrateOn() {
    return vibrateOn().Get();
}
void UserLocalData::VibrateOn(bool on) {
    vibrateOn().Set(on);
}
bool UserLocalData::HasRate() {
    return alreadyRate().Get();
}
void UserLocalData::HasRate(bool rated) {
    alreadyRate().Set(rated);
}
