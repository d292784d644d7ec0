// Analytics triples, sent through the host bridge.
#include "platform/FlurryManager.h"

#include "kit/DataManager.h"
#include "kit/PrefsItem.h"
#include "platform/Platform.h"
#include "platform/Quality.h"

// The enum type picks the overload. The returned view points at a string literal, so it stays
// valid for the whole run and callers may keep it.
std::string_view EventName(Event_Level e) {
    switch (e) {
        case Event_Level::Start:
            return "Start";
        case Event_Level::Win:
            return "Win";
        case Event_Level::Restart:
            return "Restart";
    }
    // Reached only when the enum holds a number outside its named values, for example after a
    // cast; without this return the function would run off its end, which is undefined behaviour.
    return "Unknown";
}

std::string_view EventName(Event_Ads e) {
    switch (e) {
        case Event_Ads::Ads_ExtraBottle:
            return "Ads_ExtraBottle";
        case Event_Ads::Ads_Withdraw:
            return "Ads_Withdraw";
        case Event_Ads::Ads_Swap:
            return "Ads_Swap";
        case Event_Ads::Ads_Coins:
            return "Ads_Coins";
        case Event_Ads::Ads_Chest:
            return "Ads_Chest";
        case Event_Ads::Ads_Shop:
            return "Ads_Shop";
        case Event_Ads::Ads_Sum:
            return "Ads_Sum";
        case Event_Ads::Ads_Interstitial:
            return "Ads_Interstitial";
    }
    return "Unknown";
}

std::string_view EventName(Event_Shop e) {
    switch (e) {
        case Event_Shop::Bottle:
            return "Bottle";
        case Event_Shop::Props:
            return "Props";
        case Event_Shop::Coins:
            return "Coins";
    }
    return "Unknown";
}

std::string_view EventName(Event_Props e) {
    switch (e) {
        case Event_Props::PropsUse:
            return "PropsUse";
        case Event_Props::PropsBuy:
            return "PropsBuy";
    }
    return "Unknown";
}

// "Bottle" is also a name in Event_Shop, so the parameter alone does not identify an event; the
// titles "Shop" and "Decor" keep the two apart.
std::string_view EventName(Event_Decor e) {
    switch (e) {
        case Event_Decor::Bottle:
            return "Bottle";
        case Event_Decor::Theme:
            return "Theme";
    }
    return "Unknown";
}

std::string_view EventName(Event_Phone e) {
    switch (e) {
        case Event_Phone::Quality:
            return "Quality";
    }
    return "Unknown";
}

// Built on the first call and shared by every later one, so it does not depend on the order in
// which globals are initialised.
OrvaneKit::PrefsInt& FlurryManager::LastUseBottle() {
    static OrvaneKit::PrefsInt item("LastUseBottle", -1);
    return item;
}

OrvaneKit::PrefsInt& FlurryManager::LastUseTheme() {
    static OrvaneKit::PrefsInt item("LastUseTheme", -1);
    return item;
}

// Both outer tests include their bound: 30 gets the first title, 31 and 99 the second, 100 the
// third. Zero and negative levels fall into the first group, and levels above 300 stay in the
// third.
const char* FlurryManager::GetLevelEventTitle(int level) {
    if (level <= 30) return LevelEvnetTitles[0];
    if (level >= 100) return LevelEvnetTitles[2];
    return LevelEvnetTitles[1];
}

namespace {
// EventName is chosen at compile time from E, so a new event enum needs its own overload before it
// can be sent.
template <class E>
void Send(const std::string& title, E e, const std::string& value) {
    Platform::FlurryLogEventMap(title, std::string(EventName(e)), value);
}
}  // namespace

// The title carries only the level's range, so the exact level travels as the value: winning level
// 45 sends "Level(31-99)", "Win", "45".
void FlurryManager::RecordFlurry(Event_Level eventLevel, int level) {
    Send(GetLevelEventTitle(level), eventLevel, std::to_string(level));
}
void FlurryManager::RecordFlurry(Event_Ads eventAds, const std::string& value) {
    Send("Ads", eventAds, value);
}
void FlurryManager::RecordFlurry(Event_Shop eventShop, const std::string& value) {
    Send("Shop", eventShop, value);
}
void FlurryManager::RecordFlurry(Event_Props eventProps, const std::string& value) {
    Send("Props", eventProps, value);
}
void FlurryManager::RecordFlurry(Event_Decor eventDecor, const std::string& value) {
    Send("Decor", eventDecor, value);
}
void FlurryManager::RecordFlurry(Event_Phone event_phone, const std::string& value) {
    Send("Phone", event_phone, value);
}

void FlurryManager::LevelStart(int level) {
    RecordFlurry(Event_Level::Start, level);
}
void FlurryManager::LevelWin(int level) {
    RecordFlurry(Event_Level::Win, level);
}
void FlurryManager::LevelRestart(int level) {
    RecordFlurry(Event_Level::Restart, level);
}
void FlurryManager::ShowInterstitial() {
    RecordFlurry(Event_Ads::Ads_Interstitial, "Show");
}
void FlurryManager::VideoAppear(Event_Ads eventAds) {
    VideoRecord(eventAds, "Appear");
}
void FlurryManager::VideoPlay(Event_Ads eventAds) {
    VideoRecord(eventAds, "Play");
}
void FlurryManager::VideoSuccess(Event_Ads eventAds) {
    VideoRecord(eventAds, "Success");
}
// The placement is the parameter and the stage is the value, so a started swap video sends "Ads",
// "Ads_Swap", "Play".
void FlurryManager::VideoRecord(Event_Ads eventAds, const std::string& value) {
    RecordFlurry(eventAds, value);
}
void FlurryManager::BottleUnlock() {
    RecordFlurry(Event_Shop::Bottle, "Unlock");
}
// A purchase here goes out as "Shop", "Props", "Withdraw", while BuyRetract_PropPop sends "Props",
// "PropsBuy", "Withdraw"; the two places of purchase can thus be counted separately.
void FlurryManager::BuyPropRetract_Shop() {
    RecordFlurry(Event_Shop::Props, "Withdraw");
}
void FlurryManager::BuyPropShuffle_Shop() {
    RecordFlurry(Event_Shop::Props, "Swap");
}
void FlurryManager::FreeGainMoney() {
    RecordFlurry(Event_Shop::Coins, "FreeGain");
}
void FlurryManager::BuyRetract_PropPop() {
    RecordFlurry(Event_Props::PropsBuy, "Withdraw");
}
void FlurryManager::BuyShuffle_PropPop() {
    RecordFlurry(Event_Props::PropsBuy, "Swap");
}
// Uses the same value as the purchase records, so buying and using differ only by parameter under
// the "Props" title.
void FlurryManager::UseRetract() {
    RecordFlurry(Event_Props::PropsUse, "Withdraw");
}
void FlurryManager::UseShuffle() {
    RecordFlurry(Event_Props::PropsUse, "Swap");
}

// Only the latest id is remembered, so going back to an earlier skin is reported again: from -1,
// the calls 3, 3, 5, 3 send three records.
void FlurryManager::UseBottle(int bottleId) {
    if (bottleId == LastUseBottle().Get()) return;
    RecordFlurry(Event_Decor::Bottle, DataManager::BottleData().GetBottleName(bottleId));
    // Stored last, so an exception while looking up the name or sending leaves the old id in place
    // and the next call tries again.
    LastUseBottle().Set(bottleId);
}

void FlurryManager::UseTheme(int themeId) {
    if (themeId == LastUseTheme().Get()) return;
    RecordFlurry(Event_Decor::Theme, DataManager::ThemeData().GetThemeName(themeId));
    LastUseTheme().Set(themeId);
}

// Unlike the decor records, nothing is remembered here: each call sends a record, even for an
// unchanged quality.
void FlurryManager::PhoneQuality(Quality phoneQuality) {
    RecordFlurry(Event_Phone::Quality, std::string(QualityName(phoneQuality)));
}
