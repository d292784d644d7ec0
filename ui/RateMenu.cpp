// The rating pop-up. Sections: opening and closing; the stars; the buttons.
#include "ui/RateMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "kit/UserLocalData.h"
#include "platform/Platform.h"
#include "ui/UIManager.h"

namespace UI {

// ---- opening and closing ----

void RateMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    onExitAction = nullptr;
    if (parm.has_value()) {
        if (auto* action = std::any_cast<std::function<void()>>(&parm))
            onExitAction = *action;
        else
            engine::Log::Warning(std::string("rate menu: opening parameter is not a callback (") +
                                 parm.type().name() + "), nothing to run on close");
    }
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    if (RateUsPanel && RateUsPanel->ActiveSelf()) RateUsPanel->SetActive(false);
    if (StarSlider) StarSlider->SetValue(0, false);
    OnSliderValueChange(0);
}

void RateMenu::OnExit(Callback exitFinish, bool withAnim) {
    // Taken at the first close, whichever way it came (a button, the back key, a close from outside),
    // so a second press during the exit animation cannot run it again.
    auto action = std::move(onExitAction);
    onExitAction = nullptr;
    BaseView::OnExit(
        [done = std::move(exitFinish), action = std::move(action)] {
            if (done) done();
            if (action) action();
        },
        withAnim);
}

// ---- the stars ----

void RateMenu::OnSliderValueChange(float value) {
    // The small margin keeps a value that is a whole number of steps (0.6 is 3.0000002 steps in
    // float) from lighting one star more than it covers.
    const float steps = std::clamp(value, 0.f, 1.f) / StarStep;
    startCount = std::clamp(static_cast<int>(std::ceil(steps - 1e-4f)), 0, StarCount);
    ChangeStarsShow(startCount);
}

void RateMenu::ChangeStarsShow(int index) {
    for (int i = 0; i < StarCount; ++i)
        if (Stars[i]) Stars[i]->SetIsOn(i < index);
}

// ---- the buttons ----

void RateMenu::OnSubmitButtonClick() {
    if (!CanInteractive()) return;
    if (startCount > RateAbove) {
        Platform::Rating();
        UserLocalData::HasRate(true);
    }
    CloseUI();
}

void RateMenu::OnLoveItButtonClick() {
    if (!CanInteractive()) return;
    if (RateUsPanel) RateUsPanel->SetActive(true);
}

void RateMenu::OnRateNowButtonClick() {
    if (!CanInteractive()) return;
    // Whoever loves the game rates it in full: the same path as five stars submitted.
    startCount = StarCount;
    ChangeStarsShow(startCount);
    OnSubmitButtonClick();
}

void RateMenu::OnNotNowButtonClick() {
    if (CanInteractive()) CloseUI();
}

void RateMenu::Quit() {
    if (CanInteractive()) CloseUI();
}

void RateMenu::Back(Callback closeFinish) {
    if (CanInteractive()) CloseUI(std::move(closeFinish));
}

}  // namespace UI
