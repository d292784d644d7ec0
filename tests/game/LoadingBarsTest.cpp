// The two loading bars: the start-up bar runs over real work, never far ahead of it, and hands over
// once at its random stop; the game scene's bar continues from that stop and reports its end once.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/ui/Slider.h"
#include "game/FakeGameLoading.h"
#include "game/GameLoading.h"
#include "platform/QualityManager.h"
#include "tests/support/EngineFixture.h"

namespace {

// Runs each bar alone on a bare object, frame by frame, and counts what it reports. MakeLoader
// gives the start-up loader small jobs that only count themselves, and its hand-over callback
// records how far the work and the bar had come. MakeBar builds the second bar, which starts from
// the number the first one leaves in the store. A frame is a sixtieth of a second here, so frame
// counts stand for times.
class LoadingBarsTest : public testsupport::EngineTest {
protected:
    // Quality is static and sets the bar's pace, so it is fixed at High here and reset in
    // TearDown.
    void SetUp() override {
        EngineTest::SetUp();
        QualityManager::hasInit = true;
        QualityManager::currentQuality = Quality::High;
    }
    void TearDown() override {
        QualityManager::ResetForTests();
        EngineTest::TearDown();
    }

    GameLoading* MakeLoader(int steps) {
        auto* go = engine::GameObject::Create("Loader");
        auto* loader = go->AddComponent<GameLoading>();
        loader->loadProgress = engine::GameObject::Create("Bar", go)->AddComponent<engine::Slider>();
        for (int i = 0; i < steps; ++i) loader->StartupWork.push_back([this] { ++stepsRun; });
        // The values are copied inside the callback because the test only looks again once the
        // whole frame has ended.
        loader->OnActivate = [this, loader] {
            ++activations;
            stepsAtActivation = stepsRun;
            shownAtActivation = loader->ShownPercent();
        };
        return loader;
    }

    int stepsRun = 0, activations = 0, stepsAtActivation = -1;
    float shownAtActivation = -1;
};

TEST_F(LoadingBarsTest, StartUpBarStaysNearTheWorkAndHandsOverOnceAtItsStop) {
    GameLoading* loader = MakeLoader(120);  // slower than the bar: it must wait for the work
    int frames = 0;
    // The limit turns a bar that never hands over into a failed check below instead of an endless
    // loop.
    while (activations == 0 && frames < 2000) {
        Frames(1);
        ++frames;
        // With WorkProgress at 0.25 the target may stand at 45 at most.
        ASSERT_LE(loader->fakeTarget, static_cast<int>(loader->WorkProgress() * 100) + 20)
            << "the bar ran more than 20 points ahead of the work at frame " << frames;
    }
    ASSERT_EQ(activations, 1);
    EXPECT_EQ(stepsAtActivation, 120) << "handed over before the start-up work was done";
    EXPECT_GE(loader->currentFakeTargetMax, GameLoading::FakeTargetMin);
    EXPECT_LE(loader->currentFakeTargetMax, GameLoading::FakeTargetMax);
    EXPECT_NEAR(shownAtActivation, loader->currentFakeTargetMax, 0.001f);
    EXPECT_EQ(engine::Store::GetInt(GameLoading::FakeLoadingTargetKey, -1), loader->currentFakeTargetMax);
    Frames(30);
    EXPECT_EQ(activations, 1) << "the game scene is activated only once";
}

TEST_F(LoadingBarsTest, NoWorkBeforeTheFirstFifthOfASecond) {
    MakeLoader(3);
    Frames(11);  // 0.183 s
    EXPECT_EQ(stepsRun, 0);
    // 14 frames make 0.233 s, just past the fifth of a second.
    Frames(3);
    EXPECT_GT(stepsRun, 0);
}

TEST_F(LoadingBarsTest, AWeakerDeviceMovesTheBarEverySecondFrame) {
    // Clearing the world removes the previous loader, so only the new one can raise activations. A
    // run that never hands over returns 2000.
    auto framesToHandOver = [this](Quality quality) {
        engine::World::Get().Clear();
        activations = 0;
        QualityManager::currentQuality = quality;
        engine::Random::Seed(7);  // the same stop for both
        MakeLoader(1);
        int frames = 0;
        while (activations == 0 && frames < 2000) {
            Frames(1);
            ++frames;
        }
        return frames;
    };
    const int high = framesToHandOver(Quality::High);
    const int medium = framesToHandOver(Quality::Medium);
    EXPECT_GT(high, 60);
    // With high at 100, medium may lie between 184 and 216.
    EXPECT_NEAR(medium, 2 * high, 16) << "high " << high << ", medium " << medium;
}

class GameBarTest : public testsupport::EngineTest {
protected:
    // The stored stop must be written before this is called, as both tests do.
    FakeGameLoading* MakeBar() {
        auto* go = engine::GameObject::Create("GameBar");
        bar = go->AddComponent<FakeGameLoading>();
        slider = engine::GameObject::Create("Slider", go)->AddComponent<engine::Slider>();
        bar->loadProgress = slider;
        bar->OnFakeLoadingFinish = [this] { ++finishes; };
        return bar;
    }
    FakeGameLoading* bar = nullptr;
    engine::Slider* slider = nullptr;
    int finishes = 0;
};

TEST_F(GameBarTest, ContinuesFromTheStoredStopFillsAndLingersBeforeHandingOver) {
    engine::Store::SetInt(GameLoading::FakeLoadingTargetKey, 80);
    MakeBar();
    Frames(1);  // Start, then the first step
    EXPECT_NEAR(slider->Value(), 0.81f, 1e-5f);
    // One point a frame: 81 + 19 = 100, a full slider. The hand-over waits for 110.
    Frames(19);
    EXPECT_NEAR(slider->Value(), 1.f, 1e-5f);
    Frames(9);  // 109: full, still showing
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(bar->gameObject()->ActiveSelf());
    Frames(1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(bar->gameObject()->ActiveSelf());
    Frames(20);
    EXPECT_EQ(finishes, 1);
}

TEST_F(GameBarTest, StartsAtSeventyWhenNothingUsableIsStored) {
    const struct {
        bool stored;
        int value;
        bool warns;
    } cases[] = {{false, 0, false}, {true, -100000, true}, {true, 5000, true}};
    for (const auto& c : cases) {
        // The last case's bar must go first, or it could add to finishes.
        engine::World::Get().Clear();
        engine::Store::Close();
        if (c.stored) engine::Store::SetInt(GameLoading::FakeLoadingTargetKey, c.value);
        // Capturing starts before the bar exists, so a warning from its start is caught.
        engine::LogCapture log;
        finishes = 0;
        MakeBar();
        Frames(1);
        EXPECT_EQ(bar->progress, 71) << c.value;
        EXPECT_EQ(log.Contains("FakeLoadingTarget out of range"), c.warns) << c.value;
        // 71 + 39 = 110, the hand-over point.
        Frames(39);
        EXPECT_EQ(finishes, 1) << c.value;
    }
}

}  // namespace
