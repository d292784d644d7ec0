// The prop offer: coins or a video for undo or shuffle props.
#include "ui/GamePropsPop.h"

#include <string>

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/AdsController.h"
#include "platform/FlurryManager.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "puzzle/GlobalRef.h"
#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
// Every value but Retract is treated as shuffle by the callers, which holds because OnEnter lets
// no third prop into CurrentShowProp.
bool IsRetract(PropType prop) {
    return prop == PropType::Retract;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

// "x3". Appended, not "x" + std::to_string(n): GCC 12 at -O3 reports a false overlapping copy
// (-Wrestrict) inside the library's operator+ for a literal followed by a temporary string.
std::string CountLabel(int amount) {
    std::string label = "x";
    label += std::to_string(amount);
    return label;
}
}  // namespace

// Charged once per purchase, whatever BuyAmount gives: raising BuyRetractCount to 3 would hand out
// three props for the same coins.
int GamePropsPop::Price() const {
    return IsRetract(CurrentShowProp) ? GlobalRef::RetractPrice : GlobalRef::ShufflePrice;
}

int GamePropsPop::BuyAmount() const {
    return IsRetract(CurrentShowProp) ? BuyRetractCount : BuyShuffleCount;
}

int GamePropsPop::VideoAmount() const {
    return IsRetract(CurrentShowProp) ? VideoRetractCount : VideoShuffleCount;
}

void GamePropsPop::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    // parm is passed on as a copy because it is read again below; enterFinish is not needed any
    // more and is moved.
    BaseView::OnEnter(parm, std::move(enterFinish), callAfterAnim);
    // The pointer form of any_cast yields null for an empty or differently typed parm instead of
    // throwing, so both cases fall through and the previous prop stays on offer.
    if (const auto* prop = std::any_cast<PropType>(&parm)) {
        if (*prop == PropType::Retract || *prop == PropType::Shuffle)
            CurrentShowProp = *prop;
        else
            engine::Log::Warning("GamePropsPop: no offer for the extra bottle, keeping the last prop");
    } else if (parm.has_value()) {
        engine::Log::Warning("GamePropsPop: parameter is not a prop, keeping the last prop");
    }
    // From here on everything derives from CurrentShowProp, so it must be settled first. With the
    // default amounts an undo offer reads "x1" for coins and "x2" for a video.
    if (IsRetractToggle) IsRetractToggle->SetIsOn(IsRetract(CurrentShowProp));
    SetText(BuyCountText, CountLabel(BuyAmount()));
    SetText(VideoCountText, CountLabel(VideoAmount()));
    SetText(BuyMoneyText, std::to_string(Price()));
    SetText(BuyMoneyDisableText, std::to_string(Price()));
    CheckBuyPropBtn();
}

// Run on opening and again after each purchase or video, since either can change what the player
// can afford or watch.
void GamePropsPop::CheckBuyPropBtn() {
    const bool enough = GamePoint::PointEnough(Price());
    if (BuyPropBtn) BuyPropBtn->interactable = enough;
    if (BuyEnableGo) BuyEnableGo->SetActive(enough);
    if (BuyDisableGo) BuyDisableGo->SetActive(!enough);
    CheckAdState();
}

// Not a pure query: it also sets the video button and reports an appearance on each call that
// finds a video, so a refresh after a purchase reports once more.
bool GamePropsPop::CheckAdState() {
    AdsController* ads = AdsController::RecordedInstance();
    const bool available = IGameController::TestAds || (ads && ads->IsVideoAdsOK());
    if (available)
        FlurryManager::VideoAppear(IsRetract(CurrentShowProp) ? Event_Ads::Ads_Withdraw
                                                              : Event_Ads::Ads_Swap);
    if (VideoPropBtn) VideoPropBtn->interactable = available;
    return available;
}

void GamePropsPop::OnBuyPropBtnClick() {
    if (!CanInteractive()) return;
    // Only coins actually spent buy a prop, and only a bought prop flies to its button.
    if (!GamePoint::Consume(Price())) {
        // The spend failed although the button took the tap, so its look is brought back in line
        // with the balance.
        CheckBuyPropBtn();
        return;
    }
    PropsData::Gain(CurrentShowProp, BuyAmount());
    IsRetract(CurrentShowProp) ? FlurryManager::BuyRetract_PropPop() : FlurryManager::BuyShuffle_PropPop();
    // Must follow the spend: with a price of 100 and 150 coins, the first purchase leaves 50 and
    // the button turns off.
    CheckBuyPropBtn();
    FlyToGameMenu(BuyPropRect);
}

void GamePropsPop::OnVideoBtnClick() {
    if (!CanInteractive()) return;
    // Test mode grants the reward at once through the same handler as a watched video, with no ads
    // controller needed.
    if (IGameController::TestAds) {
        OnVideoADClosed();
        return;
    }
    if (AdsController* ads = AdsController::RecordedInstance())
        ads->PlayVideoAds(IsRetract(CurrentShowProp) ? VideoADType::GainProp_Retract
                                                     : VideoADType::GainProp_Shuffle);
}

// The props are stored before the flight starts, so they are kept even when there is no menu to
// fly to.
void GamePropsPop::OnVideoADClosed() {
    PropsData::Gain(CurrentShowProp, VideoAmount());
    CheckBuyPropBtn();
    FlyToGameMenu(VideoPropRect);
}

void GamePropsPop::OnVideoADSkipped() {
    CheckBuyPropBtn();
}

void GamePropsPop::OnQuitBtnClick() {
    CloseUI();
}

void GamePropsPop::FlyToGameMenu(engine::RectTransform* start) {
    // The cast gives null both for a closed menu and for a view of another type; then only the
    // animation is skipped.
    auto* menu = dynamic_cast<GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
    if (!menu) return;
    menu->FlyPropToButton(CurrentShowProp, start, FlyDuration, {});
}

}  // namespace UI
