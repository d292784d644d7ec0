// The in-level menu. Sections: derived values and life; level set-up and displays; buttons; the
// extra-bottle video; alerts driven by the character; flights to the buttons.
#include "ui/GameMenu.h"

#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/GenderController.h"
#include "meta/GuideController.h"
#include "meta/RoleState.h"
#include "platform/AdsController.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "ui/ADSweepLight.h"
#include "ui/BannerBGAdapt.h"
#include "ui/GuideInfoPop.h"
#include "ui/PropUnlockFX.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
float Now() {
    return engine::Time::GameTime();
}

// The level on the table, which in a replay differs from the level reached. Without a game
// controller the reached level stands in for it.
int PlayLevel() {
    IGameController* gc = IGameController::Instance();
    return gc ? gc->CurrentPlayLevel() : LevelController::LevelNum();
}

// Without a game controller the play counts as a first one, not a replay.
bool Replaying() {
    IGameController* gc = IGameController::Instance();
    return gc && gc->CurrentPlayOldLevel();
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->interactable = on;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}

// Stops an animation in its resting pose (every alert clip rests at its start).
void Rest(engine::Animation* anim) {
    if (!anim) return;
    // The clip is rewound and sampled before the stop, because sampling is what writes the pose:
    // stopping alone could leave a button tilted or enlarged halfway through its alert.
    const std::string clip(anim->PlayingClip());
    if (!clip.empty()) {
        anim->SetTime(clip, 0);
        anim->Sample();
    }
    anim->Stop();
}

// 3 gives "3"; 0 or less gives "+", the sign that a tap offers more.
std::string CountText(int count) {
    return count <= 0 ? "+" : std::to_string(count);
}
}  // namespace

// ---- derived values and life ----

bool GameMenu::BanOperate() {
    // No controller counts as no ban; code that goes on to use the table must still check for one.
    PlayController* pc = PlayController::RecordedInstance();
    return pc && pc->BanOperation;
}

// On level 3 the prop depends on the stored unlock; from level 4 on it counts as unlocked without
// it. OnNewLevelInit offers the unlock on level 3 to match.
bool GameMenu::HasRetractProp() {
    return PropsData::RetractUnlock() || LevelController::LevelNum() > 3;
}

// The same rule two levels later: the stored unlock decides on level 5, and level 6 onwards needs
// none.
bool GameMenu::HasShuffleProp() {
    return PropsData::ShuffleUnlock() || LevelController::LevelNum() > 5;
}

float GameMenu::CurPlayTime() const {
    return Now() - curPlayStartTime;
}

void GameMenu::OnEnable() {
    BaseView::OnEnable();
    // The flag keeps one set of listeners however often this runs; a second set would answer each
    // message twice.
    if (subscribed_) return;
    Messenger::AddListener(MsgType::ConsumeProp, ::Callback<PropType>::Bind(this, &GameMenu::OnConsumeProp));
    Messenger::AddListener(MsgType::RoleConfused, ::Callback<>::Bind(this, &GameMenu::PlayPropAnim));
    Messenger::AddListener(MsgType::RoleAction, ::Callback<>::Bind(this, &GameMenu::StopPropAnim));
    Messenger::AddListener(MsgType::RoleThink, ::Callback<>::Bind(this, &GameMenu::PlayVideoAlert));
    subscribed_ = true;
}

void GameMenu::OnDisable() {
    if (subscribed_) {
        subscribed_ = false;
        // Each removal mirrors an addition in OnEnable, with the same message, object and method.
        // A listener added there needs its line here too, or it would outlive the menu's time on
        // screen.
        Messenger::RemoveListener(MsgType::ConsumeProp,
                                  ::Callback<PropType>::Bind(this, &GameMenu::OnConsumeProp));
        Messenger::RemoveListener(MsgType::RoleConfused, ::Callback<>::Bind(this, &GameMenu::PlayPropAnim));
        Messenger::RemoveListener(MsgType::RoleAction, ::Callback<>::Bind(this, &GameMenu::StopPropAnim));
        Messenger::RemoveListener(MsgType::RoleThink, ::Callback<>::Bind(this, &GameMenu::PlayVideoAlert));
    }
    // A delayed alert belongs to this opening only.
    delayPlayVideoAlert.reset();
    BaseView::OnDisable();
}

void GameMenu::Start() {
    BaseView::Start();
    // Keep the buttons clear of the banner advert when the interface reserves room for it.
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui || !ButtonGroupRectTrans) return;
    // Sets the whole position, not an offset, so running it again would not push the buttons up
    // twice.
    if (auto* banner = ui->gameObject()->GetComponentInChildren<BannerBGAdapt>())
        ButtonGroupRectTrans->anchoredPosition = {0, banner->GetBannerHeight()};
}

void GameMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    curPlayStartTime = Now();
}

void GameMenu::Update() {
    BaseView::Update();
    // Polling stops as soon as the extra bottle is on offer, and starts again when
    // UpdateAddBottleShow finds that it no longer is.
    if (hasAdShow) return;
    if (Now() - lastCheckAdStateTime >= AdCheckInterval) {
        UpdateAddBottleShow();
        lastCheckAdStateTime = Now();
    }
}

void GameMenu::ResetPlayStartTime() {
    curPlayStartTime = Now();
}

// ---- level set-up and displays ----

void GameMenu::OnNewLevelInit() {
    // The displays are set before the early return for replays below, so they are right for any
    // kind of play.
    UpdateRetractCountShow();
    UpdateShuffleCountShow();
    SetLevelText();
    UpdateAddBottleShow();
    CheckPropUseLimit();

    if (GuideRetractFinger) GuideRetractFinger->SetActive(false);
    if (GuideShuffleFinger) GuideShuffleFinger->SetActive(false);
    // Any lesson left from the previous table is dropped here, so its permission to tap through a
    // ban does not carry over. This must come before the lessons started below.
    canClickShuffleBtn = canClickRetractBtn = false;

    // A replayed level neither unlocks a prop nor teaches anything.
    if (Replaying()) return;
    const int reached = LevelController::LevelNum();
    // Tests the exact level, so the unlock is offered on 3 and 5 only, and no longer once it is
    // stored.
    if ((reached == 3 && !PropsData::RetractUnlock()) || (reached == 5 && !PropsData::ShuffleUnlock())) {
        DelayRun(
            [] {
                // The manager is looked up when the delay ends, as it may be gone by then.
                if (UIManager* ui = UIManager::RecordedInstance()) ui->ShowUIWithEnter(UIInfo::PropUnlock());
            },
            PropUnlockDelay);
    }
    // The first two levels' lessons; level 1's waits for the gender, which the first run asks first.
    GuideController* guide = GuideController::RecordedInstance();
    if (!guide) return;
    if (PlayLevel() == 1 && GenderController::HasSelectGender() && !GuideController::HasGuideLevel1())
        guide->StartGuide(GuideType::Level1);
    else if (PlayLevel() == 2 && !GuideController::HasGuideLevel2())
        guide->StartGuide(GuideType::Level2);
}

void GameMenu::SetLevelText() {
    SetText(LevelText, "LEVEL " + std::to_string(PlayLevel()));
}

void GameMenu::UpdateRetractCountShow() {
    SetText(RetractCountText, CountText(PropsData::RetractCount()));
}

void GameMenu::UpdateShuffleCountShow() {
    SetText(ShuffleCountText, CountText(PropsData::ShuffleCount()));
}

// Usability follows the unlock alone, not the stock.
void GameMenu::CheckPropUseLimit() {
    // A button without stock stays usable: its badge shows "+" and a tap offers more.
    SetInteractable(RetractBtn, HasRetractProp());
    SetInteractable(ShuffleBtn, HasShuffleProp());
}

void GameMenu::UpdateAddBottleShow() {
    // The first play of level 1 is the lesson: no extra bottle there.
    const bool offered = PropsData::CanAddBottle() && (Replaying() || PlayLevel() != 1) && CheckAdState();
    // The sweep of light and the button always change together, so a button that cannot be tapped
    // does not shine.
    if (ADSweepAnim) {
        if (offered) {
            ADSweepAnim->Play();
        } else {
            ADSweepAnim->Stop();
            ADSweepAnim->Hide();
        }
    }
    SetInteractable(AddBottleBtn, offered);
    // Update reads this: while it is false the offer is worked out again every AdCheckInterval
    // seconds, so a video that loads late still switches the button on.
    hasAdShow = offered;
    if (offered) FlurryManager::VideoAppear(Event_Ads::Ads_ExtraBottle);
}

// Only answers the question and changes nothing on screen; UpdateAddBottleShow acts on it.
bool GameMenu::CheckAdState() {
    if (IGameController::TestAds) return true;
    AdsController* ads = AdsController::RecordedInstance();
    return ads && ads->IsVideoAdsOK();
}

void GameMenu::OnConsumeProp(PropType propType) {
    switch (propType) {
        case PropType::Retract:
            UpdateRetractCountShow();
            break;
        case PropType::Shuffle:
            UpdateShuffleCountShow();
            break;
        case PropType::AddBottle:
            // Works the whole offer out again, since using the bottle can end the allowance as
            // well as the video.
            UpdateAddBottleShow();
            break;
    }
}

// Measured in this menu's own rectangle space. A missing manager or rectangle gives (0, 0), which
// a caller cannot tell from a real position.
glm::vec2 GameMenu::GetRetractBtnPosition() {
    UIManager* ui = UIManager::RecordedInstance();
    return ui && RetractPropRect ? ui->GetRectAnchoredPos(RetractPropRect, mRectTransform()) : glm::vec2(0);
}

glm::vec2 GameMenu::GetShuffleBtnPosition() {
    UIManager* ui = UIManager::RecordedInstance();
    return ui && ShufflePropRect ? ui->GetRectAnchoredPos(ShufflePropRect, mRectTransform()) : glm::vec2(0);
}

void GameMenu::GuideClickRetractBtn() {
    if (GuideRetractFinger) GuideRetractFinger->SetActive(true);
    // Lets the tap through in UsePropButton even while play is banned. It stays set until the prop
    // is really used or a new level is set up.
    canClickRetractBtn = true;
}

void GameMenu::GuideClickShuffleBtn() {
    if (GuideShuffleFinger) GuideShuffleFinger->SetActive(true);
    canClickShuffleBtn = true;
}

void GameMenu::PlayRetractBtnAlert() {
    if (HasRetractProp() && RetractAlertAnim) RetractAlertAnim->Play();
}

void GameMenu::PlayShuffleBtnAlert() {
    if (HasShuffleProp() && ShuffleAlertAnim) ShuffleAlertAnim->Play();
}

void GameMenu::PlayVideoAnim() {
    // The button's state already holds the whole offer, so the alert never points at a button that
    // would not answer.
    if (AddBottleBtn && AddBottleBtn->interactable && VideoAlertAnim) VideoAlertAnim->Play();
}

// ---- buttons ----

void GameMenu::Back(Callback) {
    OnGameOptionButtonClick();
}

void GameMenu::OnGameOptionButtonClick() {
    if (Game::gameStage != GameStage::Play) return;
    UIManager* ui = UIManager::RecordedInstance();
    // A second tap (or the back key) while the options are up must not stack a second copy.
    if (!ui || UIInfo::GameOption().ViewInstance) return;
    ui->ShowUIWithEnter(UIInfo::GameOption());
}

void GameMenu::OnRestartButtonClick() {
    if (Game::gameStage != GameStage::Play || BanOperate()) return;
    // While a restart waits for its cover the menu takes no input: a second tap would set the level
    // up twice.
    if (restarting_ || !CanInteractive()) return;
    const bool replay = Replaying();
    const int level = PlayLevel();
    if (!replay) FlurryManager::LevelRestart(level);

    PlayerOperatorController* history = PlayerOperatorController::RecordedInstance();
    // With no move made the table is still as it was dealt, so there is nothing to restart.
    if (!history || history->OpCount() <= 0) return;
    IGameController* gc = IGameController::Instance();
    if (!gc) {
        engine::Log::Warning("GameMenu: restart without a game controller");
        return;
    }

    AdsController* ads = AdsController::RecordedInstance();
    UIFXManager* fx = UIFXManager::RecordedInstance();
    // The covered restart is taken only when an interstitial may be shown and is ready, and there
    // is an effects manager to draw the cover. Otherwise the level restarts at once.
    if (ads && fx && ads->CanInterstitial() && ads->IsInterstitialAdsOK()) {
        StartRoutine(RestartUnderCover(replay, level));
        return;
    }
    // The old puzzle is finished before the new one is made, in the same order as under the cover.
    if (PlayController* pc = PlayController::RecordedInstance()) pc->CurrentPuzzleFinish();
    gc->CreateNewGame(replay, level);
}

// The replay flag and level are passed in as read at the tap, so the wait cannot change which
// level is set up.
engine::Routine GameMenu::RestartUnderCover(bool replay, int level) {
    restarting_ = true;
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->BgmFadeOut();
    UIFXManager* fx = UIFXManager::Instance();
    fx->CutTo();
    Interactable = false;
    // The old table stays until the cover is fully drawn, so the player does not see it swapped.
    co_await engine::WaitForSeconds{fx->CutToCoverTime()};
    // Controllers are looked up again after the wait instead of being kept across it.
    if (PlayController* pc = PlayController::RecordedInstance()) pc->CurrentPuzzleFinish();
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlayBGM(true, true, 1);
    // Input is given back before the new level is made, so a missing game controller cannot leave
    // the menu locked.
    Interactable = true;
    restarting_ = false;
    if (IGameController* gc = IGameController::Instance()) gc->CreateNewGame(replay, level);
    // Comes last, so the new level is already set up when the advert ends.
    if (AdsController* ads = AdsController::RecordedInstance()) ads->PlayInterstitial();
}

void GameMenu::OnRetractButtonClick() {
    UsePropButton(PropType::Retract);
}

void GameMenu::OnShuffleButtonClick() {
    UsePropButton(PropType::Shuffle);
}

void GameMenu::UsePropButton(PropType prop) {
    const bool retract = prop == PropType::Retract;
    // A reference to the member, not a copy: clearing it further down ends the lesson for this
    // button.
    bool& guideWaits = retract ? canClickRetractBtn : canClickShuffleBtn;
    if (Game::gameStage != GameStage::Play) return;
    // A lesson bans play but still needs this one tap, so the button it points at is let through.
    if (BanOperate() && !guideWaits) return;

    if (RoleState* role = RoleState::RecordedInstance()) role->RoleAction();
    // Out of stock: the shop for props opens with the prop as its parameter, which must be read
    // back as a PropType. The check on the open view keeps a second tap from stacking another
    // copy.
    if (!(retract ? PropsData::CanRetract() : PropsData::CanShuffle())) {
        if (UIManager* ui = UIManager::RecordedInstance())
            if (!UIInfo::GameProps().ViewInstance)
                ui->ShowUIWithEnter(UIInfo::GameProps(), {}, std::any(prop));
        return;
    }
    PlayController* pc = PlayController::RecordedInstance();
    if (!pc || !(retract ? pc->Retract() : pc->Shuffle())) return;  // refused: the table said why

    // Paid for only after the table has accepted the move, so a refusal costs nothing and leaves a
    // running lesson in place. The counter is not touched here; OnConsumeProp refreshes it.
    PropsData::Consume(prop, 1);
    retract ? FlurryManager::UseRetract() : FlurryManager::UseShuffle();
    if (guideWaits) {
        // The lesson that pointed here is over, and never comes again.
        guideWaits = false;
        retract ? GuideController::HasGuidePropRetract(true) : GuideController::HasGuidePropShuffle(true);
        if (GuideController* guide = GuideController::RecordedInstance()) guide->FinishGuide();
        auto& finger = retract ? GuideRetractFinger : GuideShuffleFinger;
        if (finger) finger->SetActive(false);
        // The cast gives null when the lesson's pop-up is not open, and then there is nothing to
        // close.
        if (auto* pop = dynamic_cast<GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get())) pop->Quit();
    }
}

void GameMenu::OnAddBottleButtonClick() {
    // The allowance is tested before the video, so the player is not asked to watch one that
    // cannot pay.
    if (Game::gameStage != GameStage::Play || BanOperate() || !PropsData::CanAddBottle()) return;
    if (IGameController::TestAds) {
        // Test mode skips the video but takes the same path as a watched one, with all its checks.
        OnVideoADClosed();
        return;
    }
    if (AdsController* ads = AdsController::RecordedInstance()) ads->PlayVideoAds(VideoADType::AddBottle);
}

// ---- the extra-bottle video ----

void GameMenu::OnVideoADClosed() {
    // A video that ends after the allowance is gone (a second reply, a restart in between) pays
    // nothing: the allowance is once per level.
    if (!PropsData::CanAddBottle()) return;
    PlayController* pc = PlayController::RecordedInstance();
    // The allowance is spent only if the table really took the bottle; a refusal leaves it for
    // another try.
    if (pc && pc->AddEmptyBottle()) PropsData::Consume(PropType::AddBottle, 1);
}

void GameMenu::OnVideoADSkipped() {
    // No bottle is given. The offer is worked out again, as the video that was skipped may have
    // been the last one ready.
    UpdateAddBottleShow();
}

// ---- alerts driven by the character ----

void GameMenu::PlayPropAnim() {
    if (!PropAnim) return;
    const float r = engine::Random::Value();
    // Starts at the beginning or the middle of the clip, chosen by the draw: r = 0.7 gives 0 and r
    // = 0.3 gives 0.5. The position is set before Play.
    PropAnim->SetNormalizedTime(PropAnimName, r > 0.5f ? 0.f : 0.5f);
    PropAnim->Play(PropAnimName);
}

// Quiets both alerts, including a video alert still waiting out its delay.
void GameMenu::StopPropAnim() {
    Rest(PropAnim.Get());
    StopVideoAlert();
}

void GameMenu::PlayVideoAlert() {
    PlayController* pc = PlayController::RecordedInstance();
    // With an empty bottle on the table there is no need to point at the extra one.
    if (pc && pc->HasEmptyBottle()) return;
    if (!gameObject()->ActiveInHierarchy()) return;
    // A new message replaces the waiting alert, so at most one is pending and the delay counts
    // from the latest message.
    if (delayPlayVideoAlert) StopRoutine(*delayPlayVideoAlert);
    delayPlayVideoAlert = StartRoutine(DelayPlayVideoAlert());
}

engine::Routine GameMenu::DelayPlayVideoAlert() {
    co_await engine::WaitForSeconds{VideoAlertDelay};
    // The handle is dropped as soon as the wait is over, so StopVideoAlert does not try to stop a
    // routine that has done its work.
    delayPlayVideoAlert.reset();
    if (VideoAlert) VideoAlert->Play();
}

// Covers both states: an alert already playing is put back to rest, and one still waiting is
// cancelled.
void GameMenu::StopVideoAlert() {
    Rest(VideoAlert.Get());
    if (delayPlayVideoAlert) {
        StopRoutine(*delayPlayVideoAlert);
        delayPlayVideoAlert.reset();
    }
}

// ---- flights to the buttons ----

void GameMenu::FlyPropToButton(PropType prop, engine::RectTransform* from, float duration,
                               std::function<void()> onLand) {
    const bool retract = prop == PropType::Retract;
    engine::Ref<GameMenu> self(this);
    // Everything is captured by value, as this runs at the end of the flight, long after the call
    // has returned. The Ref shows whether the menu still exists by then.
    auto land = [self, retract, onLand = std::move(onLand)] {
        // The prop is the player's even when the menu went away during the flight.
        if (onLand) onLand();
        if (!self) return;
        retract ? self->UpdateRetractCountShow() : self->UpdateShuffleCountShow();
        self->CheckPropUseLimit();
    };
    UIFXManager* fx = UIFXManager::RecordedInstance();
    UIManager* ui = UIManager::RecordedInstance();
    auto* layer = fx ? dynamic_cast<engine::RectTransform*>(fx->transform()) : nullptr;
    engine::RectTransform* to = retract ? RetractPropRect : ShufflePropRect;
    // If anything the flight needs is missing, the landing happens at once: the caller's onLand
    // still runs and the counter is still refreshed, only without the animation.
    if (!fx || !ui || !layer || !from || !to) {
        land();
        return;
    }
    // Both ends are measured in the effects layer's space because the prop flies there, while its
    // start may lie in another view, such as the chest.
    const glm::vec2 start = ui->GetRectAnchoredPos(from, layer);
    const glm::vec2 end = ui->GetRectAnchoredPos(to, layer);
    // land is moved into the flight and must not be used after this line.
    if (PropUnlockFX* flight = fx->PlayPropUnlockEffect(start, end, duration, std::move(land)))
        flight->SetIcon(retract ? RetractIconSprite : ShuffleIconSprite);
}

}  // namespace UI
