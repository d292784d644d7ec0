// Warm frames of the real game allocate nothing: a press of the undo button, a pour on the level's
// table and the tap that starts its stream of particles, each repeated until every pool and buffer has
// reached its size, then counted; and, on their own, a particle burst bigger than any drawn before, an
// animator's first entry into a state and an analytics event on its way to the host. Its own
// executable, because counting needs the global operator new replaced for the whole binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "game/GameController.h"
#include "platform/Host.h"
#include "platform/Platform.h"
#include "progress/PropsData.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlassFill.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleData.h"
#include "tests/support/EngineFixture.h"
#include "ui/GameMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// Two bottles that pour into each other and back, and an empty one, so a pour can repeat for ever.
PuzzleData BackAndForth() {
    PuzzleData d;
    d.Puzzle = {101, 202, 0};
    d.ColorCount = 2;
    d.AdditionalBottle = 1;
    return d;
}

class WarmFrameAllocationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Random::Seed(5);
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });  // null backend
        engine::Store::SetInt("HasSelectGender", 1);
        engine::Store::SetInt("IsFirstPlay", 0);
        engine::Store::SetInt("RetractUnlock", 1);
        engine::Store::SetInt("Prop_RetractCount", 100000);
        GameController* game = GameScene::BuildGame();
        game->OnFakeLoadingFinish();
        engine::FixedStep().Frames(240);
        if (auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get()))
            main->OnStartBtnClick();
        engine::FixedStep().Frames(240);
    }
    static void TearDownTestSuite() {
        GameScene::TearDown();
        engine::World::Get().Clear();
    }

    void SetUp() override {
        play = PlayController::RecordedInstance();
        menu = dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
        ASSERT_NE(play, nullptr);
        ASSERT_NE(menu, nullptr);
        BottleFactory::Instance()->ClearBottles();
        PlayerOperatorController::Instance()->Init();
        play->InitPuzzle(BackAndForth());
        step.Frames(120);
    }

    // Allocations made by the frames of one round, after the same round has run warm rounds times.
    long long AllocationsOfAWarmRound(const std::function<void()>& round, int warm = 4) {
        for (int i = 0; i < warm; ++i) round();
        const long long before = AllocationCount();
        // GW_TRACE_ALLOCATIONS=1: the call stack of each allocation counted, on standard error.
        TraceAllocations(std::getenv("GW_TRACE_ALLOCATIONS") != nullptr);
        round();
        TraceAllocations(false);
        return AllocationCount() - before;
    }
    void TapBottle(int i) {
        engine::Input::QueueTap(GameScene::BottleScreenPoint(*play->Bottles[static_cast<std::size_t>(i)]));
        step.Frames(2);  // a press, then the release
    }
    void Press(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button);
        engine::Input::QueueTap(UIManager::RecordedInstance()->GetScreenPos(button->transform()));
        step.Frames(2);
    }

    engine::FixedStep step;
    PlayController* play = nullptr;
    UI::GameMenu* menu = nullptr;
};

TEST_F(WarmFrameAllocationTest, AnUndoPressAllocatesNothing) {
    const int undosBefore = PropsData::RetractCount();
    const long long n = AllocationsOfAWarmRound([&] {
        TapBottle(0);
        TapBottle(2);
        step.Frames(120);  // the pour runs out
        Press(menu->RetractBtn);
        step.Frames(90);
    });
    EXPECT_LT(PropsData::RetractCount(), undosBefore) << "the undo press never reached the button";
    EXPECT_EQ(n, 0);
}

TEST_F(WarmFrameAllocationTest, APourAllocatesNothing) {
    const long long n = AllocationsOfAWarmRound([&] {
        TapBottle(0);
        TapBottle(2);
        step.Frames(120);
        TapBottle(2);
        TapBottle(0);
        step.Frames(120);
    });
    EXPECT_EQ(n, 0);
}

TEST_F(WarmFrameAllocationTest, ABottleTapThatStartsAStreamAllocatesNothing) {
    engine::ParticleSystem* stream = play->Bottles[0]->BottleShow->PourOutFX;
    ASSERT_NE(stream, nullptr);
    auto* quads = stream->GetComponent<engine::ParticleRenderer>();
    ASSERT_NE(quads, nullptr);
    int mostQuads = 0;
    // The round counted is the taps that start the stream and the frames it flows in, then the pour
    // back, which leaves the table as it was.
    const long long n = AllocationsOfAWarmRound([&] {
        mostQuads = 0;
        TapBottle(0);
        TapBottle(2);
        for (int i = 0; i < 120; ++i) {
            step.Frames(1);
            mostQuads = std::max(mostQuads, quads->Quads().VertexCount() / 4);
        }
        TapBottle(2);
        TapBottle(0);
        step.Frames(120);
    });
    EXPECT_GT(mostQuads, 10) << "the stream never drew";
    EXPECT_EQ(n, 0);
}

// A particle system drawn on its own through the frame, with the null renderer.
class ParticleBurstAllocationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
        auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        camera->transform()->SetPosition({0, 0, -5});
    }
    void TearDown() override {
        engine::World::Get().SetRenderHook(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(ParticleBurstAllocationTest, ABurstBiggerThanAnyDrawnBeforeAllocatesNothing) {
    auto* go = engine::GameObject::Create("Burst");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.maxParticles = 200;
    ps->main.startLifetime = engine::MinMaxFloat::Constant(10.f);
    ps->emission.rateOverTime = 0;
    auto* quads = go->AddComponent<engine::ParticleRenderer>();
    ps->Emit(2);
    Frames(3);  // a small burst drawn: every buffer has been made
    ASSERT_EQ(quads->Quads().VertexCount(), 2 * 4);

    ps->Emit(150);
    const long long before = AllocationCount();
    Frames(1);
    const long long n = AllocationCount() - before;
    EXPECT_EQ(quads->Quads().VertexCount(), 152 * 4);
    EXPECT_EQ(n, 0) << "the quads' mesh grew with the burst";
}

// An animator in its default state for a while, then a trigger into a state it has never been in.
class FirstStateEntryAllocationTest : public testsupport::EngineTest {};

TEST_F(FirstStateEntryAllocationTest, EnteringAStateForTheFirstTimeAllocatesNothing) {
    engine::GameObject* root = engine::GameObject::Create("Panel");
    for (const char* name : {"Tab", "Bar"}) engine::GameObject::Create(name, root);
    auto slide = std::make_shared<engine::AnimationClip>("Slide");
    slide->SetCurve("Tab", "localPosition.x", engine::Curve::Linear(0, 0, 0.5f, 4));
    slide->SetCurve("Bar", "localScale.x", engine::Curve::Linear(0, 1, 0.5f, 2));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddTrigger("Go");
    controller->AddState("Rest");
    controller->AddState("Slide", slide);
    controller->AddTransition("Rest", "Slide").If("Go");
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(controller);
    Frames(10);  // the default state entered a while ago
    ASSERT_EQ(animator->CurrentStateName(), "Rest");

    animator->SetTrigger("Go");
    const long long before = AllocationCount();
    Frames(1);
    const long long n = AllocationCount() - before;
    ASSERT_EQ(animator->CurrentStateName(), "Slide");
    EXPECT_EQ(n, 0) << "the state's clip was bound on its first entry";
    Frames(60);
    EXPECT_FLOAT_EQ(root->transform()->Find("Tab")->LocalPosition().x, 4) << "the clip drives its objects";
}

// A host that only looks at the text it is given, as a phone's bridge reads it.
class ReadingHost : public IHost {
public:
    std::size_t textSeen = 0;
    std::optional<HostValue> Call(std::string_view, std::span<const HostArg> args) override {
        for (const HostArg& a : args)
            if (const auto* text = std::get_if<std::string_view>(&a)) textSeen += text->size();
        return std::nullopt;
    }
    std::string Describe() const override { return "ReadingHost"; }
};

TEST(HostCallAllocationTest, AnEventsTextReachesTheHostWithoutACopy) {
    auto owned = std::make_unique<ReadingHost>();
    ReadingHost* host = owned.get();
    Platform::InstallHost(std::move(owned));
    // Longer than any string keeps in itself, so a copy would allocate.
    const std::string title = "LevelFinishedWithoutProps", name = "LevelNumberReached",
                      value = "TwoHundredAndTwelve";
    const long long before = AllocationCount();
    Platform::FlurryLogEventMap(title, name, value);
    const long long n = AllocationCount() - before;
    EXPECT_EQ(host->textSeen, title.size() + name.size() + value.size());
    EXPECT_EQ(n, 0);
    Platform::ResetForTests();
}

}  // namespace
