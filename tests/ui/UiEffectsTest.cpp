// The interface effects on the real effects layer, the clock stepped frame by frame: the cut
// transition, toasts, the coin and prop flights, and the small components the views use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/SettlementView.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Store.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "kit/DataManager.h"
#include "platform/AudioManager.h"
#include "platform/VibrateController.h"
#include "progress/IGameController.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/GlFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewFixture.h"
#include "ui/ADSweepLight.h"
#include "ui/BannerBGAdapt.h"
#include "ui/CashFX.h"
#include "ui/GradientVertical.h"
#include "ui/PropUnlockFX.h"
#include "ui/SettlementMenu.h"
#include "ui/StretchSides.h"
#include "ui/ToastFX.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"
#include "ui/WaveImage.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// One fixed step of the clock, in seconds. The tests use it as their margin around a moment, since
// an event can only be seen on a whole frame.
constexpr float Frame = engine::FixedStep::DefaultStep;

// The cast is not checked: the component's object must have been made with a RectTransform, as
// RectObject does.
RectTransform* RectOf(engine::Component* c) {
    return static_cast<RectTransform*>(c->transform());
}

// CreateWith puts the RectTransform in place from the start, which is what makes the cast below
// valid. A null parent makes a root object.
GameObject* RectObject(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform())->sizeDelta = size;
    return go;
}

// The interface root and its effects layer, as the game builds them.
class UiEffectsTest : public testsupport::PlatformTest {
protected:
    // The templates are registered before Build makes the layer that uses them. The sound requests
    // are cleared last, so that nothing asked for during the setup is counted by a test.
    void SetUp() override {
        PlatformTest::SetUp();
        DataManager::ResetForTests();
        UIFXManager::DebugKeys = false;
        UiEffects::Register();
        ui = UIManager::BuildRoot();
        fx = UiEffects::Build(ui);
        audio = AudioManager::Instance();
        audio->ClearRequests();
    }
    void TearDown() override {
        UIFXManager::DebugKeys = false;
        PlatformTest::TearDown();
        DataManager::ResetForTests();
    }

    // Keeps only the requests to play, in the order they were made. Other kinds of request are
    // left out.
    std::vector<SoundType> Sounds() const {
        std::vector<SoundType> out;
        for (const auto& r : audio->Requests())
            if (r.kind == AudioManager::Request::Kind::Play) out.push_back(r.type);
        return out;
    }
    // The cover moves by its anchored y: 0 covers the screen and a negative value is below it.
    float CoverY() const {
        return static_cast<RectTransform*>(fx->CutToRoot->transform())->anchoredPosition.y;
    }
    // Steps frames until pred holds, at most maxSeconds; the seconds it took (or -1).
    template <class Pred>
    float StepUntil(Pred pred, float maxSeconds) {
        // Measured in game time, not in frames asked for. A frame runs before each look at the
        // condition, so even one that already holds takes a frame and is not reported as zero.
        const float start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < maxSeconds) {
            Frames(1);
            if (pred()) return engine::Time::GameTime() - start;
        }
        return -1;
    }

    UIManager* ui = nullptr;
    UIFXManager* fx = nullptr;
    AudioManager* audio = nullptr;
};

// ---- cut transition

TEST_F(UiEffectsTest, ASecondCutToWhileRunningIsIgnoredAndTheFlagClearsAfterOneTransition) {
    // The rise takes 1 s, the hold 0.2 s and the drain 1 s, 2.2 s in all. The 1.1 s given here is
    // the middle of the hold, when the screen is fully covered.
    EXPECT_FLOAT_EQ(fx->CutToCoverTime(), 1.1f);
    EXPECT_FALSE(fx->CutToRoot->ActiveSelf());
    fx->CutTo();
    EXPECT_TRUE(ui->IsCutTo);
    EXPECT_TRUE(fx->CutToRoot->ActiveSelf());
    EXPECT_EQ(Sounds(), std::vector<SoundType>{SoundType::WaveUp});

    Seconds(0.5f);
    fx->CutTo();  // ignored: no second rise, no second sound
    // Brings the clock to 1.2 s less two frames, just before the hold ends. The four frames after
    // it step over that moment.
    Seconds(0.7f - 2 * Frame);
    EXPECT_EQ(Sounds(), std::vector<SoundType>{SoundType::WaveUp}) << "the drain starts after the 0.2 s hold";
    Seconds(4 * Frame);
    EXPECT_EQ(Sounds(), (std::vector<SoundType>{SoundType::WaveUp, SoundType::WaveDown}));

    // 2.2 s after the first call, not after the second.
    Seconds(1.0f - 4 * Frame);
    EXPECT_TRUE(ui->IsCutTo);
    Seconds(4 * Frame);
    EXPECT_FALSE(ui->IsCutTo);
    EXPECT_FALSE(fx->CutToRoot->ActiveSelf());
    EXPECT_EQ(Sounds().size(), 2u);
}

TEST_F(UiEffectsTest, TheCoverRisesFromBelowTheScreenCoversItThenDrainsAgain) {
    // The starting place is a tenth of a screen further down than needed to hide the cover. A
    // height of 1280 would give -1408.
    const float low = -1.1f * ui->UIHeight();
    fx->CutTo();
    EXPECT_NEAR(CoverY(), low, 1.f) << "the rise starts below the screen";
    Seconds(0.5f);
    EXPECT_NEAR(CoverY(), low / 2, 0.05f * -low) << "ease in-out: halfway at half the time";
    Seconds(0.5f + Frame);
    EXPECT_NEAR(CoverY(), 0.f, 1.f) << "covering at the end of the rise";
    // At about 1.15 s, still inside the hold that lasts until 1.2 s.
    Seconds(0.15f);
    EXPECT_NEAR(CoverY(), 0.f, 1.f) << "held through the keep time";
    // At about 1.75 s, so 0.55 s into the one-second drain and past its middle. Lower means more
    // negative, hence the less-than.
    Seconds(0.6f);
    EXPECT_LT(CoverY(), low / 2) << "draining down again";

    // A second transition reuses the clips built the first time.
    Seconds(1.f);
    ASSERT_FALSE(ui->IsCutTo);
    // Both flags drop once their clips have been built. The second transition below therefore runs
    // on kept clips and must start from the same low place.
    EXPECT_FALSE(fx->isFirstPlayEnterAnim);
    EXPECT_FALSE(fx->isFirstPlayExitAnim);
    fx->CutTo();
    EXPECT_TRUE(ui->IsCutTo);
    EXPECT_NEAR(CoverY(), low, 1.f);
    Seconds(2.2f + 2 * Frame);
    EXPECT_FALSE(ui->IsCutTo);
}

TEST_F(UiEffectsTest, KeyTStartsATransitionOnlyWithTheDebugSwitch) {
    // The run with the switch off comes first, so it starts from a layer that has never made a
    // transition.
    for (bool debugKeys : {false, true}) {
        SCOPED_TRACE(debugKeys ? "switch on" : "switch off");
        UIFXManager::DebugKeys = debugKeys;
        engine::Input::QueueKeyTap("T");
        Frames(2);
        EXPECT_EQ(ui->IsCutTo, debugKeys);
        // Longer than the 2.2 s of a transition, so one that was started has ended before the next
        // round.
        Seconds(2.5f);
        EXPECT_FALSE(ui->IsCutTo);
    }
}

TEST_F(UiEffectsTest, ALayerSwitchedOffMidTransitionLeavesTheViewsUsable) {
    fx->CutTo();
    Seconds(0.5f);
    // A routine stops with its object, so the end of the transition, which normally clears the
    // flag, is never reached. The layer has to clear up as it is switched off.
    fx->gameObject()->SetActive(false);
    EXPECT_FALSE(ui->IsCutTo) << "the transition's routine died with the layer; the flag must not stay set";
    EXPECT_FALSE(fx->CutToRoot->ActiveSelf());
    fx->gameObject()->SetActive(true);
    fx->CutTo();
    // A flag left over would make this call count as a second one and be ignored.
    EXPECT_TRUE(ui->IsCutTo);
}

// ---- toasts

TEST_F(UiEffectsTest, AThirdToastMakesAThirdCopyAndExpiredCopiesAreReusedFirstFirst) {
    // Begins before the first toast, as it can only hold lines logged during its life.
    engine::LogCapture log;
    fx->ToastText("one");
    // Sets the first toast's age apart from the two that follow, so that later exactly one copy
    // has expired.
    Seconds(0.3f);
    fx->ToastText("two");
    // All earlier copies are still showing, so none can be reused and the list grows to three.
    fx->ToastText("There is no more steps to reverse!");
    EXPECT_TRUE(log.Contains("show toast There is no more steps to reverse!"));
    ASSERT_EQ(fx->AllToast.size(), 3u);
    for (const auto& t : fx->AllToast) EXPECT_TRUE(t->gameObject()->ActiveSelf());
    EXPECT_EQ(fx->AllToast[0]->ToastInfo, "one");
    EXPECT_EQ(fx->AllToast[2]->Label->text, "There is no more steps to reverse!");

    // The first goes at 2 s of its own life, the others 0.3 s later.
    Seconds(1.7f + 2 * Frame);
    EXPECT_FALSE(fx->AllToast[0]->gameObject()->ActiveSelf());
    EXPECT_TRUE(fx->AllToast[1]->gameObject()->ActiveSelf());
    fx->ToastText("again");
    ASSERT_EQ(fx->AllToast.size(), 3u) << "an inactive copy was there to reuse";
    EXPECT_TRUE(fx->AllToast[0]->gameObject()->ActiveSelf());
    EXPECT_EQ(fx->AllToast[0]->Label->text, "again");
    // The second copy is now about 2.2 s old and gone, while the reused one has lived only half a
    // second since its new text.
    Seconds(0.5f);
    EXPECT_FALSE(fx->AllToast[1]->gameObject()->ActiveSelf());
    EXPECT_TRUE(fx->AllToast[0]->gameObject()->ActiveSelf()) << "the reused copy's life starts afresh";
}

TEST_F(UiEffectsTest, AToastFadesInHoldsAndFadesOut) {
    fx->ToastText("Please select a bottle with different color");
    ToastFX* toast = fx->AllToast.at(0).Get();
    struct Point {
        float at, alpha;
    };
    float t = 0;
    // The three moments lie in the fade-in, the hold and the fade-out. The values fit fades of a
    // quarter second: 0.05 / 0.25 = 0.2 on the way in, and with 0.1 s left of the 2 s, 0.1 / 0.25
    // = 0.4 on the way out.
    for (Point p : {Point{0.05f, 0.2f}, Point{1.f, 1.f}, Point{1.9f, 0.4f}}) {
        Seconds(p.at - t);
        t = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(toast->Background->tint.a, p.alpha, 0.1f);
        // The text and its background must fade as one, so they share the same alpha.
        EXPECT_FLOAT_EQ(toast->Label->tint.a, toast->Background->tint.a);
    }
    // The fade works through the tint, which keeps the colour's own alpha intact for the next use
    // of this copy.
    EXPECT_EQ(toast->Background->color.a, 0.9f) << "the authored colour is left alone";
}

TEST_F(UiEffectsTest, AMissingToastTemplateLogsAndShowsNothing) {
    // A name that was never registered, so no copy can be made from it.
    fx->ToastTemplate = "Fx/NoSuchToast";
    engine::LogCapture log;
    fx->ToastText("hello");
    // No empty entry may stay in the list, as a later toast searches it for a copy to reuse.
    EXPECT_TRUE(fx->AllToast.empty());
    EXPECT_TRUE(log.Contains("Fx/NoSuchToast"));
}

// ---- coin flight

struct Counter {
    // How often each of the two callbacks ran: one is meant for the first coin only, the other for
    // every coin.
    int first = 0, every = 0;
    // Stays -1 if the first-coin callback never runs. A value of 1 shows that the same coin had
    // been counted by the other callback just before.
    int everyAtFirst = -1;  // every's count when first ran
    // Coins in the air plus coins reported, at each report: never more than all the coins, when an
    // arrived coin has left the system by the time it is reported (it is not drawn at the counter).
    const engine::ParticleSystem* coins = nullptr;
    // The sum of the burst sizes, filled in by Fly.
    int total = 0;
    bool arrivedCoinsGone = true;
};

class CashFlightTest : public UiEffectsTest {
protected:
    // Starts a flight with a known number of coins. It takes a copy from the pool, sets up its
    // emitter and gives it back, so that PlayCashEffect picks up that same copy with the settings
    // in place.
    CashFX* Fly(Counter& c, glm::vec2 from, glm::vec2 to, float duration, bool settlement,
                std::vector<engine::Burst> bursts, float worldDistance = -1) {
        // A negative distance means none was given, and the straight line between the two points
        // is used. Zero is passed on as it is, for the test of a flight without a distance.
        if (worldDistance < 0) worldDistance = glm::length(to - from);
        CashFX* cash = CashFXFactory::Instance()->NewFX();
        // Without a steady rate only the bursts emit, so the number of coins is exact.
        cash->CashPs->emission.rateOverTime = 0;
        c.coins = cash->CashPs.Get();
        // Summed before the bursts are moved into the emitter, as the list cannot be relied on
        // afterwards.
        for (const engine::Burst& b : bursts) c.total += b.count;
        cash->CashPs->emission.bursts = std::move(bursts);
        cash->Destroy();  // back to the pool: the manager takes this same copy next
        // Both callbacks hold the Counter by reference, so it has to live until the last coin has
        // been reported.
        return fx->PlayCashEffect(
            from, to, worldDistance, duration,
            [&c] {
                ++c.first;
                c.everyAtFirst = c.every;
            },
            [&c] {
                ++c.every;
                // With ten coins the first report should find nine still flying: 9 + 1 = 10. If
                // the arrived coin were still in the system, the sum would be 11 and the flag
                // would drop.
                if (c.coins->ParticleCount() + c.every > c.total) c.arrivedCoinsGone = false;
            },
            settlement);
    }
};

TEST_F(CashFlightTest, TenCoinsReportTenArrivalsAndTheFirstOnce) {
    struct Case {
        bool settlement;
        float firstArrival;  // 0.98 of the way at 1.05 x the distance a second, 1.3 x as fast for settlement
    };
    // In numbers, the first coin is due after about 0.93 s in the shop and about 0.72 s on the
    // settlement screen.
    for (Case c : {Case{false, 0.98f / 1.05f}, Case{true, 0.98f / 1.05f / 1.3f}}) {
        SCOPED_TRACE(c.settlement ? "settlement" : "shop");
        Counter n;
        CashFX* cash = Fly(n, {-200, -300}, {150, 400}, 0.5f, c.settlement, {{0.f, 10}});
        ASSERT_NE(cash, nullptr);
        EXPECT_EQ(cash->transform()->Parent(), fx->transform()) << "flights run in the effects layer";
        EXPECT_EQ(RectOf(cash)->anchoredPosition, glm::vec2(-200, -300));
        EXPECT_EQ(cash->CashPs->sizeOverLifetime.enabled, c.settlement);
        const float took = StepUntil([&] { return n.first > 0; }, 3.f);
        EXPECT_NEAR(took, c.firstArrival, 3 * Frame);
        EXPECT_EQ(n.everyAtFirst, 1) << "every coin reports, and the first also as the first";
        StepUntil([&] { return n.every >= 10; }, 2.f);
        // Extra time in which a coin counted twice would show up.
        Seconds(0.5f);
        EXPECT_EQ(n.every, 10) << "an arrived coin is gone, not counted again";
        EXPECT_TRUE(n.arrivedCoinsGone) << "a coin reported is already out of the system";
        EXPECT_EQ(n.first, 1);
        EXPECT_EQ(cash->CashPs->ParticleCount(), 0);
        // Lets the effect's life run out and its copy return to the pool before the next case asks
        // for one.
        Seconds(3.f);
        EXPECT_TRUE(cash->IsDestroyInPool) << "back in the pool after its life";
    }
}

TEST_F(CashFlightTest, CoinsFlyTowardsTheTargetWhicheverWayItLies) {
    // Straight up, straight left and down to the right, so an angle with a wrong sign or a swapped
    // axis fails in at least one of them.
    for (glm::vec2 to : {glm::vec2(0, 500), glm::vec2(-400, 0), glm::vec2(300, -300)}) {
        SCOPED_TRACE(testing::Message() << to.x << "," << to.y);
        Counter n;
        CashFX* cash = Fly(n, {0, 0}, to, 0.2f, false, {{0.f, 3}});
        Seconds(0.3f);
        // Measured in the layer: coins lie ahead along the way to the target, within half the
        // emitter's line across it (coin units, 128 layer units each), not off to a side.
        const glm::mat4 m = RectOf(cash)->LayoutLocalMatrix() * cash->CashPs->transform()->LocalMatrix();
        // The unit vector towards the target. Each coin's place is split along it into the way
        // made good and what is left over sideways.
        const glm::vec2 dir = glm::normalize(to);
        ASSERT_GT(cash->CashPs->ParticleCount(), 0);
        for (const engine::Particle& p : cash->CashPs->Particles()) {
            // The matrix takes the coin from its own system into the layer. Taking off the
            // flight's layout position then measures it from the starting point.
            const glm::vec2 at = glm::vec2(m * glm::vec4(p.position, 1)) - RectOf(cash)->LayoutPosition();
            const float along = glm::dot(at, dir);
            // After 0.3 s at 1.05 times the distance a second, a coin has made about 0.315 of the
            // way. For the nearest target, 400 away, that is 126 units, so 100 leaves some room.
            EXPECT_GT(along, 100.f);
            EXPECT_LT(glm::length(at - along * dir), cash->CashPs->shape.boxSize.y * 0.5f * 128 + 1);
        }
        StepUntil([&] { return n.every >= 3; }, 2.f);
        EXPECT_EQ(n.every, 3);
        // The flight must be over before the round ends, because its callbacks refer to this
        // round's Counter.
        Seconds(3.f);
    }
}

TEST_F(CashFlightTest, AFlightLongerThanTheEffectsLifeStillReportsEveryCoin) {
    Counter n;
    // The second burst leaves only at 2.5 s and needs nearly another second to arrive, so these
    // six coins depend on the effect staying alive until they land.
    Fly(n, {0, -500}, {0, 500}, 3.f, false, {{0.f, 4}, {2.5f, 6}});
    Seconds(6.f);
    EXPECT_EQ(n.every, 10);
}

TEST_F(CashFlightTest, NoFlightDistanceLogsAndStillDelivers) {
    engine::LogCapture log;
    Counter n;
    // The zero distance is given on purpose while the two points are 300 apart. No speed can be
    // worked out from it.
    Fly(n, {0, 0}, {0, 300}, 0.2f, false, {{0.f, 5}}, 0.f);
    EXPECT_TRUE(log.Contains("no flight distance"));
    Seconds(3.f);
    // The callbacks still run in full, so a caller that waits for the coins is not left waiting.
    EXPECT_EQ(n.every, 5);
    EXPECT_EQ(n.first, 1);
}

// The win screen's tripling video flies its coins from its video button to its coin counter.
class SettlementCoinsTest : public CashFlightTest {
protected:
    // Says that level 5 is being played and starts no games, which is enough for the win screen to
    // open.
    class LevelFive : public IGameController {
    public:
        void CreateNewGame(bool, int) override {}
        int CurrentPlayLevel() const override { return 5; }
        bool CurrentPlayOldLevel() const override { return false; }
    };
    // The store is opened in the test's own folder before the views are registered, so the
    // settings of this run stay apart from others.
    void SetUp() override {
        CashFlightTest::SetUp();
        ASSERT_TRUE(engine::Store::Open(dir / "settings.db"));
        SettlementView::Register();
        testsupport::RegisterView(UIInfo::GameMenu().Path);
        IGameController::Install(&game);
    }
    // Undone in reverse: the controller first, then the store. The folder object is a member and
    // is destroyed only after this, so the store is closed while it still exists.
    void TearDown() override {
        IGameController::Uninstall(&game);
        engine::Store::Close();
        CashFlightTest::TearDown();
    }
    testsupport::TempDir dir;
    LevelFive game;
};

TEST_F(SettlementCoinsTest, CoinsLeaveTheVideoButtonForTheCounterWhereverTheScreenIsDrawn) {
    ui->ShowUIWithEnter(UIInfo::Settlement(), {}, {}, true);
    auto* view = dynamic_cast<UI::SettlementMenu*>(UIInfo::Settlement().ViewInstance.Get());
    ASSERT_NE(view, nullptr);
    // The button and the counter are measured only after the reveal, when they have come to rest.
    StepUntil([view] { return view->RevealDone(); }, 10);
    // The screen drawn off the effects layer's place, as while it slides or pops: its own
    // rectangle's points are not the layer's.
    auto* own = static_cast<RectTransform*>(view->transform());
    own->anchoredPosition += glm::vec2(40, 150);
    own->SetLocalScale(glm::vec3(0.8f));
    // Applies the new place and scale at once, so that the measurements below see the moved screen
    // without waiting for a frame.
    own->ApplyLayout();
    auto* layer = static_cast<RectTransform*>(fx->transform());
    // Both points are converted into the effects layer's coordinates, as the flight runs there and
    // not in the view.
    const glm::vec2 start = ui->GetRectAnchoredPos(view->VideoGainMoneyStartRect, layer);
    const glm::vec2 target = ui->GetRectAnchoredPos(view->VideoGainMoneyTargetRect, layer);
    // If the two points lay close together, a flight between the wrong ones could still pass the
    // checks below.
    ASSERT_GT(glm::distance(start, target), 200) << "the button is well away from the counter";

    // Emptied so that the next request to vibrate can only come from what follows. It marks the
    // landing of the first coin.
    VibrateController::ClearRequests();
    // Called directly, as when the video has been closed, so no advertisement is needed.
    view->OnVideoADClosed();
    CashFX* cash = nullptr;
    // Copies resting in the pool may be children of the layer too, so the one that is running is
    // picked.
    for (engine::Transform* child : fx->transform()->Children())
        if (auto* c = child->gameObject()->GetComponent<CashFX>(); c && c->IsRunning()) cash = c;
    ASSERT_NE(cash, nullptr) << "the coins fly in the effects layer";
    EXPECT_NEAR(glm::distance(cash->StartPos(), start), 0, 1) << "from the video button as drawn";
    EXPECT_NEAR(glm::distance(cash->TargetPos(), target), 0, 1) << "to the counter as drawn";
    // The settlement's quicker coins: the first lands after 0.98 of the way at 1.05 x 1.3 the
    // distance a second, the world distance being the layer's at the interface's scale.
    const float took = StepUntil([] { return !VibrateController::Requests().empty(); }, 3);
    EXPECT_NEAR(took, 0.98f / 1.05f / 1.3f, 3 * Frame);
}

// ---- prop flight and bottle burst

TEST_F(UiEffectsTest, APropFliesToItsTargetBurstsThenReportsOnce) {
    int finished = 0;
    bool burstPlaying = false;
    PropUnlockFX* prop = nullptr;
    // The callback reads prop through a reference, and the variable is filled only when this call
    // returns. That works because the arrival is reported on a later frame, never from inside the
    // call.
    prop = fx->PlayPropUnlockEffect({-100, -400}, {200, 500}, 0.8f, [&] {
        ++finished;
        burstPlaying = prop->ExplodePs->IsPlaying();
    });
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(RectOf(prop)->anchoredPosition, glm::vec2(-100, -400));
    Frames(2);
    EXPECT_EQ(prop->ExplodePs->ParticleCount(), 0) << "no burst at the start";
    EXPECT_GT(prop->TrailPs->ParticleCount(), 0);
    Seconds(0.4f - 2 * Frame);
    // At 0.4 s of 0.8 s the prop is halfway, and the middle of -100 and 200 is 50.
    EXPECT_NEAR(RectOf(prop)->anchoredPosition.x, 50, 10);
    EXPECT_EQ(finished, 0);
    const float took = StepUntil([&] { return finished > 0; }, 2.f);
    // Counted from the middle of the flight, so the remaining 0.4 s makes up the full 0.8 s.
    EXPECT_NEAR(took, 0.4f, 2 * Frame);
    EXPECT_TRUE(burstPlaying) << "the burst plays before the caller hears of the arrival";
    EXPECT_EQ(RectOf(prop)->anchoredPosition, glm::vec2(200, 500));
    EXPECT_FALSE(prop->Badge->ActiveSelf()) << "the prop has gone into its button";
    Seconds(0.6f);
    EXPECT_FALSE(prop->TrailPs->IsAlive()) << "no more sparks at the button once landed";
    Seconds(3.f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(prop->IsDestroyInPool);

    // The reused copy reports to its new caller only.
    int second = 0;
    PropUnlockFX* again = fx->PlayPropUnlockEffect({0, 0}, {0, 100}, 0.3f, [&] { ++second; });
    // The same copy comes back from the pool, so whatever the first flight changed on it must have
    // been put right: the hidden badge, the old callback and the played burst.
    EXPECT_EQ(again, prop);
    EXPECT_TRUE(prop->Badge->ActiveSelf()) << "shown again for the next flight";
    Seconds(1.f);
    EXPECT_EQ(second, 1);
    // Still 1 after the second landing, so the first caller's callback was dropped and not called
    // again.
    EXPECT_EQ(finished, 1);
}

TEST_F(UiEffectsTest, ABottleUnlockBurstsAtItsPlaceEveryTime) {
    // The second round runs after the first burst has gone back to the pool, so it shows that a
    // returned effect can emit again.
    for (int i = 0; i < 2; ++i) {
        OrvaneKit::BaseFX* burst = fx->PlayBottleUnlockEffect({120, -80});
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(RectOf(burst)->anchoredPosition, glm::vec2(120, -80));
        // The particle system may sit on a child of the effect's object, so the search goes down
        // the tree.
        auto* ps = burst->gameObject()->GetComponentInChildren<engine::ParticleSystem>();
        Frames(2);
        EXPECT_GT(ps->ParticleCount(), 0) << "hand-out " << i;
        Seconds(2.f);
        EXPECT_TRUE(burst->IsDestroyInPool);
    }
}

// ---- small components

class SweepLightTest : public testsupport::EngineTest {
protected:
    // Builds a button-sized image with the sweep material and a light on it. Each sweep adds to
    // the fixture's counter, which all lights made here share.
    ADSweepLight* Light() {
        GameObject* go = RectObject("ad", nullptr, {200, 80});
        go->AddComponent<engine::Image>()->material = UiEffects::SweepLightMaterial();
        auto* light = go->AddComponent<ADSweepLight>();
        light->OnSweep.push_back([this] { ++sweeps; });
        return light;
    }
    int sweeps = 0;
};

TEST_F(SweepLightTest, DelayThenSweepsOfOneSecondEveryFourSeconds) {
    ADSweepLight* light = Light();
    engine::Material* mat = light->Mat();
    ASSERT_NE(mat, nullptr);
    EXPECT_NE(light->GetComponent<engine::Image>()->material.get(), nullptr);
    // The light has to change the very material that the image draws with, or its sweep would
    // never be seen.
    EXPECT_EQ(light->GetComponent<engine::Image>()->material.get(), mat);
    auto enabled = [&] { return mat->GetFloat(ADSweepLight::EnableId()); };
    auto offset = [&] { return mat->GetFloat(ADSweepLight::OffsetId()); };

    struct Point {
        float at;
        ADSweepLight::State state;
        float enable;
        float offset;  // < -1: not checked
        int sweeps;
    };
    using S = ADSweepLight::State;
    // The light waits 1 s, then repeats a cycle of 5 s: a sweep of 1 s and a pause of 4 s. Sweeps
    // therefore start at 1, 6 and 11 s. During one, the offset falls from 0.5 to -0.5, so 0.1 s
    // after the start it is 0.4.
    const Point timeline[] = {
        {0.9f, S::Delay, 0, -9, 0},   {1.1f, S::Play, 1, 0.4f, 1},   {1.5f, S::Play, 1, 0.f, 1},
        {1.9f, S::Play, 1, -0.4f, 1}, {2.1f, S::Interval, 0, -9, 1}, {5.9f, S::Interval, 0, -9, 1},
        {6.1f, S::Play, 1, 0.4f, 2},  {7.1f, S::Interval, 0, -9, 2}, {11.2f, S::Play, 1, -9, 3},
    };
    float t = 0;
    for (const Point& p : timeline) {
        Seconds(p.at - t);
        t = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_EQ(light->CurrentState(), p.state);
        EXPECT_EQ(enabled(), p.enable);
        // Outside a sweep the offset has no effect on the picture, so rows with -9 leave it out.
        if (p.offset > -1) {
            EXPECT_NEAR(offset(), p.offset, 0.05f);
        }
        EXPECT_EQ(sweeps, p.sweeps);
    }
    // Stopped at 11.2 s, in the middle of the third sweep, so the shine has to be switched off at
    // once and not left standing on the button.
    light->Stop();
    EXPECT_EQ(enabled(), 0.f);
    // Longer than a whole cycle of 5 s, so a light that was still running would have swept again.
    Seconds(6.f);
    EXPECT_EQ(sweeps, 3);
    EXPECT_FALSE(light->IsPlaying());
}

TEST_F(SweepLightTest, EachButtonSweepsItsOwnMaterial) {
    ADSweepLight* a = Light();
    Seconds(0.5f);
    // Made half a second after the first. At 1.2 s the first is sweeping, while this one, 0.7 s
    // old, is still in its delay.
    ADSweepLight* b = Light();
    Seconds(0.7f);
    // Both images were given the same material, so each light must have made a copy. Otherwise one
    // sweep would run over every button.
    ASSERT_NE(a->Mat(), b->Mat());
    EXPECT_EQ(a->Mat()->GetFloat(ADSweepLight::EnableId()), 1.f);
    EXPECT_EQ(b->Mat()->GetFloat(ADSweepLight::EnableId()), 0.f);
    for (float rate : {0.f, 0.25f, 1.f}) {
        a->SetOffset(rate);
        // The rate is the part of the sweep done: 0 gives 0.5, 0.25 gives 0.25 and 1 gives -0.5.
        EXPECT_FLOAT_EQ(a->Mat()->GetFloat(ADSweepLight::OffsetId()), 0.5f - rate);
    }
}

TEST_F(UiEffectsTest, BannerHeightIsFiftyTwoDensityPixelsInInterfaceUnits) {
    auto& backend = static_cast<engine::NullBackend&>(engine::Renderer::Backend());
    // The backend's size is changed by each case, so the old one is kept and put back at the end.
    const glm::ivec2 screen = backend.ScreenSize();
    testsupport::RecordingHost& host = UseRecordingHost();
    struct Case {
        // Empty means that the host gives no answer, which is a different case from an answer of
        // zero.
        std::optional<float> density;
        int screenHeight;
        float height;
    };
    const Case cases[] = {
        {3.f, 1920, 104.f},           // 3 x 52 x 1280 / 1920
        {2.f, 1280, 104.f},           // a screen at the reference size
        {1.5f, 2560, 39.f},           // 1.5 x 52 x 1280 / 2560
        {std::nullopt, 1920, 150.f},  // no answer from the host: the authored height
        {0.f, 1920, 150.f},          {-1.f, 1920, 150.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.density ? *c.density : -99) << " " << c.screenHeight);
        // The last case's answer is removed first, or a case without a density would still get the
        // old one.
        host.answers.erase("getScreenDensity");
        if (c.density) host.answers["getScreenDensity"] = *c.density;
        // The width keeps the shape at 9 to 16, so the interface's scale follows the height alone.
        backend.SetScreenSize({c.screenHeight * 9 / 16, c.screenHeight});
        // The authored height is 150. It has to survive when there is no usable density.
        GameObject* go = RectObject("banner", ui->gameObject(), {0, 150});
        RectTransform* rt = static_cast<RectTransform*>(go->transform());
        // Stretched across the bottom edge. With equal vertical anchors, the height comes from
        // sizeDelta alone.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 0};
        auto* banner = go->AddComponent<BannerBGAdapt>();
        Frames(1);  // Start adapts
        EXPECT_NEAR(rt->Rect().size.y, c.height, 1e-3f);
        EXPECT_NEAR(banner->GetBannerHeight(), c.height, 1e-3f);
        EXPECT_EQ(rt->anchorMax, glm::vec2(1, 0)) << "anchors kept";
        // Removed before the next size is set, so that each case adapts a new banner and not an
        // old one.
        engine::Object::Destroy(go);
        Frames(1);
    }
    backend.SetScreenSize(screen);
}

TEST(BannerBGAdaptTest, Px2DipRoundsToTheNearestInteger) {
    struct Case {
        float px, density;
        int dip;
    };
    // 157 / 3 = 52.33 goes down to 52 and 158 / 3 = 52.67 goes up to 53. A density of zero or less
    // gives 0 instead of a division by it.
    for (Case c : {Case{156, 3, 52}, Case{157, 3, 52}, Case{158, 3, 53}, Case{100, 1.5f, 67}, Case{100, 0, 0},
                   Case{100, -2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.px << "/" << c.density);
        EXPECT_EQ(BannerBGAdapt::px2dip(c.px, c.density), c.dip);
    }
}

class MeshTest : public testsupport::EngineTest {
protected:
    // Makes a graphic alone on a root object. The pivot is set before the component is added, and
    // it decides where the rectangle lies around the origin.
    template <class G>
    G* Graphic(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = RectObject("g", nullptr, size);
        static_cast<RectTransform*>(go->transform())->pivot = pivot;
        return go->AddComponent<G>();
    }
    // Used for several builds in one test. Each build replaces what was there, so the sizes
    // checked are those of the last one.
    engine::UiMesh mesh;
};

TEST_F(MeshTest, WaveImageRaisesEachColumnByTheWaveAtThePreviousColumn) {
    // The pivot in the middle of the bottom edge puts x between -200 and 200 and y between 0 and
    // 100.
    auto* wave = Graphic<WaveImage>({400, 100}, {0.5f, 0});
    wave->LeftColor = engine::Color(0, 0, 1);
    wave->RightColor = engine::Color(1, 1, 1);
    wave->amplitude = 10;
    wave->waveCount = 1;  // one wave across: length 400
    // Without speed the shape does not depend on the time, so the heights can be worked out
    // exactly.
    wave->speed = 0;
    wave->sampleCount = 5;  // columns at -200, -100, 0, 100, 200
    wave->BuildMesh(mesh, 1);
    // Five columns make four quads, each with its own four vertices and two triangles: 16 vertices
    // and 24 indices.
    ASSERT_EQ(mesh.vertices.size(), 16u);
    ASSERT_EQ(mesh.indices.size(), 24u);
    // Quads in order bottom-left, top-left, top-right, bottom-right.
    // Column i's top rises by the wave at column i - 1's x; column 0 stays put.
    auto top = [](int i) {
        // Column 2 takes the wave at x = -100, where the sine is -1, so its top is at 90. Column 4
        // takes it at x = 100 and ends at 110. Columns 1 and 3 meet the wave at zero and stay at
        // 100.
        return i == 0 ? 100.f : 100.f + 10 * std::sin(6.2831853f * (-200.f + 100.f * (i - 1)) / 400.f);
    };
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        const auto* v = &mesh.vertices[q * 4];
        EXPECT_FLOAT_EQ(v[0].position.x, -200 + 100 * q);
        EXPECT_FLOAT_EQ(v[0].position.y, 0);
        EXPECT_NEAR(v[1].position.y, top(q), 1e-3f);
        EXPECT_NEAR(v[2].position.y, top(q + 1), 1e-3f);
        EXPECT_FLOAT_EQ(v[3].position.x, -100 + 100 * q);
        // Despite their names, the two colours run from bottom to top: LeftColor is on the lower
        // corner and RightColor on the upper one.
        EXPECT_EQ(v[0].color, wave->LeftColor);
        EXPECT_EQ(v[1].color, wave->RightColor);
    }
    EXPECT_EQ(wave->rectSize, glm::vec2(400, 100));
}

TEST_F(MeshTest, WaveImageWithTooFewColumnsOrNoWaveLengthStaysSafe) {
    auto* wave = Graphic<WaveImage>({400, 100});
    wave->amplitude = 10;
    // A quad needs two columns, so 0 and 1 give an empty mesh.
    for (int samples : {0, 1}) {
        wave->sampleCount = samples;
        wave->BuildMesh(mesh, 1);
        EXPECT_TRUE(mesh.vertices.empty()) << samples;
    }
    wave->sampleCount = 3;
    wave->reduceRate = 0.5f;  // ceil(1.5) = 2 columns: one quad
    wave->BuildMesh(mesh, 1);
    EXPECT_EQ(mesh.vertices.size(), 4u);
    wave->reduceRate = 1;
    wave->waveCount = 0;  // no wave length: a flat top, not a hang
    wave->BuildMesh(mesh, 1);
    EXPECT_EQ(mesh.vertices.size(), 8u);
    auto* flat = Graphic<WaveImage>({0, 100});  // a rect of no width: no wave length either
    flat->sampleCount = 4;
    flat->amplitude = 10;
    flat->BuildMesh(mesh, 1);
    ASSERT_EQ(mesh.vertices.size(), 12u);
    // Four columns still give three quads, all of no width. Dividing by the missing wave length
    // would have put NaN or infinity into them.
    for (const auto& v : mesh.vertices)
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
}

TEST_F(MeshTest, GradientVerticalRampsBottomToTopInRows) {
    // The pivot is in a corner on purpose: the mesh must be centred all the same, from -100 to 100
    // and from -50 to 50.
    auto* g = Graphic<GradientVertical>({200, 100}, {0, 0});
    g->BottomColor = engine::Color(0, 0, 0, 1);
    g->TopColor = engine::Color(1, 0.5f, 0, 1);
    // Two rows are the fewest that make a quad, one at the bottom and one at the top.
    g->sampleCount = 2;
    g->BuildMesh(mesh, 1);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    const auto& v = mesh.vertices;
    // Centred whatever the pivot; uv over the whole rect without a sprite.
    EXPECT_EQ(v[0].position, glm::vec3(-100, -50, 0));
    EXPECT_EQ(v[1].position, glm::vec3(-100, 50, 0));
    EXPECT_EQ(v[2].position, glm::vec3(100, 50, 0));
    EXPECT_EQ(v[3].position, glm::vec3(100, -50, 0));
    EXPECT_EQ(v[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(v[2].uv, glm::vec2(1, 1));
    EXPECT_EQ(v[0].color, g->BottomColor);
    EXPECT_EQ(v[3].color, g->BottomColor);
    EXPECT_EQ(v[1].color, g->TopColor);
    EXPECT_EQ(v[2].color, g->TopColor);

    // Three rows along a curve; the sprite's own uv rectangle.
    auto tex = std::make_shared<engine::Texture2D>(100, 100);
    g->sprite = std::make_shared<engine::Sprite>();
    g->sprite->texture = tex;
    // In a texture 100 wide, x from 50 to 100 gives u from 0.5 to 1.
    g->sprite->rect = {50, 0, 50, 100};  // the right half
    g->sampleCount = 3;
    // A flat curve at 0.25 shows that the colour comes from the curve and not from the height: the
    // middle row is halfway up, yet its red is 0.25 and not 0.5.
    g->sampleCurve = engine::Curve::Constant(0, 1, 0.25f);
    g->BuildMesh(mesh, 1);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.y, 0);
    EXPECT_FLOAT_EQ(mesh.vertices[1].color.r, 0.25f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 1.f);

    // One row has nothing to join to, so the mesh is emptied, including what the last build left
    // in it.
    g->sampleCount = 1;
    g->BuildMesh(mesh, 1);
    EXPECT_TRUE(mesh.vertices.empty());
}

TEST_F(MeshTest, StretchSidesGivesTheSidesWhatTheMiddleLeaves) {
    GameObject* frame = RectObject("frame", nullptr, {500, 80});
    // Each piece starts at 10 by 10, a size that fits none of the sprites, so the sizes checked
    // later must have been set by Init.
    auto piece = [&](const char* name, glm::vec2 px) {
        auto* img = RectObject(name, frame, {10, 10})->AddComponent<engine::Image>();
        img->sprite = std::make_shared<engine::Sprite>();
        img->sprite->texture = std::make_shared<engine::Texture2D>(256, 256);
        img->sprite->rect = {0, 0, px.x, px.y};
        // Two pixels to a unit halve the sprite's size: the middle's 100 by 120 becomes 50 by 60
        // and a side's 40 by 80 becomes 20 by 40.
        img->pixelsPerUnit = 2;
        return img;
    };
    auto* sides = frame->AddComponent<StretchSides>();
    sides->LeftImg = piece("left", {40, 80});
    sides->MiddleImg = piece("middle", {100, 120});
    sides->RightImg = piece("right", {40, 80});
    sides->Init();
    // Anchor and pivot both sit on the outer edge, so a side grows inwards from the frame's
    // border.
    EXPECT_EQ(RectOf(sides->LeftImg.Get())->anchorMin, glm::vec2(0, 0.5f));
    EXPECT_EQ(RectOf(sides->LeftImg.Get())->pivot, glm::vec2(0, 0.5f));
    EXPECT_EQ(RectOf(sides->RightImg.Get())->anchorMax, glm::vec2(1, 0.5f));
    EXPECT_EQ(RectOf(sides->MiddleImg.Get())->Rect().size, glm::vec2(50, 60));
    EXPECT_EQ(RectOf(sides->LeftImg.Get())->Rect().size, glm::vec2(20, 40));

    struct Case {
        float width, side;
    };
    // At 500 wide, each side gets (500 - 50) / 2 = 225. At 50 nothing is left, and at 30 the sum
    // would give -10, which is held at 0 while the middle keeps its 50.
    for (Case c : {Case{500, 225}, Case{50, 0}, Case{30, 0}}) {
        RectOf(sides)->sizeDelta.x = c.width;
        // The sides are fitted again during a frame, not by the change of size itself.
        Frames(1);
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(RectOf(sides->MiddleImg.Get())->Rect().size.x, 50);
        EXPECT_FLOAT_EQ(RectOf(sides->LeftImg.Get())->Rect().size.x, c.side);
        EXPECT_FLOAT_EQ(RectOf(sides->RightImg.Get())->Rect().size.x, c.side);
        EXPECT_FLOAT_EQ(RectOf(sides->LeftImg.Get())->Rect().size.y, 40) << "heights kept";
    }
}

// ---- a look at it

class UiEffectsGlTest : public testsupport::GlTest<UiEffectsGlTest> {
public:
    static constexpr float WindowScale = 0.5f;
};

TEST_F(UiEffectsGlTest, AToastOverTheCoverHalfwayUp) {
    // This fixture is not built on UiEffectsTest, so the data is reset here and the effects are
    // registered and built by hand.
    DataManager::ResetForTests();
    UiEffects::Register();
    auto* cam = GameObject::Create("world")->AddComponent<engine::Camera>();
    // A known colour behind the interface, so that a pixel above the cover can be compared with
    // it.
    cam->backgroundColor = engine::Color::FromBytes(38, 44, 58);
    UIManager* ui = UIManager::BuildRoot();
    UIFXManager* fx = UiEffects::Build(ui);
    fx->CutTo();
    fx->ToastText("There is no more steps to reverse!");
    // The cover is halfway through its one-second rise and the toast is fully faded in.
    Seconds(0.5f);
    engine::Renderer::RenderFrame();
    // The picture goes to the folder named in the environment, or to /tmp if none is set.
    const char* dir = std::getenv("GLASSWORKS_SHOTS");
    const std::string png = std::string(dir ? dir : "/tmp") + "/glassworks-uifx-toast-cover.png";
    ASSERT_TRUE(engine::Renderer::CapturePng(png));

    const glm::ivec2 size = engine::Renderer::ScreenSize();
    engine::Texture2D shot(size.x, size.y);
    // The pixels are read back apart from the saved picture, so the checks do not depend on
    // reading a PNG.
    ASSERT_TRUE(engine::Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
    // Halfway up: water below the middle, the background above it.
    const engine::Color low = shot.GetPixel(size.x / 10, size.y / 10);
    // Both samples are a tenth of the width from the left edge, well away from the middle of the
    // screen. Heights count from the bottom, so this one is near the top.
    const engine::Color high = shot.GetPixel(size.x / 10, size.y * 9 / 10);
    // Blue has to lead red by a clear margin. The background's own blue leads its red by only 20 /
    // 255, about 0.08, so it could not pass for water.
    EXPECT_GT(low.b, low.r + 0.2f) << "the cover's water";
    EXPECT_NEAR(high.b, 58 / 255.f, 0.05f) << "the world above the rising water";
    // The data outlives the test, so it is reset again for whichever one runs next.
    DataManager::ResetForTests();
}

}  // namespace
