// The rating request after a few early levels: the player drags (or taps) across five stars and
// submits; three stars or more go to the host's rating and are never asked for again. However the
// pop-up closes, the opener's callback runs once, after it has gone.
#pragma once

#include <any>
#include <array>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Slider.h"
#include "kit/ToggleActive.h"
#include "ui/BaseView.h"

namespace UI {

class RateMenu : public BaseView {
public:
    static constexpr int StarCount = 5;
    static constexpr float StarStep = 1.f / StarCount;  // slider range each star covers
    static constexpr int RateAbove = 2;                 // more stars than this go to the host

    // The opener's, run once when the pop-up has closed; cleared by each opening.
    std::function<void()> onExitAction;
    int startCount = 0;  // stars lit now

    // Set on the template.
    engine::Ref<engine::Slider> StarSlider;  // 0..1 across the stars
    std::array<engine::Ref<OrvaneKit::ToggleActive>, StarCount> Stars;
    engine::Ref<engine::GameObject> RateUsPanel;

    // parm: a std::function<void()> to run when the pop-up closes, or nothing.
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;

    void OnSliderValueChange(float value);
    // Stars 0 .. index - 1 lit, the rest not.
    void ChangeStarsShow(int index);

    void OnSubmitButtonClick();
    void OnLoveItButtonClick();
    // The love-it panel's "Rate now": a full rating, sent as a five-star submit.
    void OnRateNowButtonClick();
    void OnNotNowButtonClick();
    void Quit();
    void Back(Callback closeFinish = {}) override;
};

}  // namespace UI
