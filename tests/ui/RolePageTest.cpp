// The character page: its page arithmetic at the ends and between pages, and the page itself on its
// real template, reached by the Characters tab, swiped and turned with the pointer going through the
// real input path while the clock steps frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/HomeViews.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "meta/GenderController.h"
#include "meta/Role.h"
#include "platform/AudioManager.h"
#include "progress/LevelController.h"
#include "tests/support/ViewFixture.h"
#include "ui/HomePanel.h"
#include "ui/RoleMenu.h"
#include "ui/RoleScrollPage.h"
#include "ui/UIInfo.h"

namespace {

using UI::RoleScrollPage;

// ---- Page arithmetic, on a bare row measured as a 720-wide window of 300-wide cells.

class RolePageArithmeticTest : public testsupport::EngineTest {
protected:
    // Fills in by hand the measures that a real row takes from its layout, so the arithmetic can
    // be tried with round numbers. A row has one empty cell at each end besides its stages, and
    // PageCount is one more than the last page.
    RoleScrollPage* Row(float leftPadding, float interval, int stages) {
        auto* go = engine::GameObject::Create("Row");
        auto* row = go->AddComponent<RoleScrollPage>();
        row->viewWidth = 720;
        row->halfViewWidth = 360;
        row->itemWidth = 300;
        row->halfItemWidth = 150;
        row->itemInterval = interval;
        row->halfItemInterval = interval / 2;
        row->leftPadding = leftPadding;
        const int cells = stages + 2;
        // There is one gap fewer than there are cells. Twelve stages make 14 cells: 4200 without
        // padding, 4400 with 100 on each side, and 4460 with gaps of 20.
        row->contentWidth = 2 * leftPadding + cells * 300 + (cells - 1) * interval;
        row->PageCount = stages + 1;
        return row;
    }
    engine::Button* MakeButton(const char* name) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
        return go->AddComponent<engine::Button>();
    }
};

TEST_F(RolePageArithmeticTest, PageXCentresEachSlotAndNearByPageFindsItBackAtTheEndsAndBetween) {
    struct Case {
        const char* name;
        float leftPadding, interval;
        float x;
        int page;
    };
    RoleScrollPage* plain = Row(0, 0, 12);
    // Page p's slot is the (p + 1)th cell: its centre at 150 + 300 p, the window's at 360.
    EXPECT_FLOAT_EQ(plain->GetPageX(1), -90);
    // 360 - (150 + 300 * 12) = -3390. The position is negative because the row moves left to bring
    // later pages under the window's centre.
    EXPECT_FLOAT_EQ(plain->GetPageX(12), -3390);
    EXPECT_FLOAT_EQ(Row(100, 20, 12)->GetPageX(2), 360 - (100 + 150 + 320 * 2));

    // Page 5 rests at 360 - (150 + 300 * 5) = -1290, and moving left by half a cell passes the
    // border to page 6; the exact half already belongs to page 6. With gaps of 20 the step is 320,
    // so the border is 160 away and 161 is just past it. Positions beyond either end are held to
    // page 1 or 12.
    const Case cases[] = {
        {"page 1 rests on page 1", 0, 0, -90, 1},
        {"page 12 rests on page 12", 0, 0, -3390, 12},
        {"a hair short of half a cell past page 5", 0, 0, -1290 - 149.9f, 5},
        {"exactly half a cell past page 5 goes on", 0, 0, -1290 - 150, 6},
        {"half a cell back from page 5", 0, 0, -1290 + 150.1f, 4},
        {"pulled past the left end", 0, 0, 400, 1},
        {"the row's own left edge", 0, 0, 0, 1},
        {"pulled past the right end", 0, 0, -9000, 12},
        // With padding on both sides the row's far end reads one page past the last stage.
        {"padded row at its far end", 100, 0, -(4400 - 720), 12},
        {"padded row pulled past its far end", 100, 0, -9000, 12},
        {"spaced cells, between pages 2 and 3", 0, 20, 360 - (150 + 320 * 2) - 161, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Row(c.leftPadding, c.interval, 12)->NearByPage(c.x), c.page);
    }
}

TEST_F(RolePageArithmeticTest, RowsOfNoneOrOneStageStayInRangeAndTurnNowhere) {
    // PageCount is 1 here, so there is no valid page at all, and the answer still has to be 1. The
    // row is also driven without any turn buttons having been given to it.
    RoleScrollPage* none = Row(0, 0, 0);
    EXPECT_EQ(none->NearByPage(-500), 1);
    none->ChangePage(3, true);
    none->TurnPage(1);
    EXPECT_EQ(none->curPage, 1);
    EXPECT_FALSE(none->needScrollPage);

    // With one stage, page 1 is both the first and the last, so any requested page is brought back
    // to it.
    RoleScrollPage* one = Row(0, 0, 1);
    one->LeftButton = MakeButton("Left");
    one->RightButton = MakeButton("Right");
    EXPECT_EQ(one->NearByPage(-5000), 1);
    EXPECT_EQ(one->NearByPage(500), 1);
    one->ChangePage(7, false);
    EXPECT_EQ(one->curPage, 1);
    EXPECT_FLOAT_EQ(one->ContentX(), 0) << "no content to move";
    EXPECT_FALSE(one->LeftButton->gameObject()->ActiveSelf());
    EXPECT_FALSE(one->RightButton->gameObject()->ActiveSelf());
    // Both directions are tried because the single page is an end on either side.
    for (int direction : {-1, 1}) {
        one->TurnPage(direction);
        EXPECT_EQ(one->curPage, 1);
        EXPECT_FALSE(one->needScrollPage);
    }
}

// ---- The page on its template.

class RolePageTest : public testsupport::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        UiEffects::Build(manager);
        Content::RegisterAll();
        HomeViews::Register();
        // The audio manager is shared by the whole program, and its list of requests is how the
        // tests hear a sound.
        audio = AudioManager::Instance();
        // The selected gender is global and decides which characters are built and at which scale,
        // so it is set before any page opens.
        GenderController::SetSelectedGender(GenderType::Male);
    }
    void TearDown() override {
        // The gender test leaves Female selected; without this the next test would start with it.
        GenderController::SetSelectedGender(GenderType::Male);
        ViewTest::TearDown();
    }

    // The home screen, then its Characters tab, as a player reaches the page.
    RoleScrollPage* OpenRolePage(int level) {
        LevelController::LevelNum(level);
        manager->ShowUIWithEnter(UIInfo::HomePanel());
        AnimFrames();
        auto* home = dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer. The failure is recorded with EXPECT and the caller gets null.
        EXPECT_NE(home, nullptr);
        if (!home) return nullptr;
        // Cleared just before the tab is pressed, so SpotLightSounds covers what happens from the
        // page's opening onwards.
        audio->ClearRequests();
        home->roleToggle->Press();
        // Half a second lets the home screen finish changing pages before the row is measured or
        // touched.
        Frames(30);
        auto* menu = dynamic_cast<UI::RoleMenu*>(UIInfo::RoleMenu().ViewInstance.Get());
        EXPECT_NE(menu, nullptr);
        EXPECT_EQ(home->curShowView.Get(), menu);
        return menu ? menu->RolePage.Get() : nullptr;
    }
    // Counts the plays since the requests were last cleared, so the numbers in a test add up from
    // step to step.
    int SpotLightSounds() const {
        int n = 0;
        for (const auto& r : audio->Requests())
            n += r.kind == AudioManager::Request::Kind::Play && r.type == SoundType::SpotLight;
        return n;
    }
    static engine::Color Cover(const UI::RoleMenuItem* item) {
        static const int id = engine::Shader::PropertyToID("_CoverColor");
        const Role* role = item->role.Get();
        // A character without a renderer gives a colour with negative channels, which matches none
        // of the row's covers, so the comparison fails with a readable value.
        if (!role || role->RoleRenders.empty() || !role->RoleRenders.front().Target) return {-1, -1, -1, -1};
        return role->RoleRenders.front().Target->material()->GetColor(id);
    }
    static std::string RoleName(const UI::RoleMenuItem* item) {
        return item->role ? item->role->gameObject()->Name() : "";
    }
    // Frames until the page has settled; asserts the spring never passes its target.
    void SettlePage(RoleScrollPage* row) {
        // The target is read once at the start, so the turn or release must have been made before
        // this is called.
        const float target = row->pageActualPos;
        const float start = row->ContentX();
        // The limit of 120 frames, two seconds, makes a row that never settles fail at the check
        // after the loop and not hang the test.
        for (int i = 0; i < 120 && row->needScrollPage; ++i) {
            Frames(1);
            // The side from which the row comes decides which bound holds: moving from -90 to -390
            // it may not drop below -390. The small margin allows for float rounding.
            if (start > target) {
                EXPECT_GE(row->ContentX(), target - 1e-3f) << "overshoot";
            } else {
                EXPECT_LE(row->ContentX(), target + 1e-3f) << "overshoot";
            }
        }
        EXPECT_FALSE(row->needScrollPage);
    }

    AudioManager* audio = nullptr;
    const glm::vec2 rowCentre{360, 510};  // on the row, under the centre slot
};

TEST_F(RolePageTest, CoversAndCaptionsFollowTheReachedStage) {
    struct Case {
        int level;
        int current;  // the stage in force, and the page the row opens on less one
        const char* title;
    };
    // Pages count from 1 and stages from 0, so stage 11 opens on page 12. The cases take the first
    // stage, an early one and the last.
    const Case cases[] = {{1, 0, "Primary 1"}, {16, 1, "Primary 2"}, {300, 11, "College 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        RoleScrollPage* row = OpenRolePage(c.level);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->RoleMounts.size(), 12u);
        EXPECT_EQ(row->PageCount, 13);
        EXPECT_EQ(row->curPage, c.current + 1);
        EXPECT_FLOAT_EQ(row->ContentX(), row->GetPageX(c.current + 1));
        EXPECT_EQ(row->RoleStageTitle->text, c.title);
        EXPECT_EQ(row->SelectRoleIndex, c.current);
        EXPECT_TRUE(row->SpotLightPS->ActiveSelf());
        EXPECT_EQ(SpotLightSounds(), 0) << "opening is silent";
        // A stage opens once the level in its caption is complete. With 16 reached, 10 is done and
        // 20 is not, so stage 1 is in force; with 300, even 290 is done and the last stage holds.
        const int unlock[] = {0, 10, 20, 40, 60, 80, 110, 140, 170, 210, 250, 290};
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE("stage " + std::to_string(i));
            const UI::RoleMenuItem* item = row->RoleMounts[static_cast<std::size_t>(i)];
            EXPECT_EQ(item->gameObject()->Name(), "Item-" + std::to_string(i));
            ASSERT_NE(item->role.Get(), nullptr);
            // Stages ahead are locked, the one in force is highlighted and earlier ones look
            // normal. At level 1 no stage is normal, at 300 none is locked.
            const engine::Color want = i > c.current    ? row->LockCoverColor
                                       : i == c.current ? row->SelectCoverColor
                                                        : row->NormalCoverColor;
            EXPECT_EQ(Cover(item), want);
            EXPECT_EQ(item->UnlockInfoGo->ActiveSelf(), i > c.current);
            EXPECT_EQ(item->UnlockText()->text, "Complete Lv. " + std::to_string(unlock[i]));
            // SetUp selected the male characters, so the plain Scale applies; the gender test
            // below checks FemaleScale.
            EXPECT_EQ(item->Location->LocalScale().x, row->RoleMountInfos[static_cast<std::size_t>(i)].Scale);
        }
        // The two end cells exist so that the first and last stages can reach the window's centre.
        // They hold no character and must not show a caption.
        EXPECT_FALSE(row->FirstPlaceHolderItem->UnlockInfoGo->ActiveSelf());
        EXPECT_FALSE(row->LastPlaceHolderItem->UnlockInfoGo->ActiveSelf());
        EXPECT_FALSE(row->LastPlaceHolderItem->Location->gameObject()->ActiveInHierarchy()) << "the ends stay empty";
        // Closing the home screen makes the next case open it afresh at its own level.
        manager->CloseUI(UIInfo::HomePanel(), {}, false);
        Frames(1);
    }
}

TEST_F(RolePageTest, ADragEndingBetweenPagesSnapsToThePageUnderThePointerAndKeepsTheHomePage) {
    RoleScrollPage* row = OpenRolePage(300);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->curPage, 12);
    // 1.6 cells to the right: the slot under the window's centre is 2 pages back.
    const glm::vec2 delta{480, 0};
    engine::Input::QueuePointerPress(rowCentre);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
        // Six steps of 80 reach the full 480 while frames run in between, as a finger would move;
        // the last step ends exactly on delta.
        engine::Input::QueuePointerMove(rowCentre + delta * (i / 6.f));
        Frames(1);
    }
    EXPECT_NEAR(row->ContentX(), row->GetPageX(12) + 480, 1) << "the row follows the finger";
    auto* home = dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->banScroll) << "the finger on the row is the row's, not the home screen's";
    // The home screen listens to the same pointer for its own sideways swipes, so it must not have
    // begun a drag.
    EXPECT_FALSE(home->isStartDrag);
    engine::Input::QueuePointerRelease(rowCentre + delta);
    Frames(1);
    EXPECT_EQ(row->curPage, 10);
    // The release picks the page and its target at once, while the row has yet to glide there. 480
    // over cells of 300 is 1.6, and the nearest slot is two pages back.
    EXPECT_FLOAT_EQ(row->pageActualPos, row->GetPageX(10));
    EXPECT_EQ(row->RoleStageTitle->text, "College 1");
    SettlePage(row);
    EXPECT_FLOAT_EQ(row->ContentX(), row->GetPageX(10));
    // The highlight counts stages from 0, so page 10 is index 9.
    EXPECT_EQ(row->SelectRoleIndex, 9);
    EXPECT_EQ(Cover(row->RoleMounts[9]), row->SelectCoverColor);
    EXPECT_EQ(Cover(row->RoleMounts[11]), row->NormalCoverColor) << "the old highlight is let go";
    EXPECT_EQ(SpotLightSounds(), 1);
    Frames(2);
    EXPECT_NEAR(row->RoleMounts[9]->Lift(), 23, 0.5f) << "the centre slot is raised";
    EXPECT_NEAR(row->RoleMounts[10]->Lift(), 0, 0.5f);
    // The same sideways movement made elsewhere on the home screen could have turned its page.
    EXPECT_EQ(home->curShowView.Get(), UIInfo::RoleMenu().ViewInstance.Get()) << "the home page stays";
    EXPECT_FALSE(home->banScroll) << "lifting the finger frees the home screen's swipes";
}

TEST_F(RolePageTest, TurnButtonsMoveOnePageAndHideAtTheEnds) {
    RoleScrollPage* row = OpenRolePage(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->LeftButton->gameObject()->ActiveSelf());
    EXPECT_TRUE(row->RightButton->gameObject()->ActiveSelf());
    // The left button is hidden here, so the turn is asked for directly to show that the row
    // itself refuses it.
    row->TurnPage(-1);
    EXPECT_FALSE(row->needScrollPage) << "nothing left of page 1";
    row->RightButton->Press();
    // The page number changes at the press; the row arrives later, in SettlePage.
    EXPECT_EQ(row->curPage, 2);
    SettlePage(row);
    EXPECT_FLOAT_EQ(row->ContentX(), row->GetPageX(2));
    EXPECT_TRUE(row->LeftButton->gameObject()->ActiveSelf());
    // A stage still ahead: never highlighted, no light, no sound.
    EXPECT_EQ(Cover(row->RoleMounts[1]), row->LockCoverColor);
    EXPECT_FALSE(row->SpotLightPS->ActiveSelf());
    EXPECT_EQ(SpotLightSounds(), 0);
    row->LeftButton->Press();
    SettlePage(row);
    EXPECT_EQ(row->curPage, 1);
    EXPECT_TRUE(row->SpotLightPS->ActiveSelf());
    EXPECT_EQ(SpotLightSounds(), 1) << "back on a reached stage";
    // Eleven turns lead from page 1 to page 12. Each is allowed to settle, so every press starts
    // from a resting row.
    for (int i = 0; i < 11; ++i) {
        row->RightButton->Press();
        SettlePage(row);
    }
    EXPECT_EQ(row->curPage, 12);
    EXPECT_FALSE(row->RightButton->gameObject()->ActiveSelf());
    row->TurnPage(1);
    EXPECT_FALSE(row->needScrollPage) << "nothing right of page 12";
    EXPECT_EQ(row->curPage, 12);
}

TEST_F(RolePageTest, AGenderChangeRebuildsEveryCharacterAndKeepsTheHighlight) {
    RoleScrollPage* row = OpenRolePage(16);
    ASSERT_NE(row, nullptr);
    // rfind with position 0 looks for the text at the very start only, so this is a test of the
    // name's beginning.
    for (const UI::RoleMenuItem* item : row->RoleMounts) EXPECT_EQ(RoleName(item).rfind("Boy_", 0), 0u);
    GenderController::SetSelectedGender(GenderType::Female);
    // The gender is set first because the rebuild reads it when the message arrives. No frame runs
    // before the checks, so the characters must be replaced within the broadcast.
    Messenger::Broadcast(MsgType::GenderChange);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("stage " + std::to_string(i));
        const UI::RoleMenuItem* item = row->RoleMounts[static_cast<std::size_t>(i)];
        EXPECT_EQ(RoleName(item), "Girl_" + std::string(RoleStageName(static_cast<RoleStage>(i))));
        // The slot stays and its character is new, so it must have been hung on the slot's mount
        // again.
        EXPECT_EQ(item->role->mTransform()->Parent(), item->Location);
        EXPECT_EQ(item->Location->LocalScale().x,
                  row->RoleMountInfos[static_cast<std::size_t>(i)].FemaleScale);
        // Covers belong to the characters' materials, so the new ones have to be coloured again:
        // stage 0 normal, 1 highlighted, 2 to 11 locked.
        EXPECT_EQ(Cover(item), i == 1 ? row->SelectCoverColor : i < 1 ? row->NormalCoverColor
                                                                       : row->LockCoverColor);
    }
    EXPECT_EQ(row->SelectRoleIndex, 1);
    // The stored item must agree with the index, so that the next turn lets go of the right
    // highlight.
    EXPECT_EQ(row->SelectRoleItem.Get(), row->RoleMounts[1]);
}

}  // namespace
