// The game's own cost on its heaviest table, the whole game around it: the home screen, a level started
// from it, and the 15-bottle table played under the in-level menu. Several pours are in flight, two of
// them into one bottle, bottles cork and fill; then the undo and shuffle buttons are tapped through the
// real input path. Null renderer: what is measured is the game's update, the interface, the material
// pass and building the draw lists, not the GPU. Prints the CPU time of a frame, heap allocations per
// frame once warm (quiet frames, frames that take a bottle tap, frames that take a button press), and
// draw calls per frame. Under callgrind the measured frames are one dump of their own (bench/README.md).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/Callgrind.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "game/GameController.h"
#include "progress/PropsData.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleData.h"
#include "ui/GameMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {
// Five pairs of half bottles that each pour into a full solved bottle, two bottles of colour 7 that
// both pour into the one empty bottle from its two sides, and two bottles of two colours for the
// shuffle (which leave the table unsolvable, so the level never ends under the benchmark).
PuzzleData HeaviestTable() {
    PuzzleData d;
    d.Puzzle = {101, 202, 303, 404, 505, 605, 101, 202, 303, 404, 505, 506, 707, 707, 0};
    d.ColorCount = 7;
    d.AdditionalBottle = 1;
    return d;
}

// Pairs of taps (from, to): two pours into bottle 14 first, then the five pairs.
const int kTaps[][2] = {{12, 14}, {13, 14}, {0, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}};

enum class FrameKind { Quiet, BottleTap, ButtonPress };

struct Run {
    std::vector<double> frameMs;
    std::vector<long long> allocations;
    std::vector<int> drawCalls;
    std::vector<FrameKind> kind;
    int undos = 0, shuffles = 0;  // presses the props' stock shows were taken
};

UI::GameMenu* Menu() {
    return dynamic_cast<UI::GameMenu*>(UIInfo::GameMenu().ViewInstance.Get());
}

Run Play(PlayController* play, bool traceAllocations = false) {
    BottleFactory::Instance()->ClearBottles();
    PlayerOperatorController::Instance()->Init();
    play->InitPuzzle(HeaviestTable());
    Run run;
    engine::FixedStep step;
    auto frame = [&](FrameKind kind) {
        const long long before = AllocationCount();
        TraceAllocations(traceAllocations);
        const auto t0 = std::chrono::steady_clock::now();
        engine::World::Get().Frame(step.Step());
        const auto t1 = std::chrono::steady_clock::now();
        TraceAllocations(false);
        // Read before the run's own vectors grow, so their growth is not charged to the frame.
        const long long allocations = AllocationCount() - before;
        run.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        run.allocations.push_back(allocations);
        run.drawCalls.push_back(engine::Renderer::Stats().drawCalls);
        run.kind.push_back(kind);
    };
    auto quiet = [&](int frames) {
        for (int i = 0; i < frames; ++i) frame(FrameKind::Quiet);
    };
    // A tap is a press on one frame and a release on the next.
    auto press = [&](const engine::Ref<engine::Button>& button) {
        UIManager* ui = UIManager::RecordedInstance();
        if (!button || !ui) return;
        engine::Input::QueueTap(ui->GetScreenPos(button->transform()));
        frame(FrameKind::ButtonPress);
        frame(FrameKind::ButtonPress);
    };
    for (auto& pair : kTaps) {
        for (int i : pair) {
            engine::Input::QueueTap(
                GameScene::BottleScreenPoint(*play->Bottles[static_cast<std::size_t>(i)]));
            frame(FrameKind::BottleTap);
            frame(FrameKind::BottleTap);
        }
    }
    quiet(180);  // the pours run out, corks go on, fills play
    UI::GameMenu* menu = Menu();
    const int retracts = PropsData::RetractCount(), shuffles = PropsData::ShuffleCount();
    if (menu) press(menu->RetractBtn);
    quiet(90);
    // The shuffle mixes the raised bottle: bottle 5 holds two colours.
    engine::Input::QueueTap(GameScene::BottleScreenPoint(*play->Bottles[5]));
    frame(FrameKind::BottleTap);
    frame(FrameKind::BottleTap);
    quiet(30);
    if (menu) press(menu->ShuffleBtn);
    quiet(90);
    run.undos = retracts - PropsData::RetractCount();
    run.shuffles = shuffles - PropsData::ShuffleCount();
    return run;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}
}  // namespace

int main() {
    engine::Log::SetEnabled(false);
    engine::Random::Seed(5);
    engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });  // null backend
    // As the game runs it: unchanged frames left out, drawn frames drawn only where the screen changed,
    // so what working that out costs is in the figures.
    engine::Redraw::SetSkipping(true);
    engine::Redraw::SetPartial(true);
    // A player who has been here before, with the props unlocked and a deep stock of them.
    engine::Store::SetInt("HasSelectGender", 1);
    engine::Store::SetInt("IsFirstPlay", 0);
    engine::Store::SetInt("RetractUnlock", 1);
    engine::Store::SetInt("ShuffleUnlock", 1);
    engine::Store::SetInt("Prop_RetractCount", 100000);
    engine::Store::SetInt("Prop_ShuffleCount", 100000);
    GameController* game = GameScene::BuildGame();
    game->OnFakeLoadingFinish();
    const engine::FixedStep step;
    step.Frames(240);  // the home screen's enter animations end
    auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
    if (!main) {
        std::printf("the main page is not open\n");
        return 1;
    }
    main->OnStartBtnClick();
    step.Frames(240);
    PlayController* play = PlayController::RecordedInstance();
    if (!Menu() || !play) {
        std::printf("the in-level menu did not open\n");
        return 1;
    }

    // Warm-up: pools, routine frames, timers, particle buffers and draw lists reach their size. The
    // bottle pool hands its instances out in a new order each level, so it takes a few rounds.
    for (int i = 0; i < 4; ++i) Play(play);
    bench::CallgrindBegin();
    // GW_TRACE_ALLOCATIONS=1: the call stack of every allocation in a measured frame, on standard error.
    const Run run = Play(play, std::getenv("GW_TRACE_ALLOCATIONS") != nullptr);
    bench::CallgrindEnd("bench_play: 15 bottles under the in-level menu");

    double sum = 0;
    long long alloc[3] = {0, 0, 0};
    int frames[3] = {0, 0, 0}, framesWithAlloc[3] = {0, 0, 0};
    int maxDraws = 0;
    long long drawSum = 0;
    for (std::size_t i = 0; i < run.frameMs.size(); ++i) {
        const auto k = static_cast<std::size_t>(run.kind[i]);
        sum += run.frameMs[i];
        drawSum += run.drawCalls[i];
        maxDraws = std::max(maxDraws, run.drawCalls[i]);
        alloc[k] += run.allocations[i];
        ++frames[k];
        framesWithAlloc[k] += run.allocations[i] > 0;
    }
    auto perFrame = [&](int k) { return frames[k] ? static_cast<double>(alloc[k]) / frames[k] : 0.0; };
    const double n = static_cast<double>(run.frameMs.size());
    std::printf(
        "heaviest table under the in-level menu: 15 bottles, 7 pours (two into one bottle), an undo and "
        "a shuffle tapped (%d and %d taken), %zu frames measured after warm-up\n",
        run.undos, run.shuffles, run.frameMs.size());
    std::printf("frame CPU time (game + interface + material pass + draw lists): mean %.3f ms, p99 %.3f ms, "
                "max %.3f ms\n",
                sum / n, Percentile(run.frameMs, 0.99), Percentile(run.frameMs, 1.0));
    std::printf(
        "heap allocations per frame: %.2f in quiet frames (%d of %d allocate), %.2f in bottle-tap frames "
        "(%d of %d), %.2f in button-press frames (%d of %d)\n",
        perFrame(0), framesWithAlloc[0], frames[0], perFrame(1), framesWithAlloc[1], frames[1], perFrame(2),
        framesWithAlloc[2], frames[2]);
    std::printf("draw calls per frame: mean %.1f, max %d\n", static_cast<double>(drawSum) / n, maxDraws);
    if (bench::UnderCallgrind())
        std::printf("callgrind: the measured %zu frames are the dump named bench_play\n", run.frameMs.size());
    GameScene::TearDown();
    engine::World::Get().Clear();
    return 0;
}
