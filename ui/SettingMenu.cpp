// The settings pop-up. Sections: opening; the switches; the other buttons and closing.
#include "ui/SettingMenu.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Tween.h"
#include "kit/UserLocalData.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "progress/Game.h"
#include "puzzle/ColorMarks.h"
#include "ui/HomePanel.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

// ---- opening ----

void SettingMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    bool dontShowMask = false;
    if (parm.has_value()) {
        if (const bool* flag = std::any_cast<bool>(&parm))
            dontShowMask = *flag;
        else
            engine::Log::Warning(std::string("settings: opening parameter is not a bool (") +
                                 parm.type().name() + "), showing the backdrop");
    }
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    SetMask(dontShowMask);
    // Read afresh every time: the stored values are the truth, whoever changed them last.
    ShowSwitches();
    HomePanel::MaskScrollIfOpen(true);
}

void SettingMenu::SetMask(bool dontShowMask) {
    if (!MaskBg) return;
    MaskBg->color = engine::Color(0, 0, 0, 0);
    FadeMask(dontShowMask ? 0.f : MaskAlpha);
}

void SettingMenu::FadeMask(float to) {
    engine::Tweens::KillTweensOf(MaskBg.Get());
    engine::Ref<engine::Image> mask = MaskBg;
    engine::Tweens::Value(mask->color.a, to, MaskFadeTime, [mask](float a) {
        if (mask) mask->color.a = a;
    }).SetLink(mask.Get());
}

void SettingMenu::PlayExitAnim() {
    if (MaskBg) FadeMask(0);
    BaseView::PlayExitAnim();
}

void SettingMenu::ShowSwitches() {
    if (VibrateToggle) VibrateToggle->SetIsOn(UserLocalData::VibrateOn());
    if (SoundToggle) SoundToggle->SetIsOn(AudioManager::SoundOn());
    if (MusicToggle) MusicToggle->SetIsOn(AudioManager::MusicOn());
    if (ColorMarksToggle) ColorMarksToggle->SetIsOn(ColorMarks::On());
}

// ---- the switches ----

void SettingMenu::OnVibrateToggleClick() {
    if (!CanInteractive()) return;
    if (UserLocalData::VibrateOn()) {
        UserLocalData::VibrateOn(false);
    } else {
        UserLocalData::VibrateOn(true);
        // The buzz tells the player what they just switched on.
        VibrateController::LLVibrate();
    }
    ShowSwitches();
}

void SettingMenu::OnSoundToggleClick() {
    if (!CanInteractive()) return;
    AudioManager::SetSoundOn(!AudioManager::SoundOn());
    ShowSwitches();
}

void SettingMenu::OnMusicToggleClick() {
    if (!CanInteractive()) return;
    AudioManager* audio = AudioManager::RecordedInstance();
    if (AudioManager::MusicOn()) {
        AudioManager::SetMusicOn(false);
        if (audio) audio->StopBGM();
    } else {
        AudioManager::SetMusicOn(true);
        if (audio) {
            if (Game::gameStage == GameStage::Play)
                audio->PlayBGM_Game(false, MusicStartTime);
            else
                audio->PlayBGM_Menu(false, MusicStartTime);
        }
    }
    ShowSwitches();
}

void SettingMenu::OnColorMarksToggleClick() {
    if (!CanInteractive()) return;
    ColorMarks::Set(!ColorMarks::On());
    ShowSwitches();
}

// ---- the other buttons and closing ----

void SettingMenu::OnGenderBtnClick() {
    if (!CanInteractive()) return;
    // true: our own backdrop already darkens the screen.
    if (UIManager* ui = UIManager::RecordedInstance())
        ui->ShowUIWithEnter(UIInfo::Gender(), {}, std::any(true));
}

void SettingMenu::QuitGame() {
    if (!CanInteractive()) return;
    if (UIManager* ui = UIManager::RecordedInstance()) ui->ShowUIWithEnter(UIInfo::Quit(), {}, {}, true);
}

void SettingMenu::Close() {
    if (!CanInteractive()) return;
    CloseNow({});
}

void SettingMenu::Back(Callback closeFinish) {
    if (!CanInteractive()) return;
    CloseNow(std::move(closeFinish));
}

void SettingMenu::CloseNow(Callback closeFinish) {
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) return;
    // Opened from a level: the options pop-up goes too, so closing lands straight back in the game.
    if (BaseView* options = UIInfo::GameOption().ViewInstance.Get();
        options && options->gameObject()->ActiveInHierarchy())
        ui->CloseUI(UIInfo::GameOption(), {}, false);
    ui->CloseUI(this, std::move(closeFinish), true);
}

void SettingMenu::OnExit(Callback exitFinish, bool withAnim) {
    // The quit pop-up over us keeps the pages still until it closes itself.
    if (!UIInfo::Quit().ViewInstance) HomePanel::MaskScrollIfOpen(false);
    BaseView::OnExit(std::move(exitFinish), withAnim);
}

}  // namespace UI
