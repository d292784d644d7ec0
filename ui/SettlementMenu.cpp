// The win screen's reveal, its tripling video and the two ways out under the cut transition.
// Sections: the reward table; opening and closing; the reveal; the video; leaving.
#include "ui/SettlementMenu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/SoundData.h"
#include "kit/ToggleActive.h"
#include "kit/UserLocalData.h"
#include "meta/Role.h"
#include "platform/AdsController.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "platform/VibrateController.h"
#include "progress/GamePoint.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "ui/ChestView.h"
#include "ui/GameMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

AudioManager* Audio() {
    return AudioManager::Instance();
}
}  // namespace

// ---- the reward table ----

const std::set<int> SettlementMenu::NeedPopRateLevel = {3, 8, 13, 18, 23};

int SettlementMenu::GetLevelBaseReward(int level) {
    // One table for the coins paid and the coins shown.
    return LevelController::GetLevelBaseReward(level);
}

// A first win of level 8 by a player who has not rated gives true; a replay of level 8, or a win
// of level 9, gives false.
bool SettlementMenu::NeedPopRateMenu(int level, bool isOldLevel, bool hasRated) {
    if (hasRated || isOldLevel) return false;
    return NeedPopRateLevel.contains(level);
}

// ---- opening and closing ----

void SettlementMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // Paired with ClearStencil(true) in OnExit, so the setting lasts as long as this screen is
    // open.
    UIManager::Instance()->ClearStencil(false);

    // Marks this opening. Callbacks from the chest and the coin flight carry the number they were
    // made under and do nothing once it has moved on, so a late one cannot disturb a later opening
    // of the same instance.
    ++openSerial_;
    // A reveal or leave routine left from an earlier opening would otherwise go on showing pieces
    // and closing the screen alongside the new one.
    StopAllRoutines();
    if (IGameController* game = IGameController::Instance()) {
        currentPlayLevel = game->CurrentPlayLevel();
        isUnFinishLevel = !game->CurrentPlayOldLevel();
    } else {
        // Nothing says which level was won: show the reached level's coins and promise nothing more.
        engine::Log::Warning("settlement without a game controller");
        currentPlayLevel = LevelController::LevelNum();
        isUnFinishLevel = false;
    }
    if (currentPlayLevel < 1 || currentPlayLevel > LevelController::MaxLevelNum) {
        engine::Log::Warning("settlement for a level out of range: " + std::to_string(currentPlayLevel));
        // The level feeds a remainder in StartProgressAnim, where 0 would give index -1; the clamp
        // keeps it at 1 or more.
        currentPlayLevel = std::clamp(currentPlayLevel, 1, LevelController::MaxLevelNum);
    }
    baseReward_ = GetLevelBaseReward(currentPlayLevel);
    rewardPoint = baseReward_;
    // The second argument is the old-level flag, hence the negation: isUnFinishLevel is true for a
    // level won for the first time.
    hasPropsReward = LevelController::HasPropsReward(currentPlayLevel, !isUnFinishLevel);
    alreadyReward = false;
    hasVideoAds = false;
    revealDone_ = false;
    leaving_ = false;
    chestClosed_ = false;
    rateClosed_ = false;
    lastCheckAdStateTime = engine::Time::GameTime();
    // Update steps these tweens whenever they exist, so one still running from the last opening
    // would keep writing its old values into the bar or the coin label.
    if (progressTween) progressTween->Pause();
    if (rewardPointTween) rewardPointTween->Pause();

    // The gift's two looks go too: a cached instance would otherwise carry them from a new level's
    // opening into a replay's, which has no bar for them to sit on.
    for (auto* go : {&BgGo, &TitleGo, &ScoreGo, &CashGo, &PointGo, &ProgressGo, &HomeBtnGo, &NextBtnGo,
                     &GiftFlash, &VideoAdGo, &ChestGo, &FakeGiftGo, &GiftGo})
        Show(*go, false);
    if (VideoAdBtn) VideoAdBtn->interactable = false;
    SetPointText(rewardPoint);

    // The sorting depends on the canvas above the view and is worked out at the first opening
    // alone; later openings keep the orders set then.
    if (isFirstEnter) {
        isFirstEnter = false;
        SetUpSorting();
    }
    revealId_ = StartRoutine(RevealRoutine());
}

void SettlementMenu::OnExit(Callback exitFinish, bool withAnim) {
    BaseView::OnExit(std::move(exitFinish), withAnim);
    if (UIManager* ui = UIManager::RecordedInstance()) ui->ClearStencil(true);
}

// Deliberately empty: the back action does not close this screen, and the callback is dropped
// without being called. Leaving goes through the home and next buttons.
void SettlementMenu::Back(Callback /*closeFinish*/) {}

void SettlementMenu::SetUpSorting() {
    // The canvas the view is drawn with: the nearest one above that sorts as a canvas of its own.
    engine::Canvas* root = nullptr;
    // The !root test ends the climb at the nearest canvas that draws itself; canvases that do not
    // are passed over.
    for (engine::Transform* t = transform()->Parent(); t && !root; t = t->Parent())
        if (auto* c = t->gameObject()->GetComponent<engine::Canvas>(); c && c->DrawsItself()) root = c;
    if (!root) {
        engine::Log::Warning("settlement: no canvas above the view");
        return;
    }
    // Layers the screen in three steps. With the view's canvas at 10, the background canvas gets 8
    // and the particles 9, so the particles draw over the background and under the view's own
    // content.
    const int order = root->sortingOrder;
    const std::string layer = root->SortingLayerName();
    if (BGCanvas) {
        BGCanvas->sortingOrder = order - 2;
        BGCanvas->SetSortingLayerName(layer);
    }
    auto place = [&](engine::GameObject* go, bool includeInactive) {
        if (!go) return;
        for (auto* r : go->GetComponentsInChildren<engine::RenderComponent>(includeInactive)) {
            // A canvas also counts as a render component here; nested ones are skipped and keep
            // the order they have.
            if (dynamic_cast<engine::Canvas*>(r)) continue;
            r->SetSortingLayerName(layer);
            r->sortingOrder = order - 1;
        }
    };
    place(CelebratePS.Get(), true);
    // Unlike the celebration above, inactive children are left out here, so they keep their own
    // layer and order.
    place(RewardPS.Get(), false);
}

// Nothing else in this class steps the two tweens, so they stand still while Update does not run.
// The video is polled just while its panel is up, none was available at the last check and the
// reward is unpaid.
void SettlementMenu::Update() {
    const float dt = engine::Time::DeltaTime();
    if (progressTween) progressTween->TweenUpdate(dt);
    if (rewardPointTween) rewardPointTween->TweenUpdate(dt);
    if (VideoAdGo && VideoAdGo->ActiveSelf() && !hasVideoAds && !alreadyReward &&
        engine::Time::GameTime() - lastCheckAdStateTime >= AdRecheckInterval)
        CheckAdState();
}

void SettlementMenu::SetPointText(int value) {
    if (!GainPointText) return;
    // Appended, not "+" + std::to_string(value): GCC 12 at -O3 reports a false overlapping copy
    // (-Wrestrict) inside the library's operator+ for a literal followed by a temporary string.
    std::string label = "+";
    label += std::to_string(value);
    GainPointText->text = std::move(label);
}

OrvaneKit::TweenFloat& SettlementMenu::ProgressTween() {
    if (!progressTween) {
        progressTween = std::make_unique<OrvaneKit::TweenFloat>();
        // The handlers read the index of the opening in hand, so they are attached once.
        progressTween->OnUpdate([this](const float& v, float) {
            // The index is checked because the tween outlives a single opening and the slider
            // array must not be read outside its bounds.
            if (curFinishProgressIndex >= 0 && curFinishProgressIndex < ProgressLevels)
                if (engine::Slider* s = LevelFinishProgresses[curFinishProgressIndex].Get())
                    s->SetValue(v, false);
        });
        progressTween->OnComplete([this] {
            // The full-bar sound is kept for levels that also give props; other levels fill
            // silently at the end.
            if (hasPropsReward) Audio()->PlaySound(SoundType::ProgressFill);
        });
    }
    return *progressTween;
}

OrvaneKit::TweenFloat& SettlementMenu::RewardPointTween() {
    if (!rewardPointTween) {
        rewardPointTween = std::make_unique<OrvaneKit::TweenFloat>();
        // Rounds to the nearest coin, so the last step lands on the exact total even if the float
        // falls a hair short of it.
        rewardPointTween->OnUpdate(
            [this](const float& v, float) { SetPointText(static_cast<int>(std::lround(v))); });
    }
    return *rewardPointTween;
}

// ---- the reveal ----

void SettlementMenu::PlayClip(engine::Animation* anim, const char* clip) {
    if (anim && anim->GetClip(clip)) anim->Play(clip);
}

// Puts the gift in the first pose of a clip without letting it move, so a later PlayClip of that
// clip starts without a jump. A missing animation or clip leaves the gift as it is.
void SettlementMenu::PoseGift(const char* clip) {
    engine::Animation* anim = GiftAnim.Get();
    if (!anim || !anim->GetClip(clip)) return;
    // Playing from the start applies the first pose at once; stopping keeps it there.
    anim->Stop();
    anim->SetTime(clip, 0);
    anim->Play(clip);
    anim->Stop();
}

void SettlementMenu::StartProgressAnim() {
    // Levels count from 1, so they are shifted before the remainder. If ProgressLevels were 5,
    // level 8 would give k = 2: bars 0 and 1 full, bar 2 filling, bars 3 and 4 empty.
    const int k = (currentPlayLevel - 1) % ProgressLevels;
    for (int i = 0; i < ProgressLevels; ++i)
        if (engine::Slider* s = LevelFinishProgresses[i].Get()) s->SetValue(i < k ? 1.f : 0.f, false);
    // Must be set before Play, because the tween's update handler uses it to pick the slider.
    curFinishProgressIndex = k;
    Audio()->PlaySound(SoundType::ProgressUp);
    ProgressTween().Play(0.f, 1.f, ProgressFillTime);
}

// Shows the pieces in order between waits. For a first win with no chest and a video ready, the
// title comes at 0.5 s, the score at 1.5, the cash at 2.2, the coins at 2.5, the bar at 2.8, the
// video at 3.8, home at 4.8 and next at 5.1. A replay skips the bar and its one second; a chest
// holds the rest back until it closes.
engine::Routine SettlementMenu::RevealRoutine() {
    Show(BgGo, true);
    co_await engine::WaitForSeconds{0.3f};
    co_await engine::WaitForSeconds{0.2f};

    // The character still standing in the play scene reacts to the win; a missing controller or a
    // role of another type is skipped.
    if (PlayController* play = PlayController::RecordedInstance())
        if (auto* role = dynamic_cast<Role*>(play->role)) role->Pull();
    Show(TitleGo, true);
    if (CelebratePS)
        for (auto* ps : CelebratePS->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play(false);
    Audio()->PlaySound(SoundType::GameWin);
    co_await engine::WaitForSeconds{1.f};

    if (IsAPlusToggle) IsAPlusToggle->SetIsOn(true);
    Show(ScoreGo, true);
    co_await engine::WaitForSeconds{0.7f};

    Show(CashGo, true);
    co_await engine::WaitForSeconds{0.3f};

    SetPointText(rewardPoint);
    Show(PointGo, true);
    co_await engine::WaitForSeconds{0.3f};

    if (isUnFinishLevel) {
        Show(ProgressGo, true);
        Show(ChestGo, true);
        Show(FakeGiftGo, true);
        Show(GiftGo, false);
        PoseGift("GiftToCenter");
        StartProgressAnim();
        co_await engine::WaitForSeconds{1.f};
    }

    if (hasPropsReward) co_await ChestRoutine();

    // Checked before the panel is shown, so the button appears in its right state; the answer also
    // sets how long the home button is held back, 1 s or 0.5 s.
    const bool ready = CheckAdState();
    Show(VideoAdGo, true);
    PlayButtonShowSound();
    co_await engine::WaitForSeconds{ready ? 1.f : 0.5f};

    Show(HomeBtnGo, true);
    PlayButtonShowSound();
    co_await engine::WaitForSeconds{0.3f};

    if (IsUnFinishLevelToggle) IsUnFinishLevelToggle->SetIsOn(isUnFinishLevel);
    Show(NextBtnGo, true);
    PlayButtonShowSound();
    revealDone_ = true;
}

engine::Routine SettlementMenu::ChestRoutine() {
    PlayClip(GiftAnim.Get(), "GiftToCenter");
    co_await engine::WaitForSeconds{0.5f};
    // Cleared before opening: clearing it afterwards could wipe out a close that had already been
    // reported, and the wait below would not end.
    chestClosed_ = false;
    if (OpenChest([self = engine::Ref<SettlementMenu>(this)] {
            if (self) self->chestClosed_ = true;
        }))
        co_await engine::WaitUntil{[this] { return chestClosed_; }};
    PlayClip(GiftAnim.Get(), "GiftBackOrigin");
    co_await engine::WaitForSeconds{0.3f};
}

// Returns true when the chest is up and done will be called on its close, so the caller may wait;
// false means the caller must go on without waiting.
bool SettlementMenu::OpenChest(std::function<void()> done) {
    const engine::Ref<SettlementMenu> self(this);
    const int serial = openSerial_;
    UIManager* ui = UIManager::Instance();
    auto opened = [self, serial, done = std::move(done)](BaseView* view, const std::any&) {
        auto* chest = dynamic_cast<ChestView*>(view);
        SettlementMenu* me = self.Get();
        // Ignores a view of another type, a screen that is gone, or an opening that has since been
        // replaced.
        if (!chest || !me || me->openSerial_ != serial) return;
        Show(me->ChestGo, false);
        Show(me->FakeGiftGo, false);
        Show(me->GiftGo, true);
        // While the chest is up the real gift stands in for the fake one; just before it closes,
        // the chest piece returns and the gift is posed at the start of the clip ChestRoutine
        // plays next.
        chest->SetBeforeClosedAction([self, serial] {
            SettlementMenu* m = self.Get();
            if (!m || m->openSerial_ != serial) return;
            Show(m->ChestGo, true);
            m->PoseGift("GiftBackOrigin");
        });
        chest->SetOnClosedAction(done);
    };
    ui->ShowUIWithEnter(UIInfo::ChestView(), std::move(opened));
    // Without its template nothing opened, and nothing would ever end the wait.
    if (dynamic_cast<ChestView*>(UIInfo::ChestView().ViewInstance.Get())) return true;
    engine::Log::Warning("settlement: the chest did not open, going on");
    // A view of another type in the chest's slot has no close action to end the wait, so it is
    // closed again.
    if (BaseView* other = UIInfo::ChestView().ViewInstance.Get()) ui->CloseUI(other, {}, false);
    return false;
}

// ---- the video ----

bool SettlementMenu::CheckAdState() {
    // Restarts the recheck interval whoever called, so Update does not ask again right after the
    // reveal or a skipped video.
    lastCheckAdStateTime = engine::Time::GameTime();
    const bool available = IGameController::TestAds || AdsController::Instance()->IsVideoAdsOK();
    // Reported on every check that finds a video. Update stops polling after the first success, so
    // polling does not repeat the report.
    if (available) FlurryManager::VideoAppear(Event_Ads::Ads_Coins);
    hasVideoAds = available;
    if (VideoAdBtn) VideoAdBtn->interactable = available && !alreadyReward;
    return available;
}

// In test mode the reward is paid at once without a video; otherwise the tap just asks for one and
// the payment waits for OnVideoADClosed.
void SettlementMenu::OnVideoAdBtnClick() {
    if (alreadyReward || leaving_) return;
    if (IGameController::TestAds)
        OnVideoADClosed();
    else
        AdsController::Instance()->PlayVideoAds(VideoADType::TripleMoney);
}

void SettlementMenu::OnVideoADClosed() {
    // A second reply for the same video (or one arriving after the reward) must not pay again.
    if (alreadyReward) {
        engine::Log::Warning("settlement: video reward already paid");
        return;
    }
    // Set before anything is paid, so a repeated call during the steps below is turned away above.
    alreadyReward = true;
    if (VideoAdBtn) VideoAdBtn->interactable = false;

    const int r = baseReward_;
    rewardPoint = static_cast<int>(RewardMultiple) * r;
    // Pays the difference alone. With a base of 20 and a multiple of 3, the screen goes to 60 and
    // 40 is added here.
    GamePoint::Gain(rewardPoint - r);
    PlayClip(CashAnim.Get(), "CashJump");

    engine::Ref<SettlementMenu> self(this);
    const int serial = openSerial_;
    // Starts the label counting from the base to the new total. It runs when the coins reach the
    // target, or directly below when there is no flight, and does nothing if the screen was
    // reopened meanwhile.
    auto firstArrive = [self, serial, r] {
        SettlementMenu* me = self.Get();
        if (!me || me->openSerial_ != serial) return;
        me->RewardPointTween().Play(static_cast<float>(r), static_cast<float>(me->rewardPoint),
                                    CoinFlightTime);
    };
    UIFXManager* fx = UIFXManager::RecordedInstance();
    // The coins fly in the effects layer, so the points are taken in its rectangle: this screen's
    // own rectangle need not lie over it (it moves and scales while it animates).
    auto* layer = fx ? dynamic_cast<engine::RectTransform*>(fx->transform()) : nullptr;
    bool flying = false;
    if (layer && VideoGainMoneyStartRect && VideoGainMoneyTargetRect) {
        UIManager* ui = UIManager::Instance();
        const glm::vec2 start = ui->GetRectAnchoredPos(VideoGainMoneyStartRect, layer);
        const glm::vec2 target = ui->GetRectAnchoredPos(VideoGainMoneyTargetRect, layer);
        const float worldDistance =
            glm::distance(VideoGainMoneyStartRect->Position(), VideoGainMoneyTargetRect->Position());
        flying = fx->PlayCashEffect(
                     start, target, worldDistance, CoinFlightTime, firstArrive,
                     [] { VibrateController::LLVibrate(); }, true) != nullptr;
    }
    // Without the flight the count still runs, so the screen never shows less than was paid.
    if (!flying) firstArrive();
    Audio()->PlaySound(SoundType::CollectMoney);
}

// No reward for a skipped video; the check sets the button again to match whether another one is
// available.
void SettlementMenu::OnVideoADSkipped() {
    CheckAdState();
}

// ---- leaving ----

void SettlementMenu::OnHomeBtnClick() {
    if (!CanInteractive() || leaving_) return;
    PlayButtonClickSound();
    // Set before the routine starts and shared by both buttons and the video button, so a second
    // tap during the rating pop-up or the cut starts nothing.
    leaving_ = true;
    StartRoutine(LeaveRoutine(false));
}

void SettlementMenu::OnNextBtnClick() {
    if (!CanInteractive() || leaving_) return;
    PlayButtonClickSound();
    leaving_ = true;
    StartRoutine(LeaveRoutine(true));
}

bool SettlementMenu::OpenRate(std::function<void()> onClosed) {
    UIManager* ui = UIManager::Instance();
    // The callback travels boxed as a std::function<void()>, and the receiver has to unbox exactly
    // that type to get it.
    ui->ShowUIWithEnter(UIInfo::Rate(), {}, std::any(std::move(onClosed)), true);
    // Without its template nothing opened, and nothing would ever end the wait.
    if (UIInfo::Rate().ViewInstance) return true;
    engine::Log::Warning("settlement: the rating pop-up did not open, going on");
    return false;
}

// Optionally waits for the rating pop-up, then covers the screen with the cut and changes screens
// behind it. Without the effects manager it goes straight on, so the player can still leave.
engine::Routine SettlementMenu::LeaveRoutine(bool toNext) {
    bool rateShown = false;
    if (NeedPopRateMenu(currentPlayLevel, !isUnFinishLevel, UserLocalData::HasRate())) {
        rateClosed_ = false;
        engine::Ref<SettlementMenu> self(this);
        if (OpenRate([self] {
                if (self) self->rateClosed_ = true;
            })) {
            rateShown = true;
            co_await engine::WaitUntil{[this] { return rateClosed_; }};
            co_await engine::WaitForSeconds{0.3f};
        }
    }

    if (UIFXManager* fx = UIFXManager::RecordedInstance()) {
        fx->CutTo();
        // Waits until the cut covers the screen, so the change of views below is hidden.
        co_await engine::WaitForSeconds{fx->CutToCoverTime()};
    } else {
        engine::Log::Warning("settlement: no cut transition");
    }

    if (toNext)
        GoNext();
    else
        GoHome();
    // A player who has just been shown the rating pop-up is spared the interstitial on this exit.
    if (!rateShown) AdsController::Instance()->PlayInterstitial();
}

void SettlementMenu::GoHome() {
    // The rest runs once this screen has closed. The callback captures nothing, so it does not
    // depend on the view still existing.
    UIManager::Instance()->CloseUI(this, [] {
        UIManager* ui = UIManager::Instance();
        if (UIInfo::GameMenu().ViewInstance) ui->CloseUI(UIInfo::GameMenu(), {}, true);
        ui->ShowUIWithEnter(UIInfo::HomePanel());
        AudioManager::Instance()->PlayBGM_Menu(true, MusicFadeTime);
    });
}

void SettlementMenu::GoNext() {
    UIManager::Instance()->CloseUI(this, [] {
        IGameController* game = IGameController::Instance();
        if (!game) {
            engine::Log::Warning("settlement: no game controller to start the next level");
            return;
        }
        // Comes first: the menu's timer and the level-start report below belong to the new
        // attempt, and the level number is read after the game is created.
        game->CreateNewGame(false, 1);
        // The in-level menu counts the new attempt's time from here.
        if (auto* menu = dynamic_cast<GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()))
            menu->ResetPlayStartTime();
        FlurryManager::LevelStart(game->CurrentPlayLevel());
        AudioManager::Instance()->PlayBGM_Game(true, MusicFadeTime);
    });
}

}  // namespace UI
