// Sections: the bundle table; opening; the reveal; the video and the grant; leaving.
#include "ui/ChestView.h"

#include <string>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/SoundData.h"
#include "platform/AdsController.h"
#include "platform/AudioManager.h"
#include "platform/FlurryManager.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "ui/GameMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
// A reference the template leaves unset is skipped, so the reveal goes on without that piece.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The clip is looked up by name first; an animation that lacks it stays as it is.
void PlayClip(const engine::Ref<engine::Animation>& anim, const char* clip) {
    if (anim && anim->GetClip(clip)) anim->Play(clip);
}

// Gives null when there is no UI manager, the in-level menu is not open, or the open view is not a
// GameMenu. Callers look it up afresh after each wait instead of keeping the pointer.
GameMenu* OpenGameMenu() {
    UIManager* ui = UIManager::RecordedInstance();
    return ui ? dynamic_cast<GameMenu*>(ui->GetOpenedView(UIInfo::GameMenu())) : nullptr;
}
}  // namespace

// ---- the bundle table ----

ChestView::Bundle ChestView::DrawBundle(int level, float r) {
    // Bounds are inclusive: level 30 gives 2+1 for any r, level 31 with r = 0.7 gives 3+1 and with
    // r = 0.71 gives 2+2.
    if (level <= 30) return {2, 1};
    if (level <= 95) return r <= 0.7f ? Bundle{3, 1} : Bundle{2, 2};
    // The tests run in order, so each r needs only its upper bound: r = 0.6 fails the first and
    // passes the second, giving 8+1, and r = 0.8 falls through to 3+3.
    if (r <= 0.5f) return {5, 2};
    if (r <= 0.75f) return {8, 1};
    return {3, 3};
}

// ---- opening ----

void ChestView::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    // Cleared first: an opener that asks for its callback at once sets its actions inside the base.
    onClose_ = nullptr;
    beforeClose_ = nullptr;
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    // A reveal or flight left over from an earlier opening must not run on into this one: the end
    // of a flight calls Leave(), which would close the view just opened.
    StopAllRoutines();

    // Drawn once here and kept in the members, so the counts shown by the reveal are the ones
    // OnVideoADClosed grants.
    const Bundle bundle = DrawBundle(LevelController::LevelNum(), engine::Random::Value());
    retractPropCount = bundle.retract;
    shufflePropCount = bundle.shuffle;
    for (auto* go : {&BgGo, &Prop1Go, &Prop2Go, &VideoAdGo, &NoThanksGo, &ChestOpenPsGo}) Show(*go, false);
    alreadyReward = false;
    hasVideoAds = false;
    revealDone_ = false;
    leaving_ = false;
    lastCheckAdStateTime = engine::Time::GameTime();
    // Stays off until CheckAdState, near the end of the reveal, finds a video.
    if (VideoAdBtn) VideoAdBtn->interactable = false;
    StartRoutine(RevealRoutine());
}

// The callback is dropped without being run, so a caller must not wait for it.
void ChestView::Back(Callback /*closeFinish*/) {}

void ChestView::PlayChestOpenSound() {
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlaySound(SoundType::ChestOpen);
}

void ChestView::SetCount(const engine::Ref<engine::Text>& text, int count) {
    if (!text) return;
    std::string label = "x";
    label += std::to_string(count);
    text->text = std::move(label);
}

// ---- the reveal ----

engine::Routine ChestView::RevealRoutine() {
    // The steps add up: the burst at 1.2 s, the first prop at 1.7 s, the second at 1.9 s and the
    // video button at 2.4 s.
    Show(BgGo, true);
    co_await engine::WaitForSeconds{1.2f};

    Show(ChestOpenPsGo, true);
    // The burst is played here: a cached view's particles woke long ago.
    if (ChestOpenPsGo)
        for (auto* ps : ChestOpenPsGo->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play(false);
    PlayChestOpenSound();
    co_await engine::WaitForSeconds{0.5f};

    SetCount(Prop1CountText, retractPropCount);
    SetCount(Prop2CountText, shufflePropCount);
    Show(Prop1Go, true);
    co_await engine::WaitForSeconds{0.2f};

    Show(Prop2Go, true);
    co_await engine::WaitForSeconds{0.5f};

    // Asked before the button is shown, so it appears already in its right state. The result also
    // sets the wait below: the refusal comes 1 s after a usable video button, but only 0.5 s after
    // a disabled one.
    const bool ready = CheckAdState();
    Show(VideoAdGo, true);
    PlayButtonShowSound();
    co_await engine::WaitForSeconds{ready ? 1.f : 0.5f};

    Show(NoThanksGo, true);
    PlayButtonShowSound();
    revealDone_ = true;
}

void ChestView::Update() {
    // Polls only while the button is on show without a video. Once one is found hasVideoAds ends
    // the polling, and a later check that finds none starts it again.
    if (VideoAdGo && VideoAdGo->ActiveSelf() && !hasVideoAds && !alreadyReward && !leaving_ &&
        engine::Time::GameTime() - lastCheckAdStateTime >= AdRecheckInterval)
        CheckAdState();
}

// ---- the video and the grant ----

bool ChestView::CheckAdState() {
    // Stamped on every check, so one made by the reveal or after a skipped video also puts off the
    // next poll by a full interval.
    lastCheckAdStateTime = engine::Time::GameTime();
    const bool available = IGameController::TestAds || AdsController::Instance()->IsVideoAdsOK();
    if (available) FlurryManager::VideoAppear(Event_Ads::Ads_Chest);
    hasVideoAds = available;
    // The two flags matter for a check that comes late: it must not bring the button back to life
    // once the bundle is granted or the view is leaving.
    if (VideoAdBtn) VideoAdBtn->interactable = available && !alreadyReward && !leaving_;
    return available;
}

void ChestView::OnVideoAdBtnClick() {
    if (alreadyReward || leaving_) return;
    // In test mode no video plays and the grant runs straight away, through the same path as a
    // watched one.
    if (IGameController::TestAds)
        OnVideoADClosed();
    else
        AdsController::Instance()->PlayVideoAds(VideoADType::GainChest);
}

void ChestView::OnVideoADClosed() {
    // The host may answer twice for one video, or late: the bundle is the player's once.
    if (alreadyReward || leaving_) {
        engine::Log::Warning("chest: video reward already granted");
        return;
    }
    // Both flags are set before anything is granted, so a second answer stops at the check above.
    // leaving_ also shuts out the refusal button and the polling in Update.
    alreadyReward = true;
    leaving_ = true;
    // No button answers while the props fly.
    Interactable = false;
    if (VideoAdBtn) VideoAdBtn->interactable = false;
    // Granted before the flight starts, so the props are kept even if the view goes away halfway
    // through it.
    PropsData::Gain(PropType::Retract, retractPropCount);
    PropsData::Gain(PropType::Shuffle, shufflePropCount);
    if (GameMenu* menu = OpenGameMenu()) {
        menu->UpdateRetractCountShow();
        menu->UpdateShuffleCountShow();
    }
    StartRoutine(FlyPropsRoutine());
}

// Nothing is granted and the view stays open; the fresh check decides whether the button can be
// tapped again.
void ChestView::OnVideoADSkipped() {
    CheckAdState();
}

// The first prop sets off at 0.37 s and the second at 0.94 s. The view starts to leave at 1.44 s,
// while the second, which flies for 0.8 s, is still in the air; the menu runs that flight on the
// effects layer, not in this view.
engine::Routine ChestView::FlyPropsRoutine() {
    // Already granted: each landing only refreshes its button's counter.
    co_await engine::WaitForSeconds{0.2f};
    PlayClip(PropAnim1, PropJumpClip);
    co_await engine::WaitForSeconds{0.17f};
    if (GameMenu* menu = OpenGameMenu()) menu->FlyPropToButton(PropType::Retract, PropRect1, PropFlyTime, {});
    co_await engine::WaitForSeconds{0.4f};
    PlayClip(PropAnim2, PropJumpClip);
    co_await engine::WaitForSeconds{0.17f};
    if (GameMenu* menu = OpenGameMenu()) menu->FlyPropToButton(PropType::Shuffle, PropRect2, PropFlyTime, {});
    co_await engine::WaitForSeconds{0.5f};
    Leave();
}

// ---- leaving ----

void ChestView::OnGiveUpBtnClick() {
    if (leaving_ || !CanInteractive()) return;
    leaving_ = true;
    Interactable = false;
    if (VideoAdBtn) VideoAdBtn->interactable = false;
    Leave();
}

// Both callbacks are moved out of the members before use, so each runs at most once. The closing
// one travels inside the lambda, where the clearing done by a later OnEnter cannot reach it.
void ChestView::Leave() {
    if (auto before = std::move(beforeClose_)) before();
    beforeClose_ = nullptr;
    auto closed = std::move(onClose_);
    onClose_ = nullptr;
    UIManager::Instance()->CloseUI(this, [closed = std::move(closed)] {
        if (closed) closed();
    });
}

}  // namespace UI
