// Sections: playing a sequence and the tap rule; the step operations; opening and closing; the
// slide clips and the teacher; connecting the tutorial's conductor.
#include "ui/GuideInfoPop.h"

#include <string>

#include "engine/Log.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "kit/DataManager.h"
#include "meta/GuideController.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "ui/GameMenu.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace UI {

namespace {
// The level being played; before any has been set up (the home screen), the reached one.
int PlayLevel() {
    IGameController* gc = IGameController::Instance();
    const int played = gc ? gc->CurrentPlayLevel() : 0;
    return played > 0 ? played : LevelController::LevelNum();
}

// The template's sentences write a line break as the two characters backslash and n.
// Built by appending rather than by replace(): GCC 12 at -O3 raises a false -Wrestrict inside
// std::string::replace here.
std::string WithLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end of the text, or before any other letter, is kept as it
        // stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

engine::Color Black(float alpha) {
    return engine::Color(0, 0, 0, alpha);
}
}  // namespace

// ---- playing a sequence and the tap rule ----

void GuideInfoPop::Play(const GuideEvent& sequence) {
    // Only the address is kept, so the sequence must outlive its playing. ConnectGuide also
    // compares this address to tell which lesson is on screen.
    CurrentGuideEvent = &sequence;
    StartGuide();
}

void GuideInfoPop::StartGuide() {
    if (Writer) Writer->Clear();
    GuideEventIndex = 0;
    NextStep();
}

void GuideInfoPop::NextStep() {
    if (!CurrentGuideEvent) {
        engine::Log::Warning("guide: no sequence to play");
        return;
    }
    if (GuideEventIndex < 0 || GuideEventIndex >= static_cast<int>(CurrentGuideEvent->size())) {
        // A sequence that does not end with a closing step would run off its end here.
        engine::Log::Warning("guide: step " + std::to_string(GuideEventIndex) + " past the end of its sequence");
        return;
    }
    // The index moves on after the step, as configured events run: a step that ends at once (an
    // automatic sentence typed in no time) runs the one after it with the index already past itself.
    const GuideStep& step = (*CurrentGuideEvent)[static_cast<std::size_t>(GuideEventIndex)];
    // Remembered to notice a call that replaces the sequence or moves the index. The rest of this
    // step is then dropped and the index is not advanced a second time.
    const int index = GuideEventIndex;
    const GuideEvent* sequence = CurrentGuideEvent;
    for (const GuideCall& call : step) {
        Run(call);
        // A call may have started another sequence or moved on already.
        if (CurrentGuideEvent != sequence || GuideEventIndex != index) return;
    }
    // Waits started by the step end later and find the index already moved: after a WaitTime in
    // step 0 the index is 1, so the timer runs step 1.
    ++GuideEventIndex;
}

// A wait does not block here. It sets flags or starts a timer and returns, so the step's following
// calls run straight after it.
void GuideInfoPop::Run(const GuideCall& call) {
    using Op = GuideCall::Op;
    switch (call.op) {
        case Op::TypeText:
            TypeText(call.text);
            break;
        case Op::TypeTextAutoNext:
            TypeTextAutoNext(call.text);
            break;
        case Op::TypeGrowUpText:
            TypeGrowUpText();
            break;
        case Op::TypeNewThemeText:
            TypeNewThemeText();
            break;
        case Op::WaitTime:
            WaitTime(call.time);
            break;
        case Op::WaitQuit:
            WaitQuit();
            break;
        case Op::WaitQuitByOtherOp:
            WaitQuitByOtherOp();
            break;
        case Op::OpenGenderSelect:
            OpenGenderSelect();
            break;
        case Op::SpeakAnim:
            SpeakAnim();
            break;
    }
}

void GuideInfoPop::OnNextBtnClick() {
    if (banOp) return;
    if (!waitQuit)
        NextStep();
    else if (!waitOtherOp)
        Quit();
}

// Going back follows the tap rule, so it cannot skip a sentence that is still being typed or a
// running wait.
void GuideInfoPop::Back(Callback) {
    OnNextBtnClick();
}

void GuideInfoPop::Quit() {
    // Keeps further taps from advancing, closing again or being passed on while the pop-up slides
    // out.
    banOp = true;
    engine::Log::Debug("quit");
    if (UIManager* ui = UIManager::RecordedInstance(); ui && CurUIData && CurUIData->ViewInstance.Get() == this)
        ui->CloseUI(this, {}, true);
}

// ---- the step operations ----

void GuideInfoPop::Type(std::string text, bool autoNext) {
    banOp = true;
    Show(NextBtnGo, false);
    SpeakAnim();
    // Typing can end after the pop-up is gone, so the completion holds a reference it can test
    // instead of a bare pointer.
    engine::Ref<GuideInfoPop> self(this);
    auto done = [self, autoNext] {
        if (!self) return;
        // Unlocked before NextStep, because the next step may lock taps again for its own typing
        // or wait. The other order would undo that lock.
        self->banOp = false;
        if (autoNext)
            self->NextStep();
        else
            Show(self->NextBtnGo, true);
    };
    if (!Writer) {
        engine::Log::Warning("guide: no typewriter, the sentence is skipped");
        done();
        return;
    }
    Writer->TypingText(WithLineBreaks(std::move(text)), TypeSpeed, std::move(done));
}

void GuideInfoPop::TypeText(const std::string& text) {
    Type(text, false);
}

void GuideInfoPop::TypeTextAutoNext(const std::string& text) {
    Type(text, true);
}

void GuideInfoPop::TypeGrowUpText() {
    const StageInfo* stage = nullptr;
    // A missing row still goes through Type, so the step ends like any other sentence: the next
    // button appears and a tap moves on.
    if (!DataManager::UnlockRoleConfig().IsUpgradeLevel(PlayLevel(), stage) || !stage) {
        engine::Log::Warning("guide: no stage row for level " + std::to_string(PlayLevel()));
        Type("", false);
        return;
    }
    Type(stage->UpgradeText, false);
}

void GuideInfoPop::TypeNewThemeText() {
    const ThemeItem* theme = DataManager::ThemeData().GetUnlockTheme(PlayLevel());
    if (!theme) {
        engine::Log::Warning("guide: no theme unlocked at level " + std::to_string(PlayLevel()));
        Type("", false);
        return;
    }
    Type(theme->RewardText, false);
}

void GuideInfoPop::WaitTime(float time) {
    banOp = true;
    engine::Ref<GuideInfoPop> self(this);
    // Ties the timer to this opening. If the pop-up closes and opens again before the time is up,
    // the serial has gone from, say, 4 to 5, and the old timer must not advance the new sequence.
    const int serial = openSerial_;
    DelayRun(
        [self, time, serial] {
            if (!self || self->openSerial_ != serial) return;
            engine::Log::Debug("wait time " + std::to_string(time));
            self->banOp = false;
            self->NextStep();
        },
        time);
}

void GuideInfoPop::WaitQuit() {
    // Taps are not unlocked here. In a step that types a sentence and then calls this, banOp holds
    // until the typing ends; only then does a tap close the pop-up and get passed on.
    waitQuit = true;
}

void GuideInfoPop::WaitQuitByOtherOp() {
    waitQuit = true;
    // With both flags set OnNextBtnClick does nothing, yet CanPassEvent still holds once banOp is
    // clear, so taps reach the game while the pop-up stays up.
    waitOtherOp = true;
}

void GuideInfoPop::OpenGenderSelect() {
    UIManager* ui = UIManager::RecordedInstance();
    if (!ui) return;
    // While the gender menu is up the sequence waits for it, not for a tap here.
    banOp = true;
    engine::Ref<GuideInfoPop> self(this);
    // The true parameter tells the gender menu not to add its own backdrop. The close callback is
    // set from the enter callback because the menu clears it at every opening, so one set earlier
    // would be lost.
    ui->ShowUIWithEnter(
        UIInfo::Gender(),
        [self](BaseView* view, const std::any&) {
            auto* menu = dynamic_cast<GenderMenu*>(view);
            if (!menu) return;
            menu->SetCloseCallBack([self] {
                if (!self) return;
                self->banOp = false;
                self->NextStep();
            });
        },
        std::any(true), false);
    if (!UIInfo::Gender().ViewInstance) {
        engine::Log::Warning("guide: gender menu could not be opened, the lesson goes on");
        banOp = false;
        NextStep();
    }
}

void GuideInfoPop::SpeakAnim() {
    // ChooseTeacher runs after the opener's callback in OnEnter, so a sequence's first step cannot
    // count on the teacher of this opening.
    if (Teacher* t = currentTeacher.Get()) t->SpeakAnim();
}

// ---- opening and closing ----

void GuideInfoPop::SetMask(bool show) {
    if (MaskBg) MaskBg->color = Black(show ? 0.5f : 0.f);
}

// The order matters. What the opener's callback may set (locateDown, OnClose) is reset before
// BaseView::OnEnter and read after it. The tap flags are set after it and overwrite whatever the
// first step left in them, which suits a WaitTime but would lose a WaitQuit.
void GuideInfoPop::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    // Makes the timers of earlier openings stale: a pending WaitTime or delayed exit compares its
    // own serial with this one and gives up.
    ++openSerial_;
    locateDown = true;
    OnClose = nullptr;
    // The opener's callback runs in here (the template has no enter animation of its own): it picks
    // the sequence and runs its first step, which is always a wait.
    BaseView::OnEnter(parm, std::move(enterFinish), callAfterAnim);
    dontShowMask = false;
    if (parm.has_value()) {
        if (const bool* flag = std::any_cast<bool>(&parm))
            dontShowMask = *flag;
        else
            engine::Log::Warning("guide: opening parameter is not a bool, the backdrop shows");
    }
    if (dontShowMask) {
        // The image may still be dark from an earlier opening, so it is cleared explicitly.
        if (MaskBg) MaskBg->color = Black(0);
    } else if (!MaskAnim || !MaskAnim->Play("MaskFadeIn")) {
        SetMask(true);
    }
    waitOtherOp = false;
    // Agrees with the lock the first step's WaitTime has just taken; its timer lifts it.
    banOp = true;
    waitQuit = false;
    Show(NextBtnGo, false);
    ChooseTeacher();
    BuildSlideClips();
    // Only the height is set here; the slide clips drive x alone, so the two do not disturb each
    // other.
    if (HumanRect) HumanRect->anchoredPosition.y = locateDown ? HumanDownYPos : HumanUpYPos;
    if (GuideRect) GuideRect->anchoredPosition.y = locateDown ? TextDownYPos : TextUpYPos;
    if (HumanAnim) HumanAnim->Play("HumanEnter");
    if (GuideTextAnim) GuideTextAnim->Play("TextEnter");
}

void GuideInfoPop::OnExit(Callback exitFinish, bool withAnim) {
    Interactable = false;
    exitFinish_ = std::move(exitFinish);
    if (Writer) Writer->StopAllRoutines();
    if (!withAnim) {
        // Moved out and cleared before the call, so the callback runs once at most, and one that
        // sets a new OnClose does not have it wiped afterwards.
        Callback close = std::move(OnClose);
        OnClose = nullptr;
        if (close) close();
        OnCloseAnimEnd();
        return;
    }
    // The backdrop fades out only if this opening showed it; otherwise the clip would act on a
    // mask that was never dark.
    if (!dontShowMask && MaskAnim) MaskAnim->Play("MaskFadeOut");
    if (HumanAnim) HumanAnim->Play("HumanExit");
    if (GuideTextAnim) GuideTextAnim->Play("TextExit");
    // The delay equals the length of the exit clips, so the close callback and OnCloseAnimEnd come
    // when the slide is done.
    const int serial = openSerial_;
    DelayRun(
        [this, serial] {
            // Opened again meanwhile: that opening owns the pop-up now.
            if (serial != openSerial_) return;
            Callback close = std::move(OnClose);
            OnClose = nullptr;
            if (close) close();
            OnCloseAnimEnd();
        },
        AnimExitDuration);
}

// ---- the slide clips and the teacher ----

void GuideInfoPop::ChooseTeacher() {
    const RoleStage stage = DataManager::UnlockRoleConfig().CurrentLevelStage(PlayLevel());
    Teacher* chosen = nullptr;
    // Each match replaces the one before. If the first and third of three teachers fit, the third
    // is chosen, the second is switched off here, and the first is switched off in the later loop.
    for (const auto& ref : AllTeacher) {
        Teacher* t = ref.Get();
        if (!t) continue;
        if (t->CanTeacher(stage)) {
            chosen = t;
        } else {
            t->gameObject()->SetActive(false);
            Show(t->TitleGo, false);
        }
    }
    // When nobody fits the stage, the first teacher that exists stands in, so the speech box is
    // not left alone. With no teacher at all currentTeacher becomes null.
    if (!chosen) {
        for (const auto& ref : AllTeacher)
            if ((chosen = ref.Get())) break;
    }
    currentTeacher = chosen;
    if (!chosen) return;
    // Only the last teacher that can teach the stage stands there.
    for (const auto& ref : AllTeacher)
        if (Teacher* t = ref.Get(); t && t != chosen && t->gameObject()->ActiveSelf()) {
            t->gameObject()->SetActive(false);
            Show(t->TitleGo, false);
        }
    chosen->gameObject()->SetActive(true);
    Show(chosen->TitleGo, true);
}

void GuideInfoPop::BuildSlideClips() {
    // Built once, while the figure and the box still have their layout x. After a slide out they
    // would be off to the side, and a rebuild would take that for the resting place.
    if (hasCreateAnim) return;
    hasCreateAnim = true;
    UIManager* ui = UIManager::RecordedInstance();
    // Half the interface width puts the slide's outer end beyond the left edge. With the fallback
    // of 360 the figure starts at x = -460 and the box at -660.
    const float w = ui ? ui->UIWidthHalf() : 360.f;
    auto clip = [](const char* name, std::vector<engine::Keyframe> keys) {
        auto c = std::make_shared<engine::AnimationClip>(name);
        // The last key's time must be read before the keys are moved into the curve on the next
        // line.
        c->SetLength(keys.back().time);
        c->SetCurve("", "anchoredPosition.x", engine::Curve(std::move(keys)));
        return c;
    };
    if (HumanAnim && HumanRect) {
        const float xh = HumanRect->anchoredPosition.x;
        HumanAnim->AddClip(clip("HumanEnter", {{0, -100 - w, 0, 0}, {AnimEnterDuration, xh, 0, 0}}));
        HumanAnim->AddClip(clip("HumanExit", {{0, xh, 0, 0}, {AnimExitDuration, -100 - w, 0, 0}}));
    }
    if (GuideTextAnim && GuideRect) {
        const float xt = GuideRect->anchoredPosition.x;
        // The box arrives before the figure: with an enter time of 0.5 s it takes 0.35 s.
        GuideTextAnim->AddClip(clip("TextEnter", {{0, -300 - w, 0, 0}, {0.7f * AnimEnterDuration, xt, 0, 0}}));
        // The box holds still for the first 0.3 of the exit, then leaves: with 0.3 s in all it
        // waits 0.09 s and ends together with the figure.
        GuideTextAnim->AddClip(clip(
            "TextExit", {{0, xt, 0, 0}, {0.3f * AnimExitDuration, xt, 0, 0}, {AnimExitDuration, -300 - w, 0, 0}}));
    }
}

// ---- connecting the tutorial's conductor ----

const GuideEvent* GuideInfoPop::LessonSequence(GuideType lesson) const {
    // Must name the same sequence that PlayLesson starts for each lesson, since ConnectGuide
    // compares addresses to recognise a lesson already on screen.
    switch (lesson) {
        case GuideType::Level1:
            return &GuideLevel1;
        case GuideType::Level2:
            return &GuideLevel2;
        case GuideType::Retract:
            return &GuidePropRetractUse;
        case GuideType::Shuffle:
            return &GuidePropShuffleUse;
        case GuideType::None:
            break;
    }
    return nullptr;
}

void GuideInfoPop::PlayLesson(GuideType lesson) {
    switch (lesson) {
        case GuideType::Level1:
            StartGuideLevel1();
            break;
        case GuideType::Level2:
            StartGuideLevel2();
            break;
        case GuideType::Retract:
            StartGuideRetractUse();
            // Takes effect because OnEnter places the figure and the box only after the opener's
            // callback, from which this is called.
            SetUpPosition();
            break;
        case GuideType::Shuffle:
            StartGuideShuffleUse();
            SetUpPosition();
            break;
        case GuideType::None:
            break;
    }
}

void GuideInfoPop::ConnectGuide(GuideController& guide) {
    // Opens the pop-up for a lesson. Without a UIManager nothing opens and onClose is not called.
    guide.screens.OpenLesson = [](GuideType lesson, std::function<void()> onClose) {
        UIManager* ui = UIManager::RecordedInstance();
        if (!ui) return;
        // The same lesson already on screen (a tap passed on through it lifted a bottle again) is
        // not started over.
        if (auto* open = dynamic_cast<GuideInfoPop*>(ui->GetOpenedView(UIInfo::GuidePop()));
            open && open->CurrentGuideEvent == open->LessonSequence(lesson))
            return;
        ui->ShowUIWithEnter(
            UIInfo::GuidePop(),
            [lesson, onClose = std::move(onClose)](BaseView* view, const std::any&) {
                auto* pop = dynamic_cast<GuideInfoPop*>(view);
                if (!pop) return;
                // Runs inside OnEnter, after the old OnClose was cleared and before the layout is
                // placed, so both the lesson's position and its close callback last for this
                // opening.
                pop->PlayLesson(lesson);
                if (onClose) pop->SetCloseCallBack(onClose);
            },
            std::any(true), false);
    };
    guide.screens.PointAtButton = [](GuideType lesson) {
        auto* menu = dynamic_cast<GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
        if (!menu) {
            engine::Log::Warning("guide: no in-level menu to point at");
            return;
        }
        // Only the two prop lessons have a button to point at; any other lesson is ignored.
        if (lesson == GuideType::Retract)
            menu->GuideClickRetractBtn();
        else if (lesson == GuideType::Shuffle)
            menu->GuideClickShuffleBtn();
    };
}

}  // namespace UI
