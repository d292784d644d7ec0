// The pop-up that offers undo or shuffle props when the player has none left: a few for coins, or
// some for watching a rewarded video. It stays open after a purchase.
#pragma once

#include <any>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/ToggleActive.h"
#include "platform/IVideoADCallBack.h"
#include "progress/PropsData.h"
#include "ui/BaseView.h"

namespace UI {

class GamePropsPop : public BaseView, public IVideoADCallBack {
public:
    static constexpr float FlyDuration = 0.5f;  // seconds the bought prop flies to its button

    // The prop on offer; kept between openings.
    PropType CurrentShowProp = PropType::Retract;

    // Set on the template.
    engine::Ref<OrvaneKit::ToggleActive> IsRetractToggle;  // on: the undo art; off: the shuffle art
    engine::Ref<engine::Text> BuyCountText;
    engine::Ref<engine::Text> VideoCountText;
    engine::Ref<engine::Text> BuyMoneyText;         // the price on the enabled buy button
    engine::Ref<engine::Text> BuyMoneyDisableText;  // and on the disabled one
    int BuyRetractCount = 1;                        // props a purchase or a video gives
    int VideoRetractCount = 2;
    int BuyShuffleCount = 1;
    int VideoShuffleCount = 1;
    engine::RectTransform* BuyPropRect = nullptr;  // where the flights start
    engine::RectTransform* VideoPropRect = nullptr;
    engine::Ref<engine::Button> BuyPropBtn;
    engine::Ref<engine::Button> VideoPropBtn;
    // The buy button's two looks, shown as the coins allow (either may be absent).
    engine::Ref<engine::GameObject> BuyEnableGo;
    engine::Ref<engine::GameObject> BuyDisableGo;

    // Coins one prop on offer costs.
    int Price() const;
    int BuyAmount() const;
    int VideoAmount() const;

    // parm: the PropType to offer; none keeps the previous one.
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    // The buy button takes taps only when the coins are there; then the video offer.
    void CheckBuyPropBtn();

    void OnBuyPropBtnClick();
    void OnVideoBtnClick();
    void OnQuitBtnClick();

    void OnVideoADClosed() override;
    void OnVideoADSkipped() override;
    bool CheckAdState() override;

private:
    // The prop flies from start to the in-level menu's button, when that menu is open.
    void FlyToGameMenu(engine::RectTransform* start);
};

}  // namespace UI
