// Analytics: turns the game's happenings into (event, parameter, value) triples for the host, which
// delivers them. Decor is reported once per change of skin or theme, remembered across restarts.
#pragma once

#include <string>
#include <string_view>

namespace OrvaneKit {
class PrefsInt;
}
enum class Quality;

enum class Event_Level { Start = 0, Win = 1, Restart = 2 };
enum class Event_Ads {
    Ads_ExtraBottle = 0,
    Ads_Withdraw = 1,
    Ads_Swap = 2,
    Ads_Coins = 3,
    Ads_Chest = 4,
    Ads_Shop = 5,
    Ads_Sum = 6,  // never sent
    Ads_Interstitial = 7,
};
enum class Event_Shop { Bottle = 0, Props = 1, Coins = 2 };
enum class Event_Props { PropsUse = 0, PropsBuy = 1 };
enum class Event_Decor { Bottle = 0, Theme = 1 };
enum class Event_Phone { Quality = 0 };

// The parameter names sent: each value's own name ("Ads_Swap").
std::string_view EventName(Event_Level e);
std::string_view EventName(Event_Ads e);
std::string_view EventName(Event_Shop e);
std::string_view EventName(Event_Props e);
std::string_view EventName(Event_Decor e);
std::string_view EventName(Event_Phone e);

class FlurryManager {
public:
    FlurryManager() = delete;

    // The third title has no closing parenthesis: the dashboards already group by it.
    static constexpr const char* LevelEvnetTitles[3] = {"Level(1-30)", "Level(31-99)", "Level(100-300"};
    static OrvaneKit::PrefsInt& LastUseBottle();  // "LastUseBottle", -1: none reported yet
    static OrvaneKit::PrefsInt& LastUseTheme();   // "LastUseTheme", -1: none reported yet

    static const char* GetLevelEventTitle(int level);

    static void RecordFlurry(Event_Level eventLevel, int level);
    static void RecordFlurry(Event_Ads eventAds, const std::string& value);
    static void RecordFlurry(Event_Shop eventShop, const std::string& value);
    static void RecordFlurry(Event_Props eventProps, const std::string& value);
    static void RecordFlurry(Event_Decor eventDecor, const std::string& value);
    static void RecordFlurry(Event_Phone event_phone, const std::string& value);

    static void LevelStart(int level);
    static void LevelWin(int level);
    static void LevelRestart(int level);
    static void ShowInterstitial();
    static void VideoAppear(Event_Ads eventAds);
    static void VideoPlay(Event_Ads eventAds);
    static void VideoSuccess(Event_Ads eventAds);
    static void VideoRecord(Event_Ads eventAds, const std::string& value);
    static void BottleUnlock();
    static void BuyPropRetract_Shop();
    static void BuyPropShuffle_Shop();
    static void FreeGainMoney();
    static void BuyRetract_PropPop();
    static void BuyShuffle_PropPop();
    static void UseRetract();
    static void UseShuffle();
    // Sends the skin's name only when bottleId differs from the last one reported, then remembers it.
    static void UseBottle(int bottleId);
    static void UseTheme(int themeId);
    static void PhoneQuality(Quality phoneQuality);
};
