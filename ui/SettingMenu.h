// The settings pop-up: the vibration, sound, music and colour-marks switches (each stored the moment it
// is tapped),
// the boy-or-girl choice and quitting the game. Opened from the home screen's gear or from the level's
// options pop-up, which it closes along with itself so the player lands straight back in the level.
#pragma once

#include <any>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "kit/ToggleActive.h"
#include "ui/BaseView.h"

namespace UI {

class SettingMenu : public BaseView {
public:
    static constexpr float MaskAlpha = 0.5f;       // the backdrop's darkness when we bring our own
    static constexpr float MaskFadeTime = 0.2f;    // seconds the veil fades in and out over
    static constexpr float MusicStartTime = 0.5f;  // seconds, the duration a switched-on track starts with

    // Set on the template.
    engine::Ref<OrvaneKit::ToggleActive> VibrateToggle, SoundToggle, MusicToggle, ColorMarksToggle;
    engine::Ref<engine::Image> MaskBg;

    // parm: a boxed bool, true when opened from the level's options pop-up (which already darkens).
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    // Swiping comes back however the pop-up closes (the gender menu closes it too).
    void OnExit(Callback exitFinish, bool withAnim) override;
    void PlayExitAnim() override;
    // Fades the veil in to black at MaskAlpha, or to nothing when dontShowMask.
    void SetMask(bool dontShowMask);

    void OnVibrateToggleClick();
    void OnSoundToggleClick();
    void OnMusicToggleClick();
    // A symbol on every colour of water, for players who tell colours apart poorly; the table on
    // screen shows the change at once.
    void OnColorMarksToggleClick();
    void OnGenderBtnClick();
    // Asks first: opens the quit pop-up.
    void QuitGame();
    void Close();
    void Back(Callback closeFinish = {}) override;

private:
    void ShowSwitches();
    void FadeMask(float to);
    void CloseNow(Callback closeFinish);
};

}  // namespace UI
