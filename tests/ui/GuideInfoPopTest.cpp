// The guide pop-up's step engine on its real template: the tap rule, the typing speed with markup
// and line breaks, a sequence run past its end, and the tap passed on to what lies under the pop-up.
#include <gtest/gtest.h>

#include <string>

#include "content/GuideViews.h"
#include "content/RoleScene.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PointerEvents.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "progress/LevelController.h"
#include "tests/support/ViewFixture.h"
#include "ui/GuideClickDetect.h"
#include "ui/GuideInfoPop.h"
#include "ui/UIInfo.h"

namespace {

using Op = UI::GuideCall::Op;

// Counts the clicks that reach it.
class ClickCounter : public engine::Component, public engine::IPointerClickHandler {
public:
    // Raised once for each OnPointerClick, so a test can tell a tap that was passed on once from
    // one that was lost or delivered twice.
    int clicks = 0;
    void OnPointerClick(const engine::PointerEventData&) override { ++clicks; }
};

// Adds the role scene and the guide's templates to what ViewTest sets up. A test opens the pop-up
// with a sequence of its own, lets frames or seconds pass, and reads the step index, the flags and
// the typed text straight from the pop-up.
class GuideInfoPopTest : public testsupport::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RoleScene::Register();
        GuideViews::Register();
    }
    // Opens the pop-up without its backdrop and plays sequence from its first step.
    UI::GuideInfoPop* Open(const UI::GuideEvent& sequence) {
        // Copied into the fixture first, because the pop-up is handed a pointer to the sequence.
        // Callers pass a braced temporary that is gone once the statement with Open ends, while
        // the steps run over many later frames.
        sequence_ = sequence;
        manager->ShowUIWithEnter(
            UIInfo::GuidePop(),
            [this](UI::BaseView* view, const std::any&) {
                if (auto* pop = dynamic_cast<UI::GuideInfoPop*>(view)) {
                    // The sequence has to be in place before StartGuide, which plays it from the
                    // first step.
                    pop->CurrentGuideEvent = &sequence_;
                    pop->StartGuide();
                }
            },
            std::any(true), false);
        return Pop();
    }
    // A full-screen control on a screen below the pop-up's canvas, counting the clicks it gets.
    ClickCounter* ControlUnderThePopUp() {
        engine::Canvas* under = manager->GetRootCanvas(UIData::BaseDepth);
        auto* target = engine::GameObject::CreateWith<engine::RectTransform>("Target", under->gameObject());
        static_cast<engine::RectTransform*>(target->transform())->StretchOverParent();
        // With raycastTarget on, the image can be hit by a pointer raycast, and the counter on the
        // same object then receives the click.
        target->AddComponent<engine::Image>()->raycastTarget = true;
        auto* counter = target->AddComponent<ClickCounter>();
        Frames(1);
        return counter;
    }
    // Reads the pop-up from its UI entry on each call, so it gives null once the pop-up has
    // closed. The tests use that null as the sign of closing.
    static UI::GuideInfoPop* Pop() {
        return dynamic_cast<UI::GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get());
    }
    static std::string Typed(UI::GuideInfoPop* pop) { return pop->Writer->Writer->text; }
    // How many characters the text lets through so far. A negative value means no limit: the whole
    // text shows.
    static int Visible(UI::GuideInfoPop* pop) { return pop->Writer->Writer->maxVisibleCharacters; }

    UI::GuideEvent sequence_;
};

TEST_F(GuideInfoPopTest, TheTapRuleFollowsTheThreeFlags) {
    // With banOp set a tap does nothing. Without it, a tap plays the next step while waitQuit is
    // off, whatever waitOtherOp says. With waitQuit on, the tap closes the pop-up, unless
    // waitOtherOp is on as well, and then it does neither.
    struct Case {
        bool banOp, waitQuit, waitOtherOp;
        bool advances, closes;
    };
    const Case cases[] = {
        {true, false, false, false, false}, {true, true, false, false, false}, {true, true, true, false, false},
        {false, false, false, true, false}, {false, false, true, true, false}, {false, true, false, false, true},
        {false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.banOp) + std::to_string(c.waitQuit) + std::to_string(c.waitOtherOp));
        UI::GuideInfoPop* pop = Open({{{Op::WaitTime, "", 0.1f}},
                                      {{Op::TypeText, "First.", 0}},
                                      {{Op::TypeText, "Second.", 0}},
                                      {{Op::WaitQuit, "", 0}}});
        ASSERT_NE(pop, nullptr);
        // The wait runs on into the first sentence without a tap and stops there. GuideEventIndex
        // is then 2, the step to play next, so an accepted tap types "Second." and leaves the
        // index at 3.
        Seconds(0.5f);
        ASSERT_EQ(Typed(pop), "First.");
        ASSERT_EQ(pop->GuideEventIndex, 2);
        // The flags are forced by hand, so a row tests the tap rule apart from the steps that
        // would set them.
        pop->banOp = c.banOp;
        pop->waitQuit = c.waitQuit;
        pop->waitOtherOp = c.waitOtherOp;
        pop->OnNextBtnClick();
        EXPECT_EQ(pop->GuideEventIndex, c.advances ? 3 : 2);
        EXPECT_EQ(Typed(pop), c.advances ? "Second." : "First.");
        // Closing takes time, so half a second passes before the pop-up is looked for.
        Seconds(0.5f);
        EXPECT_EQ(Pop() == nullptr, c.closes);
        // Rows that leave the pop-up open close it here, so the next row starts its sequence from
        // the first step.
        if (Pop()) manager->CloseUI(UIInfo::GuidePop(), {}, false);
    }
}

TEST_F(GuideInfoPopTest, TypingAHundredCharactersASecondCountsMarkupAndLineBreaks) {
    // 50 characters as stored: the markup's 7, and the two characters \n typed as one line break.
    const std::string sentence = "<b>Pour</b> the water in,\\nthen tap the next one!!!";
    const std::string stored = "<b>Pour</b> the water in,\nthen tap the next one!!!";
    // 3 for the opening tag, 4 for the word, 4 for the closing tag, 14 for the rest of the first
    // line, 1 for the break and 24 for the second line make 50.
    ASSERT_EQ(UI::Typewriter::CharacterCount(stored), 50);
    UI::GuideInfoPop* pop = Open({{{Op::WaitTime, "", 0.2f}}, {{Op::TypeText, sentence, 0}, {Op::WaitQuit, "", 0}}});
    ASSERT_NE(pop, nullptr);
    Seconds(0.2f);
    // The wait ends on this frame or the next; step to the first typed frame.
    for (int i = 0; i < 3 && Visible(pop) != 0; ++i) Frames(1);
    // A new sentence starts with no character visible, so a count of 0 marks the first typed frame
    // and the frames are counted from there.
    ASSERT_EQ(Typed(pop), stored);
    ASSERT_TRUE(pop->banOp) << "a sentence being typed ignores taps";
    int frames = 0;
    int last = 0;
    // banOp is cleared when the typing ends, which makes it the end mark. The limit of 100 frames
    // keeps the loop finite if that does not happen.
    while (pop->banOp && frames < 100) {
        Frames(1);
        ++frames;
        // The finished sentence reports -1, which is taken as 50 here so that the last step is
        // measured against the full length.
        const int shown = Visible(pop) < 0 ? 50 : Visible(pop);
        EXPECT_LE(shown - last, 2) << "at most 100 / 60 characters a frame";
        last = shown;
    }
    // Half a second of 60 frames, give or take the last frame's rounding.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_TRUE(pop->NextBtnGo->ActiveSelf());
    EXPECT_EQ(Visible(pop), -1) << "everything shows";
}

TEST_F(GuideInfoPopTest, AStepPastTheEndOfItsSequenceWarnsOnceAndDoesNothing) {
    UI::GuideInfoPop* pop = Open({{{Op::WaitTime, "", 0.1f}}, {{Op::TypeText, "Only this.", 0}}});
    ASSERT_NE(pop, nullptr);
    Seconds(0.5f);
    // The sequence has two steps, 0 and 1, so index 2 is already past the last one and the next
    // tap asks for a step that does not exist.
    ASSERT_EQ(pop->GuideEventIndex, 2);
    // Capturing starts after the opening, so the one warning counted comes from the tap.
    engine::LogCapture log;
    pop->OnNextBtnClick();  // the sequence forgot its closing step
    EXPECT_EQ(log.Count("[warn]"), 1) << log.Text();
    EXPECT_TRUE(log.Contains("past the end")) << log.Text();
    EXPECT_EQ(pop->GuideEventIndex, 2);
    EXPECT_EQ(Typed(pop), "Only this.");
}

TEST_F(GuideInfoPopTest, AClosingTapReachesTheControlUnderTheSpeechBoxNotThePopUp) {
    // A control under the pop-up, right where the speech box stands.
    ClickCounter* counter = ControlUnderThePopUp();

    UI::GuideInfoPop* pop = Open({{{Op::WaitTime, "", 0.1f}}, {{Op::TypeText, "Tap on.", 0}, {Op::WaitQuit, "", 0}}});
    ASSERT_NE(pop, nullptr);
    auto* catcher = pop->gameObject()->GetComponent<UI::GuideClickDetect>();
    ASSERT_NE(catcher, nullptr);
    // Long enough for the 0.1 s wait and the seven characters, 0.07 s at 100 a second, so the
    // pop-up accepts taps by now.
    Seconds(0.6f);
    const glm::vec2 onBox = manager->GetScreenPos(pop->GuideRect) + glm::vec2(0, 100);
    // The speech box and the teacher's card are the pop-up's own: a raycast lands on them first.
    ASSERT_TRUE(pop->CanPassEvent());
    // The ray may hit a child of the pop-up, so the loop climbs the parents until it meets the
    // pop-up's root. Running out of parents fails the null check, which also ends the otherwise
    // endless loop.
    for (engine::GameObject* go = engine::PointerEvents::RaycastScreen(onBox).object;; go = go->Parent()) {
        ASSERT_NE(go, nullptr) << "the tap should land on the pop-up";
        if (go == pop->gameObject()) break;
    }
    EXPECT_EQ(catcher->HitUnderPop(onBox).object, counter->gameObject());

    // One tap has two effects here: it is handed to the control below, and it closes the pop-up,
    // which WaitQuit has made ready for that.
    engine::Input::QueueTap(onBox);
    Frames(3);
    EXPECT_EQ(counter->clicks, 1) << "passed on once, to the control under the pop-up";
    Seconds(0.5f);
    EXPECT_EQ(Pop(), nullptr) << "and the same tap closed the lesson";
}

TEST_F(GuideInfoPopTest, WhileTheGameClosesItTapsArePassedOnAndThePopUpStays) {
    ClickCounter* counter = ControlUnderThePopUp();
    UI::GuideInfoPop* pop =
        Open({{{Op::WaitTime, "", 0.1f}}, {{Op::TypeText, "Tap the button.", 0}, {Op::WaitQuitByOtherOp, "", 0}}});
    ASSERT_NE(pop, nullptr);
    // Three frames are 0.05 s, half of the opening wait, so this tap falls before the pop-up
    // starts passing taps on.
    engine::Input::QueueTap({360, 900});
    Frames(3);
    EXPECT_EQ(counter->clicks, 0) << "not while the sentence is typed";
    Seconds(0.6f);
    // Two taps must give two clicks and leave the pop-up open, since WaitQuitByOtherOp does not
    // let a tap close it.
    for (int i = 0; i < 2; ++i) {
        engine::Input::QueueTap({360, 900});
        Frames(3);
    }
    EXPECT_EQ(counter->clicks, 2);
    Seconds(0.5f);
    EXPECT_NE(Pop(), nullptr);
    // In this mode the close comes from an explicit call to Quit.
    pop->Quit();
    Seconds(0.5f);
    EXPECT_EQ(Pop(), nullptr);
}

TEST_F(GuideInfoPopTest, TheTeacherIsTheOneWhoTeachesThePlayersSchoolStage) {
    struct Case {
        int level;
        const char* teacher;
    };
    // The levels stand around the changes of teacher: one change lies above 21 and no higher than
    // 41, the other above 200 and no higher than 211.
    for (Case c : {Case{1, "TeacherPrimary"}, Case{21, "TeacherPrimary"}, Case{41, "TeacherTutor"},
                   Case{200, "TeacherTutor"}, Case{211, "TeacherProfessor"}}) {
        SCOPED_TRACE(c.level);
        // Set before opening, because the teacher is already chosen when Open returns.
        LevelController::LevelNum(c.level);
        UI::GuideInfoPop* pop = Open({{{Op::WaitTime, "", 0.1f}}, {{Op::TypeText, "Hello.", 0}, {Op::WaitQuit, "", 0}}});
        ASSERT_NE(pop, nullptr);
        ASSERT_TRUE(pop->currentTeacher);
        EXPECT_EQ(pop->currentTeacher->gameObject()->Name(), c.teacher);
        int shown = 0;
        for (const auto& t : pop->AllTeacher) {
            const bool on = t->gameObject()->ActiveSelf();
            // Adding the bool counts the teachers switched on, and the total checked after the
            // loop must be exactly one.
            shown += on;
            EXPECT_EQ(t->TitleGo->ActiveSelf(), on) << "a teacher's title goes with them";
        }
        EXPECT_EQ(shown, 1);
        // The teacher speaks each sentence.
        Seconds(0.3f);
        EXPECT_EQ(pop->currentTeacher->animator->CurrentStateName(), "Speak");
        manager->CloseUI(UIInfo::GuidePop(), {}, false);
    }
}

}  // namespace
