// The options pop-up inside a level: close, the decor dialog, the settings, and back to the home
// screen (under an interstitial when the attempt is old enough for one).
#pragma once

#include "engine/Routine.h"
#include "ui/BaseView.h"

namespace UI {

class GameOptionPop : public BaseView {
public:
    // An attempt younger than this (seconds) has just started: going home shows no interstitial.
    static constexpr float JustStartedTime = 30;

    void OnCloseButtonClick();
    void OnDecorButtonClick();
    void OnSettingButtonClick();
    void OnHomeButtonClick();
    // An interstitial comes before the home screen.
    bool ShouldAdBeforeToHome();

    void Back(Callback closeFinish = {}) override;

private:
    engine::Routine HomeUnderCover();
};

}  // namespace UI
