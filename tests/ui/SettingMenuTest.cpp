// The settings, quit and rating pop-ups on their real templates over the real home screen and the
// level's options pop-up, with a recording host; buttons pressed as a tap delivers them, the clock
// stepped frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/UiEffects.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "kit/UserLocalData.h"
#include "puzzle/ColorMarks.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "progress/Game.h"
#include "progress/IGameController.h"
#include "progress/LevelController.h"
#include "tests/platform/PlatformFixture.h"
#include "ui/HomePanel.h"
#include "ui/PanelMenuBase.h"
#include "ui/RateMenu.h"
#include "ui/SettingMenu.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"
#include "ui/ViewAnims.h"

namespace {

// Lets the pop-ups ask about the current level without a game running: it reports the reached
// level as a fresh one and ignores requests to start.
class StillController : public IGameController {
public:
    void CreateNewGame(bool, int) override {}
    int CurrentPlayLevel() const override { return LevelController::LevelNum(); }
    bool CurrentPlayOldLevel() const override { return false; }
};

class PopUpTest : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The quit request is a program-wide flag. It is cleared here and again in TearDown, since
        // one test really asks to quit.
        engine::Application::ResetQuit();
        UIFXManager::DebugKeys = false;
        ui = UIManager::BuildRoot();
        UiEffects::Build(ui);
        Content::RegisterAll();
        IGameController::Install(&controller);
        LevelController::LevelNum(7);
        UseRecordingHost();
        // Comes last, so that nothing played during the set-up is counted by a test.
        AudioManager::Instance()->ClearRequests();
    }
    void TearDown() override {
        IGameController::Uninstall(&controller);
        Game::gameStage = GameStage::Ready;
        engine::Application::ResetQuit();
        PlatformTest::TearDown();
    }

    // Turns the animation's length into frames at 60 a second, with 4 to spare for its last step
    // and the closing that follows.
    void AnimFrames() { Frames(static_cast<int>(UI::ViewAnims::Duration * 60) + 4); }
    static UI::BaseView* Opened(UIData& entry) { return entry.ViewInstance.Get(); }
    static engine::Button* ButtonOf(UIData& entry, const std::string& name) {
        UI::BaseView* view = Opened(entry);
        if (!view) return nullptr;
        // The first button with the name wins, so names must be unique within a view for Press to
        // reach the intended one.
        for (auto* b : view->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->Name() == name) return b;
        return nullptr;
    }
    // Presses the named button of the open view and lets its animations end; fails when it is absent.
    void Press(UIData& entry, const std::string& name) {
        engine::Button* b = ButtonOf(entry, name);
        // A failed ASSERT leaves this helper only; the test that called it goes on, so later
        // checks may fail as a consequence.
        ASSERT_NE(b, nullptr) << entry.Name << " has no " << name;
        b->Press();
        AnimFrames();
    }
    UI::HomePanel* OpenHome() {
        ui->ShowUIWithEnter(UIInfo::HomePanel());
        AnimFrames();
        return dynamic_cast<UI::HomePanel*>(Opened(UIInfo::HomePanel()));
    }
    UI::SettingMenu* Settings() { return dynamic_cast<UI::SettingMenu*>(Opened(UIInfo::Setting())); }
    UI::RateMenu* Rate() { return dynamic_cast<UI::RateMenu*>(Opened(UIInfo::Rate())); }
    // The rating pop-up opened as the settlement screen opens it, counting its callback's runs.
    UI::RateMenu* OpenRate() {
        // std::any gives its content back only for the exact type stored, so the lambda is wrapped
        // in std::function<void()> first. Passed bare, it would have a type that no receiver could
        // name.
        ui->ShowUIWithEnter(UIInfo::Rate(), {}, std::any(std::function<void()>([this] {
                                ++callbacks;
                                // Notes whether the pop-up was still there when the callback ran,
                                // which cannot be told afterwards.
                                rateOpenAtCallback = Opened(UIInfo::Rate()) != nullptr;
                            })),
                            true);
        AnimFrames();
        return Rate();
    }
    // Music loops: each start of a track is one Loop request.
    int BgmPlays(SoundType type) const {
        int n = 0;
        for (const auto& r : AudioManager::Instance()->Requests())
            n += r.kind == AudioManager::Request::Kind::Loop && r.type == type;
        return n;
    }

    UIManager* ui = nullptr;
    StillController controller;
    int callbacks = 0;
    // Starts as true, so a callback that never runs cannot pass for one that ran after the
    // closing.
    bool rateOpenAtCallback = true;
};

// ---- settings: the switches

TEST_F(PopUpTest, EachSwitchIsStoredAtOnceAndShownFromStorageAtTheNextOpening) {
    struct Case {
        const char* row;
        const char* key;
        std::function<bool()> read;
    };
    // Each switch is read in two ways, through its accessor and straight from the store by key, so
    // a value kept only in memory would be noticed.
    const std::vector<Case> cases = {
        {"VibrateToggle", "Vibrate", [] { return UserLocalData::VibrateOn(); }},
        {"SoundToggle", "Sound", [] { return AudioManager::SoundOn(); }},
        {"MusicToggle", "Music", [] { return AudioManager::MusicOn(); }},
    };
    OpenHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Press(UIInfo::HomePanel(), "SettingBtn");
        ASSERT_NE(Settings(), nullptr);
        // The row is looked up at every call because the pop-up is closed and opened again between
        // the checks.
        auto lit = [&] {
            engine::Button* row = ButtonOf(UIInfo::Setting(), c.row);
            return row && row->transform()->Find("Switch/On")->gameObject()->ActiveSelf();
        };
        ASSERT_TRUE(c.read());
        EXPECT_TRUE(lit());
        Press(UIInfo::Setting(), c.row);
        EXPECT_FALSE(c.read());
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(engine::Store::GetInt(c.key, -1), 0) << "stored the moment it is tapped";
        EXPECT_FALSE(lit());
        Press(UIInfo::Setting(), "CloseButton");
        ASSERT_EQ(Settings(), nullptr);

        // Changed behind the pop-up's back: the next opening shows what is stored.
        engine::Store::SetInt(c.key, 1);
        Press(UIInfo::HomePanel(), "SettingBtn");
        EXPECT_TRUE(lit());
        // Two taps go from on to off and back to on, which also leaves the setting on for whatever
        // follows.
        Press(UIInfo::Setting(), c.row);
        Press(UIInfo::Setting(), c.row);
        EXPECT_EQ(engine::Store::GetInt(c.key, -1), 1) << "a second tap switches it back on";
        Press(UIInfo::Setting(), "CloseButton");
    }
}

// Off until the player asks; the marks appear on the table the moment the switch is tapped.
TEST_F(PopUpTest, TheColourMarksSwitchStartsOffAndShowsTheMarksAtOnce) {
    OpenHome();
    Press(UIInfo::HomePanel(), "SettingBtn");
    ASSERT_NE(Settings(), nullptr);
    auto lit = [&] {
        engine::Button* row = ButtonOf(UIInfo::Setting(), "ColorMarksToggle");
        return row && row->transform()->Find("Switch/On")->gameObject()->ActiveSelf();
    };
    EXPECT_FALSE(lit());
    // Opening the settings alone must not write the key; off is what a missing key means.
    EXPECT_FALSE(engine::Store::HasKey(ColorMarks::Key));
    Press(UIInfo::Setting(), "ColorMarksToggle");
    EXPECT_EQ(engine::Store::GetInt(ColorMarks::Key, -1), 1);
    // No reopening lies between the tap and this check, so the marks follow the switch directly.
    EXPECT_TRUE(ColorMarks::Shown());
    EXPECT_TRUE(lit());
    Press(UIInfo::Setting(), "ColorMarksToggle");
    EXPECT_EQ(engine::Store::GetInt(ColorMarks::Key, -1), 0);
    EXPECT_FALSE(ColorMarks::Shown());
    EXPECT_FALSE(lit());
}

TEST_F(PopUpTest, SwitchingVibrationOnBuzzesOnceAndOffDoesNot) {
    OpenHome();
    Press(UIInfo::HomePanel(), "SettingBtn");
    // Cleared after the settings have opened, so a buzz from the button that opened them is not
    // counted.
    VibrateController::ClearRequests();
    // Vibration is on by default, so the first tap switches it off and the second one on.
    Press(UIInfo::Setting(), "VibrateToggle");
    EXPECT_TRUE(VibrateController::Requests().empty()) << "switched off";
    Press(UIInfo::Setting(), "VibrateToggle");
    EXPECT_EQ(VibrateController::Requests().size(), 1u) << "switched on";
}

TEST_F(PopUpTest, MusicSwitchedOnStartsTheTrackOfTheStageAndOffStopsIt) {
    struct Case {
        GameStage stage;
        SoundType track, other;
    };
    // In each case the other track must stay silent: the level must not get the menu's music, nor
    // the home screen the game's.
    for (const Case& c : {Case{GameStage::Play, SoundType::BGM_Game, SoundType::BGM_Menu},
                          Case{GameStage::Ready, SoundType::BGM_Menu, SoundType::BGM_Game}}) {
        SCOPED_TRACE(c.stage == GameStage::Play ? "in a level" : "on the home screen");
        // Set before the switch is tapped, because the stage decides which track comes back.
        Game::gameStage = c.stage;
        ui->ShowUIWithEnter(UIInfo::Setting());
        AnimFrames();
        AudioManager* audio = AudioManager::Instance();
        // Something has to be playing for the switch to stop. It is the menu's track in both
        // cases, so in a level the switch must change tracks and not just resume the old one.
        audio->PlayBGM_Menu(false, 0);
        Press(UIInfo::Setting(), "MusicToggle");
        EXPECT_EQ(audio->BgmSource(), nullptr) << "switched off: the music stops";
        // Drops the start made above, so that only what the switch brings back is counted.
        audio->ClearRequests();
        Press(UIInfo::Setting(), "MusicToggle");
        EXPECT_EQ(BgmPlays(c.track), 1);
        EXPECT_EQ(BgmPlays(c.other), 0);
        Press(UIInfo::Setting(), "CloseButton");
        // Silences the track so that the next case begins without music.
        audio->StopBGM();
    }
}

// ---- settings: opened from a level, the other buttons

TEST_F(PopUpTest, SettingsFromTheLevelsOptionsBringNoVeilAndCloseTheOptionsToo) {
    Game::gameStage = GameStage::Play;
    ui->ShowUIWithEnter(UIInfo::GameOption());
    AnimFrames();
    Press(UIInfo::GameOption(), "SettingBtn");
    UI::SettingMenu* settings = Settings();
    ASSERT_NE(settings, nullptr);
    // Asserted first because the next line goes through the veil.
    ASSERT_TRUE(settings->MaskBg);
    EXPECT_FLOAT_EQ(settings->MaskBg->color.a, 0) << "the options pop-up already darkens the level";

    Press(UIInfo::Setting(), "CloseButton");
    // One press closes two views: the settings and the options they were opened from.
    EXPECT_EQ(Settings(), nullptr);
    EXPECT_EQ(Opened(UIInfo::GameOption()), nullptr) << "straight back to the game";

    // From the home screen the pop-up brings its own veil, and closing it leaves the home screen.
    OpenHome();
    Press(UIInfo::HomePanel(), "SettingBtn");
    ASSERT_NE(Settings(), nullptr);
    EXPECT_FLOAT_EQ(Settings()->MaskBg->color.a, UI::SettingMenu::MaskAlpha);
    engine::Input::QueueKeyTap("Escape");
    // Two frames let the queued key be taken; the exit animation then gets its own frames.
    Frames(2);
    AnimFrames();
    EXPECT_EQ(Settings(), nullptr) << "the back key closes it";
    EXPECT_NE(Opened(UIInfo::HomePanel()), nullptr);
}

TEST_F(PopUpTest, BoyOrGirlOpensTheGenderMenuAndQuitGameAsksBeforeQuitting) {
    OpenHome();
    Press(UIInfo::HomePanel(), "SettingBtn");
    Press(UIInfo::Setting(), "GenderBtn");
    EXPECT_NE(Opened(UIInfo::Gender()), nullptr);
    // Closed directly and without its own buttons, as the gender menu's behaviour is not the
    // subject here.
    ui->CloseUI(UIInfo::Gender(), {}, false);
    Frames(1);

    // The test leaves open whether the settings survive the gender menu, and opens them again when
    // they are gone.
    if (!Settings()) Press(UIInfo::HomePanel(), "SettingBtn");
    Press(UIInfo::Setting(), "QuitGameBtn");
    ASSERT_NE(Opened(UIInfo::Quit()), nullptr);
    EXPECT_FALSE(engine::Application::QuitRequested()) << "only asked";
    Press(UIInfo::Quit(), "StayBtn");
    EXPECT_EQ(Opened(UIInfo::Quit()), nullptr);
    // The quit question lies over the settings, and answering it with stay must remove that one
    // layer only.
    EXPECT_NE(Settings(), nullptr) << "stay leaves the settings as they were";
    EXPECT_FALSE(engine::Application::QuitRequested());

    Press(UIInfo::Setting(), "QuitGameBtn");
    Press(UIInfo::Quit(), "QuitBtn");
    // Quitting raises a flag and does not end the process, so it can be checked here.
    EXPECT_TRUE(engine::Application::QuitRequested());
}

// ---- the home screen's swiping

TEST_F(PopUpTest, SwipingIsBlockedWhileSettingsOrQuitIsOpenAndAllowedAgainAfter) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
    };
    // The last case stacks two pop-ups. Closing the upper one must not free the swipes, so the
    // block has to last until no pop-up is left.
    const std::vector<Case> cases = {
        {"settings by the gear", [this] { Press(UIInfo::HomePanel(), "SettingBtn"); },
         [this] { Press(UIInfo::Setting(), "CloseButton"); }},
        {"quit by the back key",
         [this] {
             engine::Input::QueueKeyTap("Escape");
             Frames(2);
             AnimFrames();
         },
         [this] { Press(UIInfo::Quit(), "StayBtn"); }},
        {"quit over the settings",
         [this] {
             Press(UIInfo::HomePanel(), "SettingBtn");
             Press(UIInfo::Setting(), "QuitGameBtn");
         },
         [this] {
             Press(UIInfo::Quit(), "StayBtn");
             EXPECT_TRUE(dynamic_cast<UI::HomePanel*>(Opened(UIInfo::HomePanel()))->banScroll)
                 << "the settings are still open";
             Press(UIInfo::Setting(), "CloseButton");
         }},
    };
    UI::HomePanel* home = OpenHome();
    // The home screen stays open through all the cases, so this one pointer serves the whole loop.
    ASSERT_NE(home, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(home->banScroll);
        c.open();
        EXPECT_TRUE(home->banScroll);
        c.close();
        // Shows that the swipes were freed because the pop-ups had really gone.
        EXPECT_EQ(Opened(UIInfo::Setting()), nullptr);
        EXPECT_EQ(Opened(UIInfo::Quit()), nullptr);
        EXPECT_FALSE(home->banScroll);
    }
}

// ---- rating

TEST_F(PopUpTest, TheSliderLightsAStarForEveryFifthItReaches) {
    struct Case {
        float value;
        int stars;
    };
    UI::RateMenu* rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(rate->StarSlider);
    EXPECT_EQ(rate->startCount, 0) << "opens with none lit";
    // The count is five times the value rounded up: 0.05 gives 0.25 and one star, 0.45 gives 2.25
    // and three. Exact fifths stay where they are, so 0.4 lights two and must not tip into the
    // third.
    for (const Case& c : {Case{0, 0}, Case{0.05f, 1}, Case{0.2f, 1}, Case{0.4f, 2}, Case{0.45f, 3},
                          Case{0.6f, 3}, Case{0.8f, 4}, Case{1, 5}}) {
        SCOPED_TRACE(c.value);
        rate->StarSlider->SetValue(c.value);
        // Read without a frame in between, so setting the slider must update the count within the
        // call.
        EXPECT_EQ(rate->startCount, c.stars);
        for (int i = 0; i < UI::RateMenu::StarCount; ++i)
            EXPECT_EQ(rate->Stars[i]->actives.front()->ActiveSelf(), i < c.stars) << "star " << i;
    }
}

// Five stars across 540 are 108 apart and the third is at the centre, x 360, so the fourth is at
// 468. A tap there must move the slider far enough for four stars but not into the fifth.
TEST_F(PopUpTest, ATapOnTheFourthStarLightsFour) {
    UI::RateMenu* rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    // The star row sits 50 above the card's centre, the middle of the screen; stars a fifth of 540 apart.
    engine::Input::QueueTap({360 + 108, 640 + 50});
    Frames(3);
    EXPECT_EQ(rate->startCount, 4);
}

TEST_F(PopUpTest, SubmitRatesOnlyAboveTwoStarsAndClosesEitherWay) {
    struct Case {
        float value;
        int ratings;
        bool stored;
    };
    // The two values lie on either side of the limit: 0.4 is two stars and only closes, 0.45 is
    // three and asks the host for a rating.
    for (const Case& c : {Case{0.4f, 0, false}, Case{0.45f, 1, true}}) {
        SCOPED_TRACE(c.value);
        calls.clear();
        // The flag is stored and would outlast a case, so it is reset before each one.
        UserLocalData::HasRate(false);
        callbacks = 0;
        UI::RateMenu* rate = OpenRate();
        ASSERT_NE(rate, nullptr);
        rate->StarSlider->SetValue(c.value);
        Press(UIInfo::Rate(), "SubmitBtn");
        EXPECT_EQ(CallsTo("internalRating"), c.ratings);
        EXPECT_EQ(UserLocalData::HasRate(), c.stored);
        EXPECT_EQ(Rate(), nullptr);
        EXPECT_EQ(callbacks, 1);
    }
}

TEST_F(PopUpTest, LoveItShowsItsPanelOverTheStarsAndRateNowRatesInFull) {
    struct Case {
        const char* button;
        int ratings;
        bool stored;
    };
    // The slider is not touched in either case, so RateNowBtn must rate even though no star has
    // been chosen.
    for (const Case& c : {Case{"RateNowBtn", 1, true}, Case{"LaterBtn", 0, false}}) {
        SCOPED_TRACE(c.button);
        calls.clear();
        UserLocalData::HasRate(false);
        UI::RateMenu* rate = OpenRate();
        ASSERT_NE(rate, nullptr);
        // On the second pass this has weight, because the first pass left the panel showing when
        // the pop-up closed.
        ASSERT_FALSE(rate->RateUsPanel->ActiveSelf()) << "hidden at every opening";
        Press(UIInfo::Rate(), "LoveItBtn");
        EXPECT_TRUE(rate->RateUsPanel->ActiveSelf());
        Press(UIInfo::Rate(), c.button);
        EXPECT_EQ(CallsTo("internalRating"), c.ratings);
        EXPECT_EQ(UserLocalData::HasRate(), c.stored);
        EXPECT_EQ(Rate(), nullptr);
    }
}

TEST_F(PopUpTest, EveryWayOfClosingTheRatingRunsTheCallbackOnceAfterItHasGone) {
    struct Case {
        const char* way;
        std::function<void()> close;
    };
    // Waits just the two frames the key needs, so a second press falls into the exit animation
    // that the first one started.
    auto escape = [this] {
        engine::Input::QueueKeyTap("Escape");
        Frames(2);
    };
    // These press the buttons directly and not through the Press helper, which would wait out the
    // animations. That keeps a second action inside the exit of the first, where a callback could
    // otherwise run twice.
    const std::vector<Case> cases = {
        {"submit", [this] { ButtonOf(UIInfo::Rate(), "SubmitBtn")->Press(); }},
        {"not now", [this] { ButtonOf(UIInfo::Rate(), "NotNowBtn")->Press(); }},
        {"close button", [this] { ButtonOf(UIInfo::Rate(), "CloseButton")->Press(); }},
        {"love it, then rate now",
         [this] {
             ButtonOf(UIInfo::Rate(), "LoveItBtn")->Press();
             ButtonOf(UIInfo::Rate(), "RateNowBtn")->Press();
         }},
        {"love it, then maybe later",
         [this] {
             ButtonOf(UIInfo::Rate(), "LoveItBtn")->Press();
             ButtonOf(UIInfo::Rate(), "LaterBtn")->Press();
         }},
        {"back key", escape},
        {"back key twice",
         [escape] {
             escape();
             escape();
         }},
        {"close button, then the back key during the exit",
         [this, escape] {
             ButtonOf(UIInfo::Rate(), "CloseButton")->Press();
             escape();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        callbacks = 0;
        // Set back to true, so the check below passes only if the callback ran in this case and
        // found the pop-up gone.
        rateOpenAtCallback = true;
        ASSERT_NE(OpenRate(), nullptr);
        c.close();
        AnimFrames();
        EXPECT_EQ(Rate(), nullptr);
        EXPECT_EQ(callbacks, 1);
        EXPECT_FALSE(rateOpenAtCallback);
    }
    // Opened without a callback (by name, say), it closes without one.
    ui->ShowUIWithEnter(UIInfo::Rate());
    AnimFrames();
    Press(UIInfo::Rate(), "NotNowBtn");
    EXPECT_EQ(Rate(), nullptr);
    // Still 1 from the last case: the earlier callback must not be kept by the entry and run again
    // at this closing.
    EXPECT_EQ(callbacks, 1);
}

}  // namespace
