// The in-level options pop-up.
#include "ui/GameOptionPop.h"

#include "engine/Time.h"
#include "platform/AdsController.h"
#include "platform/AudioManager.h"
#include "puzzle/PlayController.h"
#include "ui/GameMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
// Does nothing when no play controller is recorded, so both ways home still work without one.
void FinishPuzzle() {
    if (PlayController* pc = PlayController::RecordedInstance()) pc->CurrentPuzzleFinish();
}
}  // namespace

// A call that arrives while interaction is off is dropped, not queued: closeFinish is then never
// run.
void GameOptionPop::Back(Callback closeFinish) {
    if (CanInteractive()) CloseUI(std::move(closeFinish));
}

void GameOptionPop::OnCloseButtonClick() {
    if (CanInteractive()) CloseUI();
}

void GameOptionPop::OnDecorButtonClick() {
    if (!CanInteractive()) return;
    if (UIManager* ui = UIManager::RecordedInstance()) ui->ShowUIWithEnter(UIInfo::GameDecor());
}

void GameOptionPop::OnSettingButtonClick() {
    if (!CanInteractive()) return;
    // true: opened from inside a level.
    if (UIManager* ui = UIManager::RecordedInstance())
        ui->ShowUIWithEnter(UIInfo::Setting(), {}, std::any(true));
}

bool GameOptionPop::ShouldAdBeforeToHome() {
    // Stays false when the in-level menu is not open, so a missing menu does not hold the
    // interstitial back. The limit itself still counts as just started: an attempt begun at 100 s
    // blocks the ad at 130 s and no longer at 131 s.
    bool justStarted = false;
    if (auto* menu = dynamic_cast<GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()))
        justStarted = engine::Time::GameTime() - menu->curPlayStartTime <= JustStartedTime;
    AdsController* ads = AdsController::RecordedInstance();
    return ads && ads->CanInterstitial() && !justStarted && ads->IsInterstitialAdsOK();
}

void GameOptionPop::OnHomeButtonClick() {
    if (!CanInteractive()) return;
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) return;
    // HomeUnderCover uses the effects manager without a null test, so its presence is settled
    // here; without it the plain close below is taken.
    if (ShouldAdBeforeToHome() && UIFXManager::RecordedInstance()) {
        StartRoutine(HomeUnderCover());
        return;
    }
    FinishPuzzle();
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlayBGM(false, true, 0.5f);
    // The callback may run after this method has returned, so it holds a Ref it can test again
    // instead of the raw pointer.
    engine::Ref<UIManager> manager(ui);
    CloseUI([manager] {
        if (!manager) return;
        if (UIInfo::GameMenu().ViewInstance) manager->CloseUI(UIInfo::GameMenu());
        manager->ShowUIWithEnter(UIInfo::HomePanel());
    });
}

engine::Routine GameOptionPop::HomeUnderCover() {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->BgmFadeOut();
    UIFXManager* fx = UIFXManager::Instance();
    fx->CutTo();
    Interactable = false;
    co_await engine::WaitForSeconds{fx->CutToCoverTime()};
    // Only now, with the cover time over, is the puzzle ended, so the player does not see the
    // table change.
    FinishPuzzle();
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlayBGM(false, true, 1);
    // Looked up after the wait, since the manager may have gone while the routine was suspended.
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) co_return;
    if (UIInfo::GameOption().ViewInstance) ui->CloseUI(UIInfo::GameOption());
    if (UIInfo::GameMenu().ViewInstance) ui->CloseUI(UIInfo::GameMenu());
    ui->ShowUIWithEnter(UIInfo::HomePanel());
    if (AdsController* ads = AdsController::RecordedInstance()) ads->PlayInterstitial();
}

}  // namespace UI
