// What a frame really costs when it is drawn: the whole game at 720x1280 offscreen through the real GL
// backend (on these machines Mesa's llvmpipe, where every shaded pixel is CPU time). Three scenes: the
// 15-bottle table with three pours always in flight under the in-level menu, the quiet home screen, and
// the options pop-up opening and closing over a level. Prints frames per second of wall time and the
// process's CPU milliseconds per frame, all threads (the rasterizer's included).
//
// Each scene is measured twice: as the game draws (unchanged frames left out, a changed frame drawn
// only where the screen changed), and every frame drawn whole. Each line gives the screen pixels
// drawn again a frame, on average.
//
// Each frame ends with a one-pixel read-back, so the driver has finished the frame before the next
// begins and the figures are not flattered by queued work.
#include <sys/resource.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/OptionsPopUp.h"
#include "content/GameScene.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/GameController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/BottleState.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/PuzzleData.h"
#include "ui/GameMenu.h"
#include "ui/MainMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

// With --profile, every draw, clear and copy is finished on its own and timed, so the cost of each
// camera's materials can be told apart. Run with LP_NUM_THREADS=1 for the figures to be CPU time.
class ProfilingBackend final : public engine::GlBackend {
public:
    using GlBackend::GlBackend;

    void BeginFrame() override {
        if (on) ++frames;
        GlBackend::BeginFrame();
    }
    void SetCamera(const engine::CameraState& state) override {
        camera_ = state.camera ? state.camera->gameObject()->Name() : std::string("(blit)");
        GlBackend::SetCamera(state);
    }
    void Draw(const engine::DrawCall& call) override {
        std::string key = camera_ + " | ";
        if (call.material) {
            key += call.material->Name();
            key += " [";
            key += call.material->GetShader() ? call.material->GetShader()->Name() : std::string("?");
            key += "]";
        }
        for (const std::string& w : without)
            if (key.find(w) != std::string::npos) return;
        Timed(key, [&] { GlBackend::Draw(call); });
    }
    void Clear(bool color, bool depth, const engine::Color& c) override {
        Timed(camera_ + " | clear", [&] { GlBackend::Clear(color, depth, c); });
    }
    void CopyPixels(engine::RenderTexture* source, const glm::ivec4& sourceRect, engine::RenderTexture* dest,
                    const glm::ivec4& destRect, engine::CopyBuffers what) override {
        Timed(camera_ + " | copy", [&] { GlBackend::CopyPixels(source, sourceRect, dest, destRect, what); });
    }

    bool on = false;
    std::vector<std::string> without;  // draws whose "camera | material [shader]" holds one of these are left out
    long frames = 0;  // drawn while on
    struct Entry {
        double ms = 0;
        long calls = 0;
    };
    std::map<std::string, Entry> entries;

private:
    template <class F>
    void Timed(const std::string& key, F&& f) {
        if (!on) return f();
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        f();
        glFinish();
        Entry& e = entries[key];
        e.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++e.calls;
    }
    std::string camera_;
};

ProfilingBackend* g_profiler = nullptr;
bool g_printRects = false;  // --rects: each drawn frame's dirty rectangles

void PrintProfile(const char* what, int frames) {
    if (!g_profiler || !g_profiler->on) return;
    std::vector<std::pair<std::string, ProfilingBackend::Entry>> rows(g_profiler->entries.begin(),
                                                                       g_profiler->entries.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    double total = 0;
    for (const auto& r : rows) total += r.second.ms;
    std::printf("  profile of %s %ld frames drawn of %d; %.2f ms a frame in draws, clears and copies\n", what,
                g_profiler->frames, frames, total / frames);
    g_profiler->frames = 0;
    for (const auto& [key, e] : rows)
        std::printf("  %8.3f ms  %5.1f calls  %s\n", e.ms / frames, static_cast<double>(e.calls) / frames,
                    key.c_str());
    g_profiler->entries.clear();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);  // every thread of the process, the driver's included
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Figures {
    double fps = 0, cpuMsPerFrame = 0, wallMsPerFrame = 0;
    double pixelsPerFrame = 0;
    double poursInFlight = 0;  // bottles pouring out, mean over the frames
};

int PouringBottles() {
    const PlayController* play = PlayController::RecordedInstance();
    int n = 0;
    if (play)
        for (const Bottle* b : play->Bottles) n += b->State == BottleState::TransferWaterFrom;
    return n;
}

Figures Measure(int frames, const std::function<void(int)>& before = {}) {
    const engine::FixedStep step;
    engine::Texture2D pixel(1, 1);
    const double cpu0 = CpuSeconds();
    const long long pixels0 = engine::Redraw::PixelsDrawn();
    long long pouring = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (before) before(i);
        engine::World::Get().Frame(step.Step());
        if (g_printRects && engine::Redraw::Skipping()) {
            std::printf("frame %d:", i);
            for (const auto& r : engine::Redraw::Region().Rects()) std::printf(" [%d,%d-%d,%d]", r.x0, r.y0, r.x1, r.y1);
            std::printf(engine::Redraw::Region().Whole() ? " whole\n" : "\n");
        }
        engine::Renderer::ReadPixels(nullptr, {0, 0, 1, 1}, pixel);
        pouring += PouringBottles();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    Figures f;
    f.fps = frames / wall;
    f.wallMsPerFrame = 1000.0 * wall / frames;
    f.cpuMsPerFrame = 1000.0 * cpu / frames;
    f.poursInFlight = static_cast<double>(pouring) / frames;
    f.pixelsPerFrame = static_cast<double>(engine::Redraw::PixelsDrawn() - pixels0) / frames;
    return f;
}

void Print(const char* what, const Figures& f, int frames) {
    std::printf("%-56s %6.1f fps  %7.2f ms wall a frame  %7.2f ms CPU a frame (all threads)", what, f.fps,
                f.wallMsPerFrame, f.cpuMsPerFrame);
    if (f.poursInFlight > 0) std::printf("  %.1f pours in flight on average", f.poursInFlight);
    std::printf("  %.0f pixels drawn a frame", f.pixelsPerFrame);
    std::printf("\n");
    PrintProfile(what, frames);
    std::fflush(stdout);
}

// Six half bottles pouring into full ones, and three more pairs: enough that three pours are always
// under way when the taps below are spread out.
PuzzleData FifteenBottles() {
    PuzzleData d;
    d.Puzzle = {101, 202, 303, 404, 505, 606, 101, 202, 303, 404, 505, 606, 707, 707, 0};
    d.ColorCount = 7;
    d.AdditionalBottle = 1;
    return d;
}

// Keeps three pours in flight: every 27 frames a new pair is tapped; after the last pair the table is
// set up again (pours take about a second, so three overlap).
void KeepThreePours(int frame) {
    static const int kPairs[][2] = {{0, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {12, 14}, {13, 14}};
    PlayController* play = PlayController::RecordedInstance();
    if (!play || frame % 27) return;
    const int slot = frame / 27 % 10;  // eight pairs, then two slots for the last pours to land
    if (slot == 0) {
        BottleFactory::Instance()->ClearBottles();
        PlayerOperatorController::Instance()->Init();
        play->InitPuzzle(FifteenBottles());
    }
    if (slot >= 8) return;
    for (int i : kPairs[slot])
        engine::Input::QueueTap(GameScene::BottleScreenPoint(*play->Bottles[static_cast<std::size_t>(i)]));
}

}  // namespace

int main(int argc, char** argv) {
    bool profile = false;
    for (int i = 1; i < argc; ++i) profile = profile || std::strcmp(argv[i], "--profile") == 0;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    engine::Log::SetEnabled(false);
    engine::Random::Seed(5);
    engine::WindowOptions wo;
    wo.headless = true;
    std::unique_ptr<engine::Window> window = engine::Window::Open(wo);
    if (!window) {
        std::printf("no OpenGL ES 3.0 context could be made offscreen\n");
        return 1;
    }
    auto backend = std::make_unique<ProfilingBackend>(*window);
    g_profiler = backend.get();
    // --without TEXT leaves out matching draws, to read what they cost from the difference.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--without") == 0) backend->without.emplace_back(argv[++i]);
    for (int i = 1; i < argc; ++i) g_printRects = g_printRects || std::strcmp(argv[i], "--rects") == 0;
    engine::Renderer::Init(std::move(backend));
    engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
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
    const glm::ivec2 size = engine::Renderer::ScreenSize();
    std::printf("drawn frames at %dx%d offscreen, GL backend, after warm-up\n", size.x, size.y);

    step.Frames(240);
    // Both ways: as the game draws, then every frame drawn whole as with no skipping.
    auto bothWays = [&](const char* what, int frames, const std::function<void(int)>& before) {
        for (const bool asGame : {true, false}) {
            engine::Redraw::SetSkipping(asGame);
            engine::Redraw::SetPartial(asGame);
            g_profiler->on = profile;
            const Figures f = Measure(frames, before);
            Print((std::string(what) + (asGame ? " as drawn" : " whole")).c_str(), f, frames);
            g_profiler->on = false;
        }
        engine::Redraw::SetSkipping(false);
    };
    bothWays("home screen, quiet:", 240, {});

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
    g_profiler->on = false;
    Measure(200, KeepThreePours);  // warm-up: pools, shaders, the particle buffers
    bothWays("15 bottles, three pours, in-level menu:", 400, KeepThreePours);
    step.Frames(240);
    Measure(80, PokeOptions);
    bothWays("level, options pop-up opening and closing:", 320, PokeOptions);
    g_profiler = nullptr;

    engine::World::Get().SetRenderHook(nullptr);
    GameScene::TearDown();
    engine::World::Get().Clear();
    engine::Renderer::Shutdown();
    return 0;
}
