// The view manager: catalogue, canvases per depth, showing and reuse, the enter and exit sequences,
// closing, the back key and input gating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Curve.h"
#include "engine/anim/Timeline.h"
#include "engine/ui/Canvas.h"
#include "tests/support/ViewFixture.h"
#include "ui/UIInfo.h"
#include "ui/ViewAnimLife.h"

using testsupport::Probe;
using testsupport::ProbeView;
using testsupport::RegisterView;
using testsupport::ViewTemplate;

namespace {

// Checks the catalogue of views and then the manager that shows and closes them, mostly with probe
// views that journal what happens to them. An entry names a template and a depth; showing it
// builds an instance or takes one from the cache, places it on the canvas of that depth and makes
// it the top view. Closing runs the exit animation if there is one, puts the instance back in the
// cache and only then tells the caller. Time moves only through the frame helpers, so whatever
// holds right after a call happened inside that call.
TEST(ViewCatalogue, EntriesInOrderWithTheirDepthsAndOffsets) {
    struct Row {
        const char* name;
        const char* path;
        int depth;
        float z;
    };
    const std::vector<Row> rows = {
        {"HomePanel", "View/HomePanel", 110, 0},
        {"RoleMenu", "View/RoleMenu", 101, 0},
        {"ShopMenu", "View/ShopMenu", 102, 0},
        {"MainMenu", "View/MainMenu", 103, 0},
        {"GameMenu", "View/GameMenu", 120, 0},
        {"GameOption", "Pop/GameOption", 201, 0},
        {"GameProps", "Pop/GameProps", 202, 0},
        {"GameDecor", "Pop/GameDecor", 300, 0},
        {"PropUnlockView", "Pop/PropUnlockView", 203, 0},
        {"Settlement", "View/Settlement", 130, 0},
        {"ChestView", "Pop/ChestView", 131, 0},
        {"ThemeUnlockView", "Pop/ThemeUnlockView", 132, 0},
        {"RoleUnlockView", "Pop/RoleUnlockView", 133, 0},
        {"LevelMenu", "View/LevelMenu", 140, -400},
        {"Setting", "Pop/Setting", 203, -400},
        {"Quit", "Pop/Quit", 204, -400},
        {"Rate", "Pop/Rate", 206, -400},
        {"GuidePop", "Pop/GuidePop", 207, -400},
        {"Gender", "Pop/Gender", 230, -400},
    };
    const auto& all = UIInfo::All();
    ASSERT_EQ(all.size(), rows.size());
    // Rows are matched by index, so a new entry must be added at the same place in this table. The
    // lookup by name has to return the very same object, since the open instance is kept in the
    // entry.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(all[i]->Name, rows[i].name);
        EXPECT_EQ(all[i]->Path, rows[i].path);
        EXPECT_EQ(all[i]->Depth, rows[i].depth);
        EXPECT_EQ(all[i]->ZOffset, rows[i].z);
        EXPECT_TRUE(all[i]->NeedCache);
        EXPECT_EQ(UIInfo::FindByName(rows[i].name), all[i]);
    }
    // The accessor and the name differ here: the name comes from the path, not from the function.
    EXPECT_EQ(&UIInfo::PropUnlock(), UIInfo::FindByName("PropUnlockView"));
    EXPECT_EQ(UIInfo::FindByName("NoSuchView"), nullptr);
}

TEST(ViewCatalogue, NameIsThePartAfterTheLastSlash) {
    struct Case {
        const char* path;
        const char* name;
    };
    // A slash in first position does not count as a separator, so that path is kept whole.
    for (const Case& c : std::vector<Case>{{"Pop/PropUnlockView", "PropUnlockView"},
                                           {"NoSlash", "NoSlash"},
                                           {"/Leading", "/Leading"},
                                           {"A/B/Deep", "Deep"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UIData(c.path, 1, true, 0).Name, c.name);
    }
    // A trailing slash would give every such entry the same empty cache key.
    engine::LogCapture log;
    EXPECT_EQ(UIData("Pop/", 1, true, 0).Name, "Pop/");
    EXPECT_EQ(log.Count("ends with '/'"), 1);
}

// Fixture with three entries of its own: two animated ones at different depths, and one without
// animations whose calls finish at once. The manager writes the open instance into these entries,
// so they must live as long as the test.
class ViewManagerTest : public testsupport::ViewTest {
protected:
    UIData popA{"Test/PopA", 204, true, -400};
    UIData pageB{"Test/PageB", 110, true, 0};
    UIData plainC{"Test/PlainC", 150, true, 0};
    // Raised by the templates on each build, which is how the tests tell a cached instance from a
    // new one.
    int buildsA = 0, buildsB = 0;

    void SetUp() override {
        ViewTest::SetUp();
        RegisterView("Test/PopA", {.animated = true, .builds = &buildsA});
        RegisterView("Test/PageB", {.animated = true, .builds = &buildsB});
        RegisterView("Test/PlainC", {.animated = false});
    }
    // Returns the probe right after the show call, before any frame has run, so the enter
    // animation has not yet moved on. By default the callback waits for the end of that animation.
    ProbeView* Show(UIData& d, UIManager::OnOpenUIDelegate cb = {}, bool callAfterAnim = true) {
        manager->ShowUIWithEnter(d, std::move(cb), {}, callAfterAnim);
        return Probe(d.ViewInstance.Get());
    }
};

TEST_F(ViewManagerTest, DepthCanvasIsNamedLayeredOverridingAndStretched) {
    engine::Canvas* canvas = manager->GetRootCanvas(110);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject()->Name(), "canvas_110");
    EXPECT_EQ(canvas->gameObject()->Layer(), engine::kUiLayer);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 110);
    EXPECT_EQ(canvas->gameObject()->Parent(), manager->gameObject());
    auto* rt = static_cast<engine::RectTransform*>(canvas->transform());
    EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(rt->anchorMax, glm::vec2(1, 1));
    EXPECT_EQ(rt->Rect().size, glm::vec2(manager->UIWidth(), manager->UIHeight()));
    // A second request for the same depth must return the existing canvas, or views of one depth
    // would be spread over several.
    EXPECT_EQ(manager->GetRootCanvas(110), canvas);
}

TEST_F(ViewManagerTest, FirstShowInstantiatesOnItsDepthCanvasAndOpens) {
    std::vector<std::string> calls;
    ProbeView* view =
        Show(popA, [&](UI::BaseView* v, const std::any&) { calls.push_back(v->gameObject()->Name()); });
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(buildsA, 1);
    EXPECT_EQ(view->gameObject()->Parent()->Name(), "canvas_204");
    EXPECT_TRUE(view->gameObject()->ActiveSelf());
    EXPECT_EQ(view->CurUIData, &popA);
    EXPECT_EQ(manager->GetTopView(), view);
    EXPECT_EQ(manager->GetOpenedView(popA), view);
    EXPECT_EQ(view->mTransform()->LocalPosition().z, -400.f);
    EXPECT_EQ(view->mRectTransform()->Rect().size, glm::vec2(manager->UIWidth(), manager->UIHeight()));
    AnimFrames();
    // One entry exactly: the callback came, and it came once.
    EXPECT_EQ(calls, std::vector<std::string>{"Probe"});
}

TEST_F(ViewManagerTest, SecondShowReusesTheCachedInstanceWithAFreshTransform) {
    ProbeView* first = Show(popA);
    AnimFrames();
    // Leave it displaced, as a slide or a tween would.
    first->mRectTransform()->anchoredPosition = {50, 60};
    first->mTransform()->SetLocalScale({0.3f, 0.3f, 1});
    // Detached from its canvas as well, so the second show has to restore the parent and not just
    // the position and scale.
    first->mTransform()->SetParent(nullptr);
    manager->CloseUI(popA, {}, false);
    EXPECT_FALSE(first->gameObject()->ActiveSelf());
    EXPECT_TRUE(manager->IsCached("PopA"));
    // An instance is either open or cached: closing empties the entry and fills the cache, and
    // showing again does the reverse.
    EXPECT_FALSE(popA.ViewInstance);

    ProbeView* second = Show(popA);
    EXPECT_EQ(second, first);
    EXPECT_EQ(buildsA, 1);
    EXPECT_FALSE(manager->IsCached("PopA"));
    EXPECT_EQ(second->gameObject()->Parent()->Name(), "canvas_204");
    EXPECT_EQ(second->mTransform()->LocalScale(), glm::vec3(1));
    EXPECT_EQ(second->mRectTransform()->anchoredPosition, glm::vec2(0));
    EXPECT_EQ(second->mTransform()->LocalPosition().z, -400.f);
    EXPECT_EQ(second->enters, 2);
    EXPECT_EQ(manager->ViewList().size(), 1u);
}

TEST_F(ViewManagerTest, PropUnlockAndSettingShareTheCanvasOfDepth203) {
    RegisterView("Pop/PropUnlockView", {.animated = false});
    RegisterView("Pop/Setting", {.animated = false});
    manager->ShowUIWithEnter(UIInfo::PropUnlock());
    manager->ShowUIWithEnter(UIInfo::Setting());
    UI::BaseView* prop = UIInfo::PropUnlock().ViewInstance.Get();
    UI::BaseView* setting = UIInfo::Setting().ViewInstance.Get();
    ASSERT_TRUE(prop && setting);
    EXPECT_EQ(prop->gameObject()->Parent(), setting->gameObject()->Parent());
    EXPECT_EQ(prop->gameObject()->Parent()->Name(), "canvas_203");
    int canvases = 0;
    for (engine::Transform* child : manager->transform()->Children())
        canvases += child->gameObject()->Name() == "canvas_203";
    EXPECT_EQ(canvases, 1);
    // The one shown later draws over the other.
    EXPECT_GT(setting->transform()->SiblingIndex(), prop->transform()->SiblingIndex());
    EXPECT_EQ(setting->transform()->LocalPosition().z, -400.f);
    EXPECT_EQ(prop->transform()->LocalPosition().z, 0.f);
    // Catalogue entries are global, unlike the fixture's own, so both are closed again here.
    manager->CloseUI(UIInfo::PropUnlock(), {}, false);
    manager->CloseUI(UIInfo::Setting(), {}, false);
}

TEST_F(ViewManagerTest, EnterCallbackRunsBeforeOrAfterTheAnimationAsAsked) {
    struct Case {
        const char* label;
        UIData* entry;
        bool callAfterAnim;
        bool calledAtOnce;
    };
    // The last column is what separates the rows: only an animated view asked to call afterwards
    // makes the caller wait. Without an animation the enter ends inside the show call, so both
    // orders are complete on return.
    const std::vector<Case> cases = {
        {"animated, callback first", &popA, false, true},
        {"animated, callback after", &popA, true, false},
        {"no animation, callback first", &plainC, false, true},
        {"no animation, callback after", &plainC, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProbeView* view = nullptr;
        std::vector<std::string>* journal = nullptr;
        bool called = false;
        manager->ShowUIWithEnter(
            *c.entry,
            [&](UI::BaseView* v, const std::any& parm) {
                called = true;
                EXPECT_EQ(std::any_cast<int>(parm), 7);
                // The view is taken from the argument because the outer variable is still null
                // when the callback runs inside the show call.
                Probe(v)->journal.push_back("callback");
            },
            7, c.callAfterAnim);
        view = Probe(c.entry->ViewInstance.Get());
        ASSERT_NE(view, nullptr);
        journal = &view->journal;
        EXPECT_EQ(called, c.calledAtOnce);
        Frames(2);
        if (c.entry == &popA) {
            EXPECT_EQ(called, c.calledAtOnce) << "the animation is still running";
        }
        AnimFrames();
        EXPECT_TRUE(called);
        // After: the callback runs inside the animation's end; first: before the animation starts.
        const std::vector<std::string> expected =
            c.callAfterAnim ? std::vector<std::string>{"enter", "openEnd", "callback"}
                            : std::vector<std::string>{"enter", "callback", "openEnd"};
        EXPECT_EQ(*journal, expected);
        manager->CloseUI(*c.entry, {}, false);
        // The instance goes to the cache and the next row for the same entry gets it back, so old
        // journal lines would spoil the comparison.
        view->journal.clear();
    }
}

TEST_F(ViewManagerTest, CloseWithoutAnimationRecyclesBeforeReturning) {
    ProbeView* view = Show(popA);
    AnimFrames();
    bool finished = false;
    manager->CloseUI(
        popA,
        [&] {
            finished = true;
            // Recycled before the caller hears of it.
            EXPECT_TRUE(manager->IsCached("PopA"));
            // Checked inside the callback: a caller may open another view from there and must find
            // this one already off the list.
            EXPECT_EQ(manager->GetTopView(), nullptr);
        },
        false);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(view->gameObject()->ActiveSelf());
    EXPECT_FALSE(popA.ViewInstance);
    EXPECT_FALSE(view->Interactable);
}

TEST_F(ViewManagerTest, CloseWithAnimationRecyclesWhenTheExitClipEnds) {
    ProbeView* view = Show(popA);
    AnimFrames();
    int finished = 0;
    view->CloseUI([&] { ++finished; });
    // Input is cut as soon as the close begins, while the view stays active and on top until the
    // exit has played.
    EXPECT_FALSE(view->Interactable);
    Frames(3);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(view->gameObject()->ActiveSelf());
    EXPECT_EQ(manager->GetTopView(), view);
    AnimFrames();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(manager->IsCached("PopA"));
    EXPECT_FALSE(view->gameObject()->ActiveSelf());
}

TEST_F(ViewManagerTest, ViewWithoutExitAnimationClosesAtOnceEvenWithAnimation) {
    Show(plainC);
    bool finished = false;
    manager->CloseUI(
        plainC, [&] { finished = true; }, true);
    // An animated close was asked for, but with no exit to play the callback runs before the call
    // returns. Callers must be ready for either timing.
    EXPECT_TRUE(finished);
    EXPECT_TRUE(manager->IsCached("PlainC"));
}

// Back pressed again while the view plays its exit: one recycle, every callback once, no restart.
TEST_F(ViewManagerTest, SecondCloseDuringExitAnimationKeepsBothCallbacks) {
    ProbeView* view = Show(popA);
    AnimFrames();
    int first = 0, second = 0;
    manager->CloseUI(popA, [&] { ++first; });
    Frames(5);
    // The first close went through the entry and this one goes through the view; both must arrive
    // at the same exit already in progress.
    manager->CloseUI(view, [&] { ++second; });
    // Five frames have passed, so this reaches about two frames beyond the planned end. An exit
    // restarted by the second call would still have about three frames to run, and the counts
    // below would be 0.
    Frames(static_cast<int>(UI::ViewAnims::Duration * 60) - 3);
    EXPECT_EQ(first, 1) << "the exit animation was restarted";
    EXPECT_EQ(second, 1);
    AnimFrames();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(std::count(view->journal.begin(), view->journal.end(), "closeEnd"), 1);
}

TEST_F(ViewManagerTest, ShowingAnOpenEntryAgainKeepsOneInstance) {
    ProbeView* view = Show(popA);
    Show(pageB);
    // No second build and no second list item: the open instance moves to the top of the list,
    // above the page that was shown after it.
    ProbeView* again = Show(popA);
    EXPECT_EQ(again, view);
    EXPECT_EQ(buildsA, 1);
    EXPECT_EQ(manager->ViewList().size(), 2u);
    EXPECT_EQ(manager->GetTopView(), view);
    manager->CloseUI(popA, {}, false);
    EXPECT_EQ(manager->GetTopView(), pageB.ViewInstance.Get());
}

TEST_F(ViewManagerTest, CloseOfAViewThatIsNotOpenIsLoggedAndIgnored) {
    engine::LogCapture log;
    bool finished = false;
    manager->CloseUI(popA, [&] { finished = true; });
    ProbeView* view = Show(plainC);
    manager->CloseUI(plainC, {}, false);
    // The old pointer can still be used because a closed view is cached, not destroyed. The
    // manager must see that its entry is no longer open.
    manager->CloseUI(
        view, [&] { finished = true; }, false);
    // A refused close drops its callback, so code that continues from the callback does not go on.
    EXPECT_FALSE(finished);
    EXPECT_EQ(log.Count("not open"), 2);
    EXPECT_TRUE(manager->IsCached("PlainC"));
}

TEST_F(ViewManagerTest, BackKeyReachesTheViewShownLastNotTheHighestDepth) {
    ProbeView* pop = Show(popA);    // depth 204
    ProbeView* page = Show(pageB);  // depth 110, shown later
    AnimFrames();
    engine::Input::QueueKeyTap("Escape");
    // The key is queued and handled when frames run, so the result can be read only after
    // stepping.
    Frames(2);
    // The default back closes with the exit animation: only the page is leaving.
    EXPECT_FALSE(page->Interactable);
    EXPECT_TRUE(pop->Interactable);
    AnimFrames();
    EXPECT_TRUE(manager->IsCached("PageB"));
    EXPECT_EQ(manager->GetTopView(), pop);
    EXPECT_TRUE(pop->gameObject()->ActiveSelf());

    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    AnimFrames();
    EXPECT_TRUE(manager->IsCached("PopA"));
    // Nothing open: the key does nothing.
    engine::Input::QueueKeyTap("Escape");
    Frames(3);
    EXPECT_EQ(manager->GetTopView(), nullptr);
}

TEST_F(ViewManagerTest, FreshViewTakesInputDuringItsFirstEnterButAReusedOneOnlyAfter) {
    ProbeView* view = Show(popA);
    Frames(2);
    EXPECT_TRUE(view->CanInteractive()) << "a fresh view starts interactive";
    AnimFrames();
    manager->CloseUI(popA, {}, false);
    // The same instance comes back from the cache with the interactive flag still cleared by the
    // close, which is the state a new build does not have.
    Show(popA);
    Frames(2);
    EXPECT_FALSE(view->CanInteractive()) << "closing cleared the flag; only the enter's end sets it";
    AnimFrames();
    EXPECT_TRUE(view->CanInteractive());
}

TEST_F(ViewManagerTest, CutTransitionBlocksEveryView) {
    ProbeView* view = Show(plainC);
    EXPECT_TRUE(view->CanInteractive());
    manager->IsCutTo = true;
    // Two separate conditions: the cut blocks every view through the manager while the view's own
    // flag stays set, so nothing has to be restored per view afterwards.
    EXPECT_FALSE(view->CanInteractive());
    EXPECT_TRUE(view->Interactable);
    manager->IsCutTo = false;
    EXPECT_TRUE(view->CanInteractive());
}

TEST_F(ViewManagerTest, PageBackOpensQuitOnlyWhenInteractiveAndBackAgainClosesIt) {
    UIData page{"Test/Page", 103, true, 0};
    RegisterView("Test/Page", {.animated = false, .panel = true});
    RegisterView("Pop/Quit", {.animated = true});
    manager->ShowUIWithEnter(page);
    UI::BaseView* pageView = page.ViewInstance.Get();

    // Set before the key is queued, since the test is whether the page refuses it while the cut
    // lasts.
    manager->IsCutTo = true;
    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    EXPECT_EQ(manager->GetTopView(), pageView) << "no quit pop-up during a cut";
    manager->IsCutTo = false;

    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    UI::BaseView* quit = UIInfo::Quit().ViewInstance.Get();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(manager->GetTopView(), quit);
    EXPECT_TRUE(pageView->gameObject()->ActiveSelf()) << "the page stays open under the pop-up";
    AnimFrames();

    // The top view is now the pop-up, so the same key closes it instead of asking the page again.
    engine::Input::QueueKeyTap("Escape");
    Frames(2);
    AnimFrames();
    EXPECT_FALSE(UIInfo::Quit().ViewInstance);
    EXPECT_EQ(manager->GetTopView(), pageView);
}

TEST_F(ViewManagerTest, MissingTemplateLogsOnceAndShowsNothing) {
    UIData missing{"Test/Missing", 120, true, 0};
    engine::LogCapture log;
    bool called = false;
    manager->ShowUI(missing, [&](UI::BaseView*, const std::any&) { called = true; });
    // The count is read before the second call, so it belongs to this one alone. The logged path
    // is the entry's path with UI/ in front.
    EXPECT_EQ(log.Count("UI/Test/Missing"), 1);
    manager->ShowUIWithEnter(
        missing, [&](UI::BaseView*, const std::any&) { called = true; }, {}, false);
    Frames(2);
    // Holds for both calls, including the one that asked for its callback before the animation:
    // without an instance there is no view to pass on.
    EXPECT_FALSE(called);
    EXPECT_FALSE(missing.ViewInstance);
    EXPECT_EQ(manager->GetTopView(), nullptr);
}

TEST_F(ViewManagerTest, TemplateWithoutAViewIsLoggedAndDiscarded) {
    UIData bare{"Test/Bare", 120, true, 0};
    engine::Templates::Register("UI/Test/Bare", [](engine::GameObject* parent) {
        return engine::GameObject::CreateWith<engine::RectTransform>("Bare", parent);
    });
    engine::LogCapture log;
    manager->ShowUI(bare);
    EXPECT_EQ(log.Count("template has no view"), 1);
    // One frame goes by before the children are counted, so the test does not depend on the object
    // being removed within the call itself.
    Frames(1);
    EXPECT_EQ(manager->GetRootCanvas(120)->transform()->ChildCount(), 0);
}

TEST_F(ViewManagerTest, TimelineEnterAndExitReportTheirEnds) {
    UIData timed{"Test/Timed", 150, true, 0};
    // Templates are registered under UI/ followed by the entry's path; a mismatch between the two
    // would end in the missing template case.
    engine::Templates::Register("UI/Test/Timed", [](engine::GameObject* parent) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Timed", parent);
        auto* view = go->AddComponent<ProbeView>();
        go->AddComponent<engine::Timeline>();
        view->animType = UI::AnimType::Timeline;
        view->HasEnterAnim = view->HasExitAnim = true;
        // A clip of its own: the stock ones carry the animator's end event.
        auto grow = std::make_shared<engine::AnimationClip>("Grow");
        grow->SetCurve("", "localScale.x", engine::Curve::Linear(0, 0.5f, 0.5f, 1));
        view->EnterAsset = UI::MakeEnterTimeline(grow, 0.5f);
        // The exit has no clip, only a length, so its end has to be reported by the timeline
        // itself.
        view->ExitAsset = UI::MakeExitTimeline(nullptr, 0.5f);
        return go;
    });
    bool opened = false, closed = false;
    manager->ShowUIWithEnter(timed, [&](UI::BaseView*, const std::any&) { opened = true; });
    Frames(20);
    EXPECT_FALSE(opened);
    // After 20 frames, a third of a second, the scale is 0.5 + 0.5 * (0.333 / 0.5), about 0.83.
    // The bound of 0.7 leaves room for a few frames of difference.
    EXPECT_GT(timed.ViewInstance->mTransform()->LocalScale().x, 0.7f) << "the clip plays meanwhile";
    // Frame 35 is past the half second, which is frame 30, while frame 20 was short of it. The
    // close below is checked at the same two points.
    Frames(15);
    EXPECT_TRUE(opened);
    manager->CloseUI(timed, [&] { closed = true; });
    Frames(20);
    EXPECT_FALSE(closed);
    Frames(15);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(manager->IsCached("Timed"));
}

TEST_F(ViewManagerTest, LifeClipWithoutAViewDoesNothing) {
    auto* go = engine::GameObject::Create("Loose");
    auto* timeline = go->AddComponent<engine::Timeline>();
    // The object has no view for the timeline to report to, so it must run to its end and stop;
    // ten frames are more than its 0.1 s.
    timeline->Play(UI::MakeEnterTimeline(nullptr, 0.1f));
    Frames(10);
    EXPECT_FALSE(timeline->IsPlaying());
}

TEST_F(ViewManagerTest, ViewWithoutItsAnimatorStillOpens) {
    UIData broken{"Test/NoAnimator", 150, true, 0};
    engine::Templates::Register("UI/Test/NoAnimator", [](engine::GameObject* parent) {
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("NoAnimator", parent);
        // The view claims an enter animation but has no animator to play it.
        go->AddComponent<ProbeView>()->HasEnterAnim = true;
        return go;
    });
    engine::LogCapture log;
    bool opened = false;
    manager->ShowUIWithEnter(broken, [&](UI::BaseView*, const std::any&) { opened = true; });
    // No frame has run yet: with nothing to play, the open completes at once, so a broken template
    // cannot leave the caller waiting for an end that does not come.
    EXPECT_TRUE(opened);
    EXPECT_EQ(log.Count("no enter animator"), 1);
}

}  // namespace
