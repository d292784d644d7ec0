// The gender menu: the first run's choice that cannot be skipped, the settings' visit that puts the
// gender back unless confirmed, the backdrop by opening parameter, the settings pop-up closed with it,
// and the two characters it borrows from the pool.
#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "kit/Callback.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "progress/LevelController.h"
#include "tests/support/ViewFixture.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Stands in for whatever listens to gender changes and counts the broadcasts. The callback is
// bound to this object's address, so it must stay in place while the listener is registered.
struct ChangeCounter {
    int heard = 0;
    void OnChange() { ++heard; }
};

class GenderMenuTest : public testsupport::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        DataManager::ResetForTests();
        Content::RegisterAll();
        LevelController::LevelNum(3);
        // Kept in a member because TearDown has to hand the same callback back to remove it.
        listener = Callback<>::Bind(&changes, &ChangeCounter::OnChange);
        Messenger::AddListener(MsgType::GenderChange, listener);
    }
    void TearDown() override {
        // Must happen before the fixture is destroyed: the callback points into it, and the
        // messenger would otherwise keep calling a counter that no longer exists.
        Messenger::RemoveListener(MsgType::GenderChange, listener);
        ViewTest::TearDown();
    }

    // Puts the player past the first run, with a stored choice. The listener is already registered
    // by now, so a test that counts broadcasts resets its counter after this call.
    static void ReturningPlayer(GenderType gender) {
        GenderController::SetHasSelectGender(true);
        GenderController::SetSelectedGender(gender);
    }
    // The default parameter asks for the menu's own backdrop. The enter animation is run to its
    // end, so the returned menu is ready for taps.
    UI::GenderMenu* Open(std::any parm = std::any(false)) {
        manager->ShowUIWithEnter(UIInfo::Gender(), {}, std::move(parm));
        AnimFrames();
        return Menu();
    }
    static UI::GenderMenu* Menu() {
        return dynamic_cast<UI::GenderMenu*>(UIInfo::Gender().ViewInstance.Get());
    }
    // Needs an open menu, as the view is used without a null check. Inactive buttons are found
    // too, which Shown relies on to tell a hidden button from a wrong name.
    engine::Button* ButtonOf(const char* name) {
        for (auto* b : Menu()->gameObject()->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject()->Name() == name) return b;
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }
    // A finger on the button, through the real input path.
    void Tap(const char* name) {
        engine::Button* b = ButtonOf(name);
        ASSERT_NE(b, nullptr);
        engine::Input::QueueTap(manager->GetScreenPos(b->transform()));
        Frames(2);
    }
    bool Shown(const char* name) {
        engine::Button* b = ButtonOf(name);
        return b && b->gameObject()->ActiveInHierarchy();
    }
    // Looks only at the tile's direct children. An unknown part is reported as a failure, because
    // a plain false would quietly satisfy every check that the part is hidden.
    bool Active(const char* tile, const char* part) {
        engine::Button* b = ButtonOf(tile);
        if (!b) return false;
        for (engine::Transform* child : b->transform()->Children())
            if (child->gameObject()->Name() == part) return child->gameObject()->ActiveInHierarchy();
        ADD_FAILURE() << "no part " << part << " on " << tile;
        return false;
    }
    static float Scale(engine::Button* b) { return b->transform()->LocalScale().x; }

    ChangeCounter changes;
    Callback<> listener;
};

TEST_F(GenderMenuTest, TheFirstRunsMenuCannotBeLeftUntilAChoiceIsConfirmed) {
    // Counts the close callback. It must stay at 0 through the refused attempts and reach 1 with
    // the confirmed choice.
    int closed = 0;
    UI::GenderMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->SetCloseCallBack([&closed] { ++closed; });
    EXPECT_FALSE(Shown("ConfirmBtn"));
    EXPECT_FALSE(Shown("CloseBtn"));
    EXPECT_TRUE(Active("BoyBtn", "TapTag") && Active("GirlBtn", "TapTag"));
    EXPECT_TRUE(menu->HeartbeatAnim->IsPlaying(UI::GenderMenu::heartbeatAnimName));

    // Neither the back key, nor a close or confirm called with nothing chosen, lets the player out.
    manager->Back();
    // These go straight to the menu's methods, past the hidden buttons, so the refusal has to come
    // from the methods themselves.
    menu->Close();
    menu->Confirm();
    AnimFrames();
    ASSERT_EQ(Menu(), menu);
    EXPECT_FALSE(GenderController::HasSelectGender());
    EXPECT_EQ(closed, 0);

    Frames(10);  // mid-beat, so a reset that only stops would leave the tiles swollen
    Tap("GirlBtn");
    EXPECT_EQ(GenderController::SelectedGender(), GenderType::Female) << "stored at the tap";
    EXPECT_EQ(changes.heard, 1);
    EXPECT_FALSE(GenderController::HasSelectGender()) << "a tap is not a confirmation";
    EXPECT_TRUE(Shown("ConfirmBtn"));
    EXPECT_FALSE(Shown("CloseBtn"));
    EXPECT_FALSE(Active("BoyBtn", "TapTag") || Active("GirlBtn", "TapTag"));
    EXPECT_FALSE(menu->HeartbeatAnim->IsPlaying());
    EXPECT_FLOAT_EQ(Scale(ButtonOf("BoyBtn")), 1.f);
    EXPECT_FLOAT_EQ(Scale(ButtonOf("GirlBtn")), 1.f);
    EXPECT_TRUE(Active("GirlBtn", "Check"));
    EXPECT_FALSE(Active("BoyBtn", "Check"));

    // Still no way out before the confirm.
    manager->Back();
    AnimFrames();
    ASSERT_EQ(Menu(), menu);

    // Changing the choice before confirming is allowed. This is the second broadcast, after the
    // one for the girl.
    Tap("BoyBtn");
    EXPECT_EQ(GenderController::SelectedGender(), GenderType::Male);
    EXPECT_TRUE(Active("BoyBtn", "Check"));
    EXPECT_FALSE(Active("GirlBtn", "Check"));
    Tap("ConfirmBtn");
    AnimFrames();
    EXPECT_TRUE(GenderController::HasSelectGender());
    EXPECT_EQ(GenderController::SelectedGender(), GenderType::Male);
    EXPECT_EQ(changes.heard, 2) << "confirming the shown choice rebuilds nothing more";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Menu(), nullptr);
}

TEST_F(GenderMenuTest, AVisitFromTheSettingsPutsTheGenderBackUnlessConfirmed) {
    struct Case {
        const char* name;
        bool confirm;
        bool byBackKey;
        GenderType after;
        int broadcasts;  // the tap's, and the restore's when there is one
    };
    // All three start as a boy and tap the girl, which is one broadcast. Closing by either way
    // puts the boy back with a second one; confirming keeps the girl and sends no more.
    for (const Case& c : {Case{"closed by its button", false, false, GenderType::Male, 2},
                          Case{"closed by the back key", false, true, GenderType::Male, 2},
                          Case{"confirmed", true, false, GenderType::Female, 1}}) {
        SCOPED_TRACE(c.name);
        ReturningPlayer(GenderType::Male);
        // Clears what storing the starting gender, or the case before, may have broadcast, so the
        // counts below start from the opening of the menu.
        changes.heard = 0;
        int closed = 0;
        UI::GenderMenu* menu = Open();
        ASSERT_NE(menu, nullptr);
        menu->SetCloseCallBack([&closed] { ++closed; });
        EXPECT_TRUE(Shown("ConfirmBtn") && Shown("CloseBtn"));
        EXPECT_FALSE(Active("BoyBtn", "TapTag"));
        EXPECT_TRUE(Active("BoyBtn", "Check")) << "the stored choice shows as chosen";
        EXPECT_FALSE(menu->HeartbeatAnim->IsPlaying());

        Tap("GirlBtn");
        EXPECT_EQ(GenderController::SelectedGender(), GenderType::Female);
        EXPECT_EQ(changes.heard, 1);
        if (c.confirm)
            Tap("ConfirmBtn");
        else if (c.byBackKey)
            manager->Back();
        else
            Tap("CloseBtn");
        AnimFrames();
        EXPECT_EQ(Menu(), nullptr);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(GenderController::SelectedGender(), c.after);
        EXPECT_EQ(changes.heard, c.broadcasts);
        EXPECT_TRUE(GenderController::HasSelectGender());
    }
}

TEST_F(GenderMenuTest, TheOpeningParameterDecidesTheBackdrop) {
    struct Case {
        const char* name;
        std::any parm;
        float alpha;
        bool warns;
    };
    // Only a true parameter makes the backdrop clear. False, nothing at all and a value of the
    // wrong type all give the normal one, and only the wrong type is worth a warning.
    for (const Case& c :
         {Case{"own backdrop", std::any(false), UI::GenderMenu::MaskAlpha, false},
          Case{"under the tutorial's", std::any(true), 0.f, false},
          Case{"no parameter", std::any(), UI::GenderMenu::MaskAlpha, false},
          Case{"not a bool", std::any(std::string("yes")), UI::GenderMenu::MaskAlpha, true}}) {
        SCOPED_TRACE(c.name);
        ReturningPlayer(GenderType::Female);
        // Set up before the menu opens, since the parameter is read on opening, and renewed for
        // each case so that one case's warning is not found in another's log.
        engine::LogCapture log;
        UI::GenderMenu* menu = Open(c.parm);
        ASSERT_NE(menu, nullptr);
        EXPECT_NEAR(menu->MaskBg->color.a, c.alpha, 1e-3f);
        EXPECT_TRUE(menu->MaskBg->raycastTarget) << "taps never reach the table under the menu";
        EXPECT_EQ(log.Contains("not a bool"), c.warns);
        menu->Close();
        AnimFrames();
        ASSERT_EQ(Menu(), nullptr);
    }
}

TEST_F(GenderMenuTest, ClosingAlsoClosesTheSettingsItWasOpenedFrom) {
    ReturningPlayer(GenderType::Male);
    manager->ShowUIWithEnter(UIInfo::Setting(), {}, std::any(false));
    AnimFrames();
    // Makes sure the settings really were open, or finding them closed at the end would prove
    // nothing.
    ASSERT_TRUE(UIInfo::Setting().ViewInstance);
    Open()->Close();
    AnimFrames();
    EXPECT_FALSE(UIInfo::Setting().ViewInstance);
    EXPECT_EQ(Menu(), nullptr);
}

TEST_F(GenderMenuTest, TheTwoCharactersAreABoyAndAGirlAndGoBackToThePoolOnClose) {
    ReturningPlayer(GenderType::Female);
    RoleFactory* factory = RoleFactory::Instance();
    // A role counts as a girl when its type is among the indices in the factory's female stage
    // map. Anything else counts as a boy, so the map alone decides.
    auto isGirl = [factory](Role* r) {
        for (const auto& [stage, index] : factory->femaleStageToIndex)
            if (index == r->Type) return true;
        return false;
    };
    UI::GenderMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    Role* boy = menu->MaleRole();
    Role* girl = menu->FemaleRole();
    ASSERT_TRUE(boy && girl);
    EXPECT_FALSE(isGirl(boy));
    EXPECT_TRUE(isGirl(girl));
    EXPECT_EQ(boy->mTransform()->Parent(), menu->MaleRoleLocation);
    EXPECT_EQ(girl->mTransform()->Parent(), menu->FemaleRoleLocation);

    // Picking rebuilds the characters elsewhere, never the menu's own pair.
    Tap("BoyBtn");
    EXPECT_EQ(menu->MaleRole(), boy);
    EXPECT_EQ(menu->FemaleRole(), girl);

    menu->Close();
    // Only part of the exit animation has run by now. The characters are on show in the menu and
    // must not vanish ahead of it.
    Frames(2);
    EXPECT_FALSE(boy->IsDestroyInPool) << "they stay through the exit animation";
    AnimFrames();
    EXPECT_TRUE(boy->IsDestroyInPool);
    EXPECT_TRUE(girl->IsDestroyInPool);

    // A second opening takes the same two from the pool rather than building more.
    menu = Open();
    ASSERT_NE(menu, nullptr);
    // Compares pointers, not kinds: the pool hands back the very same objects, each in its old
    // place. The pointers from the first opening still hold because closing returned the roles to
    // the pool instead of destroying them.
    EXPECT_EQ(menu->MaleRole(), boy);
    EXPECT_EQ(menu->FemaleRole(), girl);
}

}  // namespace
