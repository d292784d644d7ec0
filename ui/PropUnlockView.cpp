// The prop introduction: background, title, the prop with its count, the lesson, then the flight that
// grants it.
#include "ui/PropUnlockView.h"

#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "kit/SoundData.h"
#include "platform/AudioManager.h"
#include "progress/LevelController.h"
#include "progress/PropsData.h"
#include "ui/GameMenu.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Grant(bool retract) {
    if (retract) {
        PropsData::RetractUnlock(true);
        PropsData::Gain(PropType::Retract, PropUnlockView::RetractGrant);
    } else {
        PropsData::ShuffleUnlock(true);
        PropsData::Gain(PropType::Shuffle, PropUnlockView::ShuffleGrant);
    }
}
}  // namespace

bool PropUnlockView::IsUnlockRetract() {
    return LevelController::LevelNum() == 3;
}

void PropUnlockView::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    if (IsUnlockRetractToggle) IsUnlockRetractToggle->SetIsOn(IsUnlockRetract());
    for (auto* go : {&BgGo, &TitleGo, &PropGo, &GetItGo, &PropGuideGo}) Show(*go, false);
    StopAllRoutines();
    StartRoutine(EnterRoutine());
}

engine::Routine PropUnlockView::EnterRoutine() {
    const bool retract = IsUnlockRetract();
    Show(BgGo, true);
    co_await engine::WaitForSeconds{0.5f};
    if (AudioManager* audio = AudioManager::RecordedInstance()) audio->PlaySound(SoundType::ItemUnlock);
    Show(TitleGo, true);
    co_await engine::WaitForSeconds{0.3f};
    Show(PropGo, true);
    if (PropCountText) PropCountText->text = retract ? "x5" : "x2";
    co_await engine::WaitForSeconds{0.8f};
    // The teacher introduces the prop; once the lesson closes, the prop flies to its button. The flag
    // is a member: a capture that owns something must not ride in the awaited condition (our compiler
    // destroys such a temporary twice when the routine is killed while it waits).
    lessonClosed_ = false;
    const engine::Ref<PropUnlockView> self(this);
    if (UIManager* ui = UIManager::RecordedInstance())
        ui->ShowUIWithEnter(
            UIInfo::GuidePop(),
            [self, retract](BaseView* view, const std::any&) {
                auto* pop = dynamic_cast<GuideInfoPop*>(view);
                if (!pop) return;
                pop->SetCloseCallBack([self] {
                    if (self) self->lessonClosed_ = true;
                });
                retract ? pop->StartGuideRetract() : pop->StartGuideShuffle();
                pop->SetUpPosition();
            },
            std::any(true), false);
    if (!UIInfo::GuidePop().ViewInstance) {
        // Without the teacher the player takes the prop with the Got-it button.
        engine::Log::Warning("prop introduction without its lesson");
        Show(GetItGo, true);
        co_return;
    }
    co_await engine::WaitUntil{[this] { return lessonClosed_; }};
    co_await engine::WaitForSeconds{0.2f};
    OnGetItBtnClick();
}

void PropUnlockView::OnGetItBtnClick() {
    if (!Interactable) return;
    Interactable = false;
    const bool retract = IsUnlockRetract();
    // Without the in-level menu there is no button to land on, and nothing is granted: the flag
    // stays off and the introduction comes again at the next set-up of this level.
    if (auto* menu = dynamic_cast<GameMenu*>(UIInfo::GameMenu().ViewInstance.Get()))
        menu->FlyPropToButton(retract ? PropType::Retract : PropType::Shuffle, PropRect, FlyDuration,
                              [retract] { Grant(retract); });
    DelayRun([this] { CloseUI(); }, CloseDelay);
}

}  // namespace UI
