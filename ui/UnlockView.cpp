#include "ui/UnlockView.h"

#include "engine/Log.h"
#include "engine/anim/Animation.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

void UnlockView::EnterBase(std::any parm, Callback enterFinish, bool callAfterAnim) {
    // Cleared first: an opener that asks for its callback at once sets its action inside the base.
    onClose_ = nullptr;
    leaving_ = false;
    lessonClosed_ = false;
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    StopAllRoutines();
    // The last leaving shrank the light away; posed at its start it is whole again.
    if (engine::Animation* anim = BGAnim.Get(); anim && anim->GetClip(BgHideClip)) {
        anim->Stop();
        anim->SetTime(BgHideClip, 0);
        anim->Play(BgHideClip);
        anim->Stop();
    }
}

void UnlockView::Back(Callback /*closeFinish*/) {}

engine::Routine UnlockView::LessonThenGetIt(void (GuideInfoPop::*start)()) {
    // A member flag, not a captured one: an owning capture must not ride in the awaited condition.
    lessonClosed_ = false;
    const engine::Ref<UnlockView> self(this);
    if (UIManager* ui = UIManager::RecordedInstance())
        ui->ShowUIWithEnter(
            UIInfo::GuidePop(),
            [self, start](BaseView* view, const std::any&) {
                auto* pop = dynamic_cast<GuideInfoPop*>(view);
                if (!pop) return;
                pop->SetCloseCallBack([self] {
                    if (self) self->lessonClosed_ = true;
                });
                (pop->*start)();
            },
            std::any(true), false);
    if (UIInfo::GuidePop().ViewInstance)
        co_await engine::WaitUntil{[this] { return lessonClosed_; }};
    else
        engine::Log::Warning("unlock screen without its lesson");
    co_await engine::WaitForSeconds{0.2f};
    if (GetItGo) GetItGo->SetActive(true);
}

void UnlockView::OnGetItBtnClick() {
    if (leaving_ || !CanInteractive()) return;
    leaving_ = true;
    HideForLeaving();
    if (GetItGo) GetItGo->SetActive(false);
    if (TitleGo) TitleGo->SetActive(false);
    if (BGAnim && BGAnim->GetClip(BgHideClip)) BGAnim->Play(BgHideClip);
    Interactable = false;
    DelayRun(
        [this] {
            UIManager::Instance()->CloseUI(this, [self = engine::Ref<UnlockView>(this)] {
                auto action = self ? std::move(self->onClose_) : std::function<void()>{};
                if (UnlockView* me = self.Get()) {
                    me->onClose_ = nullptr;
                    me->OnClosed();
                }
                if (action) action();
                UIManager::Instance()->ShowUIWithEnter(UIInfo::Settlement());
            });
        },
        CloseDelay);
}

}  // namespace UI
