// The game's own cost on its heaviest table: 15 bottles, several pours in flight, two of them into one
// bottle, bottles corking and filling. Null renderer (--no-render): what is measured is the game's
// update, its material pass and building the draw lists, not the GPU. Prints the CPU time of a frame,
// heap allocations per frame once warm, and draw calls per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleData.h"

namespace {
// Six pairs of half bottles that each pour into a full solved bottle, two bottles of colour 7 that
// both pour into the one empty bottle from its two sides, and one plain full bottle to look at.
PuzzleData HeaviestTable() {
    PuzzleData d;
    d.Puzzle = {101, 202, 303, 404, 505, 606, 101, 202, 303, 404, 505, 606, 707, 707, 0};
    d.ColorCount = 7;
    d.AdditionalBottle = 1;
    return d;
}

// Pairs of taps (from, to): two pours into bottle 14 first, then the six pairs.
const int kTaps[][2] = {{12, 14}, {13, 14}, {0, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}};

struct Run {
    std::vector<double> frameMs;
    std::vector<long long> allocations;
    std::vector<int> drawCalls;
    std::vector<bool> tapFrame;  // a tap arrived (a pour routine may start) in this frame
};

Run Play(PlayController* play) {
    BottleFactory::Instance()->ClearBottles();
    PlayerOperatorController::Instance()->Init();
    play->InitPuzzle(HeaviestTable());
    Run run;
    engine::FixedStep step;
    auto frame = [&](bool tap) {
        const long long before = AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        engine::World::Get().Frame(step.Step());
        const auto t1 = std::chrono::steady_clock::now();
        run.frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        run.allocations.push_back(AllocationCount() - before);
        run.drawCalls.push_back(engine::Renderer::Stats().drawCalls);
        run.tapFrame.push_back(tap);
    };
    for (auto& pair : kTaps) {
        for (int i : pair) {
            engine::Input::QueueTap(
                GameScene::BottleScreenPoint(*play->Bottles[static_cast<std::size_t>(i)]));
            frame(true);
            frame(true);
        }
    }
    for (int i = 0; i < 240; ++i) frame(false);  // the pours run out, corks go on, fills play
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
    const GameScene::Parts scene = GameScene::Build();
    engine::FixedStep().Frames(2);

    // Warm-up: pools, routine frames, timers, particle buffers and draw lists reach their size. The
    // bottle pool hands its instances out in a new order each level, so it takes a few rounds.
    for (int i = 0; i < 4; ++i) Play(scene.play);
    const Run run = Play(scene.play);

    double sum = 0;
    long long allocQuiet = 0, allocTap = 0;
    int quietFrames = 0, tapFrames = 0, quietFramesWithAlloc = 0, maxDraws = 0;
    long long drawSum = 0;
    for (std::size_t i = 0; i < run.frameMs.size(); ++i) {
        sum += run.frameMs[i];
        drawSum += run.drawCalls[i];
        maxDraws = std::max(maxDraws, run.drawCalls[i]);
        if (run.tapFrame[i]) {
            allocTap += run.allocations[i];
            ++tapFrames;
        } else {
            allocQuiet += run.allocations[i];
            ++quietFrames;
            if (run.allocations[i]) ++quietFramesWithAlloc;
        }
    }
    const double n = static_cast<double>(run.frameMs.size());
    std::printf(
        "heaviest table: 15 bottles, 8 pours (two into one bottle), %zu frames measured after warm-up\n",
        run.frameMs.size());
    std::printf(
        "frame CPU time (update + material pass + draw lists): mean %.3f ms, p99 %.3f ms, max %.3f ms\n",
        sum / n, Percentile(run.frameMs, 0.99), Percentile(run.frameMs, 1.0));
    std::printf(
        "heap allocations per frame: %.2f in frames without a tap (%d of %d such frames allocate), "
        "%.2f in frames that take a tap and may start a pour\n",
        quietFrames ? static_cast<double>(allocQuiet) / quietFrames : 0.0, quietFramesWithAlloc, quietFrames,
        tapFrames ? static_cast<double>(allocTap) / tapFrames : 0.0);
    std::printf("draw calls per frame: mean %.1f, max %d\n", static_cast<double>(drawSum) / n, maxDraws);
    GameScene::TearDown();
    engine::World::Get().Clear();
    return 0;
}
