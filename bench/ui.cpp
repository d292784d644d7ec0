// What the interface costs a frame on the real game scene, headless with the null renderer: the home
// screen, then a level under the in-level menu, each measured quiet (nothing moving) and while an
// animation runs (the home tabs' page slides; the options pop-up opening and closing). Prints the mean
// and worst CPU time of a frame and heap allocations per frame, once warm.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/OptionsPopUp.h"
#include "bench/support/Callgrind.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game/GameController.h"
#include "ui/GameMenu.h"
#include "ui/HomePanel.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

struct Figures {
    double meanMs = 0, maxMs = 0;
    double allocationsPerFrame = 0;
    double batchBuildsPerFrame = 0;  // canvases whose batch was built again, summed over canvases
    double walksPerFrame = 0;        // canvases that walked their tree, summed over canvases
    int framesWithAllocations = 0, frames = 0;
};

// Runs frames, calling before(i) ahead of frame i (where the animation is poked), and measures them
// (GW_TRACE_ALLOCATIONS=1: the call stack of each allocation in a named measurement, on standard error);
// under callgrind, a named measurement is a dump of that name.
Figures Measure(int frames, const std::function<void(int)>& before = {}, const char* dump = nullptr) {
    const engine::FixedStep step;
    Figures f;
    long long allocations = 0, builds = 0, walks = 0;
    double sum = 0;
    // Summed over the canvases alive now (one walk over the components, outside the frame).
    auto canvasCounts = [](long long& builds, long long& walks) {
        builds = walks = 0;
        engine::GameObject::ForEachObjectOfType<engine::Canvas>([&](engine::Canvas* c) {
            builds += c->BatchBuilds();
            walks += c->Walks();
        });
    };
    if (dump) bench::CallgrindBegin();
    for (int i = 0; i < frames; ++i) {
        if (before) before(i);
        long long b0 = 0, w0 = 0;
        canvasCounts(b0, w0);
        const long long a0 = AllocationCount();
        TraceAllocations(dump && std::getenv("GW_TRACE_ALLOCATIONS") != nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        engine::World::Get().Frame(step.Step());
        const auto t1 = std::chrono::steady_clock::now();
        TraceAllocations(false);
        const long long a = AllocationCount() - a0;
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        sum += ms;
        f.maxMs = std::max(f.maxMs, ms);
        allocations += a;
        f.framesWithAllocations += a > 0;
        long long b1 = 0, w1 = 0;
        canvasCounts(b1, w1);
        builds += b1 - b0;
        walks += w1 - w0;
    }
    if (dump) bench::CallgrindEnd(dump);
    f.frames = frames;
    f.meanMs = sum / frames;
    f.allocationsPerFrame = static_cast<double>(allocations) / frames;
    f.batchBuildsPerFrame = static_cast<double>(builds) / frames;
    f.walksPerFrame = static_cast<double>(walks) / frames;
    return f;
}

void Print(const char* what, const Figures& f) {
    std::printf(
        "%-44s mean %.3f ms, max %.3f ms, allocations %.2f a frame (%d of %d frames allocate), "
        "canvas walks %.2f, batches built %.2f a frame\n",
        what, f.meanMs, f.maxMs, f.allocationsPerFrame, f.framesWithAllocations, f.frames, f.walksPerFrame,
        f.batchBuildsPerFrame);
}

// The home screen's tabs in turn, one every 30 frames: each slides a page in and tweens the tab bar.
void PokeHomeTabs(int frame) {
    auto* home = dynamic_cast<UI::HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
    if (!home || frame % 30) return;
    switch (frame / 30 % 4) {
        case 0:
            home->OnShopBtnClick();
            break;
        case 2:
            home->OnRoleBtnClick();
            break;
        default:
            home->OnHomeBtnClick();
            break;
    }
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
    // A player who has been here before: the game opens on the home screen.
    engine::Store::SetInt("HasSelectGender", 1);
    engine::Store::SetInt("IsFirstPlay", 0);
    engine::Store::SetInt("RetractUnlock", 1);
    engine::Store::SetInt("ShuffleUnlock", 1);
    GameController* game = GameScene::BuildGame();
    game->OnFakeLoadingFinish();
    const engine::FixedStep step;
    step.Frames(2);
    if (!UIInfo::HomePanel().ViewInstance) {
        std::printf("the home screen did not open\n");
        return 1;
    }

    std::printf("interface cost per frame, null renderer, after warm-up\n");
    step.Frames(240);            // enter animations end, caches fill
    Measure(240, PokeHomeTabs);  // warm-up of the tab animations
    Print("home screen, quiet:", Measure(300, {}, "bench_ui: home screen, quiet"));
    Print("home screen, tabs sliding:", Measure(240, PokeHomeTabs, "bench_ui: home screen, tabs sliding"));

    auto* main = dynamic_cast<UI::MainMenu*>(UIInfo::MainMenu().ViewInstance.Get());
    if (!main) {
        std::printf("the main page is not open\n");
        return 1;
    }
    main->OnStartBtnClick();
    step.Frames(240);
    if (!UIInfo::GameMenu().ViewInstance) {
        std::printf("the in-level menu did not open\n");
        return 1;
    }
    Measure(160, PokeOptions);  // warm-up
    step.Frames(120);
    Print("level with the in-level menu, quiet:", Measure(300, {}, "bench_ui: level, quiet"));
    Print("level, options pop-up opening and closing:",
          Measure(240, PokeOptions, "bench_ui: level, options pop-up"));

    if (bench::UnderCallgrind())
        std::printf("callgrind: each measurement above is the dump of its name, in this order\n");
    GameScene::TearDown();
    engine::World::Get().Clear();
    return 0;
}
