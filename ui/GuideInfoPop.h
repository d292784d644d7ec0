// The tutorial pop-up: a teacher slides in beside a speech box and plays a sequence of steps (type a
// sentence, wait, wait for a tap, open the gender menu). The sequences are data on the template; the
// steps and the rules that advance them are here.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Image.h"
#include "meta/Teacher.h"
#include "ui/BaseView.h"
#include "ui/Typewriter.h"

class GuideController;
enum class GuideType : int;

namespace UI {

// One operation of a step, with the argument the template gives it.
struct GuideCall {
    enum class Op {
        TypeText,           // text; waits for a tap
        TypeTextAutoNext,   // text; runs the next step once typed
        TypeGrowUpText,     // the new stage's sentence; waits for a tap
        TypeNewThemeText,   // the new theme's sentence; waits for a tap
        WaitTime,           // time seconds, then the next step
        WaitQuit,           // the next tap closes the pop-up (and is passed on)
        WaitQuitByOtherOp,  // taps are passed on; another part of the game closes the pop-up
        OpenGenderSelect,   // the gender menu; its close runs the next step
        SpeakAnim,          // the teacher speaks
    };
    Op op = Op::WaitTime;
    std::string text;
    float time = 0;
};
// A step: what one tap (or one finished wait) runs.
using GuideStep = std::vector<GuideCall>;
using GuideEvent = std::vector<GuideStep>;

class GuideInfoPop : public BaseView {
public:
    static constexpr float TypeSpeed = 100;  // characters a second

    // The sequences, set on the template. Each ends with WaitQuit or WaitQuitByOtherOp and begins with
    // WaitTime (the teacher is chosen after the opener's callback has run the first step).
    GuideEvent GuideGender, GuideNewRole, GuideNewDressUp, GuideNewTheme, GuidePropRetract,
        GuidePropRetractUse, GuidePropShuffle, GuidePropShuffleUse, GuideLevel1, GuideLevel2;

    const GuideEvent* CurrentGuideEvent = nullptr;  // the sequence being played
    int GuideEventIndex = 0;                        // the next step to run

    bool banOp = false;        // taps are ignored (typing, waiting)
    bool waitQuit = false;     // the sequence is over: the next tap closes (and is passed on)
    bool waitOtherOp = false;  // ... but the pop-up is closed by another part of the game
    bool dontShowMask = false;
    std::function<void()> OnClose;  // after the exit animation; cleared at each opening

    // Set on the template.
    std::vector<engine::Ref<Teacher>> AllTeacher;
    engine::Ref<Teacher> currentTeacher;
    engine::Ref<engine::GameObject> NextBtnGo;
    engine::Ref<Typewriter> Writer;
    engine::Ref<engine::Image> MaskBg;
    engine::Ref<engine::Animation> MaskAnim;  // "MaskFadeIn", "MaskFadeOut"
    engine::RectTransform* HumanRect = nullptr;
    engine::Ref<engine::Animation> HumanAnim;
    engine::RectTransform* GuideRect = nullptr;
    engine::Ref<engine::Animation> GuideTextAnim;
    float AnimEnterDuration = 0.5f;  // seconds
    float AnimExitDuration = 0.3f;
    // Anchored y of the figure and the box when the pop-up sits low or high.
    float HumanUpYPos = 0, HumanDownYPos = 0, TextUpYPos = 0, TextDownYPos = 0;
    bool locateDown = true;
    bool hasCreateAnim = false;

    // Sequence starters: each plays its sequence from the first step.
    void StartGuideGender() { Play(GuideGender); }
    void StartGuideNewRole() { Play(GuideNewRole); }
    void StartGuideNewDressUp() { Play(GuideNewDressUp); }
    void StartGuideNewTheme() { Play(GuideNewTheme); }
    void StartGuideRetract() { Play(GuidePropRetract); }
    void StartGuideRetractUse() { Play(GuidePropRetractUse); }
    void StartGuideShuffle() { Play(GuidePropShuffle); }
    void StartGuideShuffleUse() { Play(GuidePropShuffleUse); }
    void StartGuideLevel1() { Play(GuideLevel1); }
    void StartGuideLevel2() { Play(GuideLevel2); }
    // Plays CurrentGuideEvent from its first step.
    void StartGuide();
    void SetCloseCallBack(std::function<void()> action) { OnClose = std::move(action); }
    void SetUpPosition() { locateDown = false; }
    void Quit();
    void ForceQuit() { Quit(); }
    // The tap rule: typing or waiting ignores it; a running sequence goes on; an ended one closes,
    // unless another part of the game closes it.
    void OnNextBtnClick();
    void Back(Callback closeFinish = {}) override;
    // A tap on the pop-up is passed on to what lies under it.
    bool CanPassEvent() const { return !banOp && waitQuit; }

    // Runs the step at GuideEventIndex and moves the index on.
    void NextStep();

    // Step operations.
    void TypeText(const std::string& text);
    void TypeTextAutoNext(const std::string& text);
    void TypeGrowUpText();
    void TypeNewThemeText();
    void WaitTime(float time);
    void WaitQuit();
    void WaitQuitByOtherOp();
    void OpenGenderSelect();
    void SpeakAnim();

    // parm: a boxed bool, true to hide the backdrop for this opening.
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;

    // Connects the tutorial's conductor to this pop-up and the in-level menu.
    static void ConnectGuide(GuideController& guide);
    // The lesson's sequence on a pop-up that has just opened.
    void PlayLesson(GuideType lesson);
    // The sequence a lesson of the table plays (null for none).
    const GuideEvent* LessonSequence(GuideType lesson) const;

private:
    void Play(const GuideEvent& sequence);
    void Type(std::string text, bool autoNext);
    void Run(const GuideCall& call);
    void SetMask(bool show);
    void ChooseTeacher();
    void BuildSlideClips();

    int openSerial_ = 0;  // an exit's delayed end belongs to the opening it started in
};

}  // namespace UI
