// The theme and character celebrations on their real templates, with the teacher's real pop-up and the
// real characters, over a stand-in game controller: what each reveals and when, the lesson without
// backdrop, the theme put in use, the characters shown and given back, and the way on to the results.
// Also the back key on these screens and the chest, which none of them answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "kit/ToggleActive.h"
#include "kit/UserLocalData.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/PlayHarness.h"
#include "ui/ChestView.h"
#include "ui/GuideInfoPop.h"
#include "ui/RoleUnlockView.h"
#include "ui/ThemeUnlockView.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Steps the unlock screens through game time and checks when each part appears and which theme or
// role goes with it. A fake controller supplies the level just won. Open sets that level together
// with the saved level number, shows the screen and hooks a closed action that notes whether the
// results are already up. The tests then wait with UntilLesson, tap the lesson away with
// ReadLesson, press the get-it button and look at what opens next. The controller and the
// catalogue entries outlive a single step, so the fixture and the loops undo what they set.
class JustWon : public IGameController {
public:
    int level = 8;
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return level; }
    bool CurrentPlayOldLevel() const override { return false; }
};

class UnlockScreensTest : public testsupport::PlatformTest {
protected:
    // The base set-up comes first, and the interface root is built before the effects, which take
    // it as their argument. The controller and gender must be in place before a screen opens: the
    // male choice is what makes the stage names expected below begin with Boy_.
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        UseRecordingHost().answers["internalIsVideoAdsReady"] = true;
        table = std::make_unique<testsupport::PlayHarness>();
        ui = UIManager::BuildRoot();
        UiEffects::Build(ui);
        IGameController::Install(&game);
        GenderController::SetSelectedGender(GenderType::Male);
    }
    // The controller is a member of this fixture, so it is uninstalled before the fixture goes
    // away. The game stage, the sprite registry and the data manager are static and would
    // otherwise carry over into the next test.
    void TearDown() override {
        IGameController::Uninstall(&game);
        Game::gameStage = GameStage::Ready;
        table.reset();
        engine::SpriteLibrary::Clear();
        PlatformTest::TearDown();
        DataManager::ResetForTests();
    }

    // Opens entry as the finish flow does, for level won, with a closed action that counts.
    template <class View>
    View* Open(UIData& entry, int level) {
        // For level 8 the controller reports 8 while the saved number becomes 9, as after a win,
        // when progress already points at the next level. Both are set before the show call
        // because the screen picks its content from them.
        game.level = level;
        LevelController::LevelNum(level + 1);
        ui->ShowUIWithEnter(entry, [this](UI::BaseView* view, const std::any&) {
            // The cast goes to the base that both unlock screens share, so one helper serves them.
            // A view of another type would open without a closed action and leave the counter at
            // zero.
            if (auto* screen = dynamic_cast<UI::UnlockView*>(view))
                screen->SetOnClosedAction([this] {
                    ++closedActions;
                    // Sampled inside the callback, because by the time a test can look again the
                    // results are open and the order of the two events can no longer be told.
                    settlementAtClose = UIInfo::Settlement().ViewInstance.Get() != nullptr;
                });
        });
        return dynamic_cast<View*>(entry.ViewInstance.Get());
    }
    static UI::GuideInfoPop* Lesson() {
        return dynamic_cast<UI::GuideInfoPop*>(UIInfo::GuidePop().ViewInstance.Get());
    }
    // Seconds until the lesson is on screen (-1 when it never comes).
    float UntilLesson(float maxSeconds = 8) {
        // Measured on game time, one frame at a time, so the answer is accurate to about a frame.
        // A lesson that is already open gives 0, which is why -1 is used for one that does not
        // come.
        const float start = engine::Time::GameTime();
        while (!Lesson() && engine::Time::GameTime() - start < maxSeconds) Frames(1);
        return Lesson() ? engine::Time::GameTime() - start : -1;
    }
    // Taps the speech box whenever it takes a tap, as a reader does, until the lesson has closed.
    void ReadLesson() {
        // The pass limit keeps a stuck lesson from hanging the run. Each pass takes one or two
        // frames, so 1200 passes are 20 to 40 s at 60 frames a second.
        for (int i = 0; i < 1200 && Lesson(); ++i) {
            UI::GuideInfoPop* pop = Lesson();
            // A tap counts only when the lesson has not banned input, is interactive and is the
            // top view. Otherwise a frame is let through and the pointer is fetched again, since
            // the lesson may close in between.
            if (!pop->banOp && pop->Interactable && ui->GetTopView() == pop) {
                engine::Input::QueueTap(ui->GetScreenPos(pop->GuideRect) + glm::vec2(0, 100));
                Frames(2);
            } else {
                Frames(1);
            }
        }
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // with its next line.
        ASSERT_FALSE(Lesson()) << "the lesson did not close";
    }
    static std::string StageOf(const Role* role) { return role ? role->gameObject()->Name() : "none"; }

    JustWon game;
    std::unique_ptr<testsupport::PlayHarness> table;
    UIManager* ui = nullptr;
    int closedActions = 0;
    bool settlementAtClose = false;
};

// ---- the theme

TEST_F(UnlockScreensTest, TheThemeScreenPutsTheNewThemeInUseAnnouncesItAndLeadsOnToTheResults) {
    engine::SpriteLibrary::Clear();  // the content's pictures: this screen must do without them too
    ASSERT_EQ(UserLocalData::ThemeID(), 0);
    auto* view = Open<UI::ThemeUnlockView>(UIInfo::ThemeUnlock(), 8);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ThemeId(), 1);
    EXPECT_EQ(UserLocalData::ThemeID(), 1) << "in use from the next level on";
    EXPECT_EQ(view->ThemeName->text, "Kitchen Table");
    // No picture is registered here: the frame's own art stands in.
    EXPECT_FALSE(view->ThemeBg->gameObject()->ActiveSelf());
    EXPECT_TRUE(view->ThemeArtGo->ActiveSelf());

    EXPECT_TRUE(view->BgGo->ActiveSelf());
    EXPECT_FALSE(view->TitleGo->ActiveSelf());
    // The waits add up to 1.3 s, and the tolerance of one and a half frames is 0.025 s. Changing a
    // wait in the screen's sequence means changing this sum.
    EXPECT_NEAR(UntilLesson(), 1.3f, 1.5f / 60) << "0.5 + 0.3 + 0.5 s";
    EXPECT_TRUE(view->TitleGo->ActiveSelf());
    EXPECT_TRUE(view->ThemeGo->ActiveSelf());
    EXPECT_EQ(Lesson()->CurrentGuideEvent, &Lesson()->GuideNewTheme);
    EXPECT_TRUE(Lesson()->dontShowMask) << "the celebration is the backdrop";
    EXPECT_FALSE(view->GetItGo->ActiveSelf()) << "not while the teacher speaks";

    ReadLesson();
    EXPECT_FALSE(view->GetItGo->ActiveSelf());
    // The button is still hidden in the frame the lesson closes and shows shortly after, so the
    // test checks both sides of that delay.
    Seconds(0.25f);
    ASSERT_TRUE(view->GetItGo->ActiveSelf());
    view->OnGetItBtnClick();
    view->OnGetItBtnClick();  // a second tap while it clears
    EXPECT_FALSE(view->ThemeGo->ActiveSelf());
    EXPECT_FALSE(view->GetItGo->ActiveSelf());
    Seconds(1);
    EXPECT_FALSE(UIInfo::ThemeUnlock().ViewInstance);
    // Exactly one call although the button was clicked twice: the second click must not start
    // another close.
    EXPECT_EQ(closedActions, 1);
    EXPECT_FALSE(settlementAtClose) << "the opener hears of the close before the results open";
    EXPECT_TRUE(UIInfo::Settlement().ViewInstance);
}

TEST_F(UnlockScreensTest, TheThemesOwnPictureReplacesTheFrameArtAndStaysInsideTheFrame) {
    auto texture = std::make_shared<engine::Texture2D>(600, 300);
    // The factory captures the shared pointer, so the texture lives as long as the registration
    // does. It has to be registered before the screen opens, since the picture is checked right
    // after opening.
    engine::SpriteLibrary::Register("Sprites/Theme/KitchenTable",
                                    [texture] { return engine::Sprite::FromTexture(texture); });
    auto* view = Open<UI::ThemeUnlockView>(UIInfo::ThemeUnlock(), 8);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->ThemeBg->gameObject()->ActiveSelf());
    EXPECT_FALSE(view->ThemeArtGo->ActiveSelf());
    ASSERT_TRUE(view->ThemeBg->sprite);
    EXPECT_EQ(view->ThemeBg->sprite->Size(), glm::vec2(600, 300));
    const glm::vec2 frame = view->ThemeBg->rectTransform()->ParentRect()->Rect().size;
    const glm::vec2 shown = view->ThemeBg->rectTransform()->sizeDelta;
    EXPECT_LE(shown.x, frame.x + 0.01f);
    // The picture is 600 by 300, so any size it is scaled to must keep a width to height ratio of
    // 2.
    EXPECT_NEAR(shown.x / shown.y, 2.f, 1e-3f) << "its own proportions";
}

// ---- the character

TEST_F(UnlockScreensTest, TheCharacterScreenShowsTheOldStageThenTheNewOneAndTheRightLesson) {
    const struct {
        int level;
        bool school;
        const char* before;
        const char* after;
        float lessonAt;  // seconds from the opening
    } cases[] = {
        {10, false, "Boy_Primary_1", "Boy_Primary_2", 0.5f + 0.3f + 0.5f + 0.3f + 1 + 1.1f + 0.8f + 0.2f},
        {40, true, "Boy_Primary_3", "Boy_Middle_1", 0.5f + 0.3f + 0.5f + 2.2f + 0.5f + 0.2f},
        // An outfit again, on the instance that has played both reveals: the curtain is drawn anew.
        {20, false, "Boy_Primary_2", "Boy_Primary_3", 0.5f + 0.3f + 0.5f + 0.3f + 1 + 1.1f + 0.8f + 0.2f},
    };
    // All three cases run in one test so that later ones meet a screen instance already used. The
    // sums come to 4.7 s for an outfit and 4.2 s for a new school.
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        closedActions = 0;
        auto* view = Open<UI::RoleUnlockView>(UIInfo::RoleUnlock(), c.level);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsNewSchool(), c.school);
        EXPECT_EQ(view->IsNewStageToggle->actives[0]->ActiveSelf(), c.school) << "the title says which";
        Role* first = view->role.Get();
        EXPECT_EQ(StageOf(first), c.before);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(view->RoleLocation->LocalScale(), glm::vec3(first->UnlockViewScale));
        EXPECT_EQ(first->mTransform()->Parent(), view->RoleLocation);

        // The new outfit is put on behind the closed curtain.
        const float start = engine::Time::GameTime();
        while (StageOf(view->role.Get()) == c.before && engine::Time::GameTime() - start < 8) Frames(1);
        if (!c.school) {
            auto* drape = dynamic_cast<engine::RectTransform*>(view->CurtainGo->transform()->Find("Left"));
            ASSERT_NE(drape, nullptr);
            // The swap has just been seen in this frame, so the drape's position now tells whether
            // the change was hidden from the player.
            EXPECT_GT(drape->anchoredPosition.x, -120.f) << "the curtain is shut";
        }
        // The returned time is ignored because it would count from the swap. The line below
        // measures from the opening, which is what the table holds.
        UntilLesson(10);
        const float lesson = engine::Time::GameTime() - start;
        EXPECT_NEAR(lesson, c.lessonAt, 5.f / 60) << "within a frame or so of each of the chained waits";
        EXPECT_EQ(view->BgGo->transform()->LocalScale(), glm::vec3(1)) << "the light is whole again";
        EXPECT_EQ(StageOf(view->role.Get()), c.after);
        // The old pointer may still be read because the role is returned to a pool rather than
        // freed.
        EXPECT_TRUE(first->IsDestroyInPool) << "the old character went back to its pool";
        EXPECT_EQ(view->StageText->text,
                  DataManager::UnlockRoleConfig().GetStage(view->newStage->Stage).StageName);
        EXPECT_EQ(view->CurtainGo->ActiveSelf(), !c.school);
        ASSERT_NE(Lesson(), nullptr);
        EXPECT_EQ(Lesson()->CurrentGuideEvent,
                  c.school ? &Lesson()->GuideNewRole : &Lesson()->GuideNewDressUp);
        EXPECT_TRUE(Lesson()->dontShowMask);

        ReadLesson();
        Seconds(0.25f);
        ASSERT_TRUE(view->GetItGo->ActiveSelf());
        // Taken before the click, so the role can still be checked once the screen has closed.
        Role* shown = view->role.Get();
        view->OnGetItBtnClick();
        EXPECT_FALSE(view->Interactable);
        Seconds(1);
        EXPECT_FALSE(UIInfo::RoleUnlock().ViewInstance);
        EXPECT_EQ(closedActions, 1);
        EXPECT_TRUE(UIInfo::Settlement().ViewInstance);
        EXPECT_TRUE(shown->IsDestroyInPool) << "given back once the screen closed";
        // The results must be gone before the next case, or its check that they opened would pass
        // on this one's leftover.
        ui->CloseUI(UIInfo::Settlement(), {}, false);
        Frames(1);
    }
}

// ---- the back key

TEST_F(UnlockScreensTest, TheBackKeyDoesNothingOnTheChestAndBothUnlockScreens) {
    for (UIData* entry : {&UIInfo::ChestView(), &UIInfo::ThemeUnlock(), &UIInfo::RoleUnlock()}) {
        SCOPED_TRACE(entry->Name);
        game.level = 10;
        ui->ShowUIWithEnter(*entry);
        ASSERT_TRUE(entry->ViewInstance);
        // Early, and again late in the reveal (after the lessons, which the key does pass over).
        for (float wait : {0.6f, 4.f}) {
            Seconds(wait);
            // With a lesson on top the key would go to the lesson, not to the screen under test,
            // so that round is skipped.
            if (Lesson()) continue;
            engine::Input::QueueKeyTap("Escape");
            Frames(3);
            EXPECT_TRUE(entry->ViewInstance) << "after " << wait << " s";
            // The pointer is tested again because the expectation above does not stop the test; a
            // closed view then fails here instead of crashing.
            EXPECT_TRUE(entry->ViewInstance && entry->ViewInstance->Interactable);
        }
        EXPECT_FALSE(UIInfo::Settlement().ViewInstance);
        ui->CloseUI(*entry, {}, false);
        // A lesson opened by the reveal is a view of its own and stays after its screen closes;
        // left open it would make the next entry's rounds skip.
        if (Lesson()) ui->CloseUI(UIInfo::GuidePop(), {}, false);
        Frames(2);
    }
}

}  // namespace
