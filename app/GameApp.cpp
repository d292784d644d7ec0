#include "app/GameApp.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "content/Content.h"
#include "content/GameScene.h"
#include "content/TuningValues.h"
#include "engine/Application.h"
#include "engine/Compat.h"
#include "engine/DataFolder.h"
#include "engine/FixedStep.h"
#include "engine/FramePacer.h"
#include "engine/GameObject.h"
#include "engine/InputSdl.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Redraw.h"
#include "engine/Store.h"
#include "engine/Web.h"
#include "engine/Window.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/GlBackend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/Autoplay.h"
#include "game/Script.h"
#include "game/debug/DevTools.h"
#include "game/debug/LiquidScene.h"
#include "platform/DesktopHost.h"
#include "platform/Platform.h"
#include "platform/QualityManager.h"
#include "platform/ToastOverlay.h"
#include "progress/LevelController.h"
#include "puzzle/PlayController.h"
#include "puzzle/PuzzleController.h"
#include "puzzle/TableText.h"
#include "ui/UIFXManager.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace GameApp {
namespace {
namespace fs = std::filesystem;

// Written only by the handler, read once a frame by whichever loop runs. Lock-free, so safe to store
// from a handler, and atomic because the signal may land on any of the renderer's threads.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    gStopSignal.store(signal, std::memory_order_relaxed);
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

template <class T>
bool ReadsAs(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Headless without a script there is nothing to watch: show the table as text instead.
int PrintTable(std::ostream& out, std::ostream& err) {
    const int level = LevelController::LevelNum();
    auto puzzle = LevelController::LoadOldLevelPuzzle(level);
    if (!puzzle) {
        err << "level " << level << " could not be loaded; see the log above\n";
        return 1;
    }
    out << "Level " << level << ": " << puzzle->Puzzle.size() << " bottles, " << puzzle->ColorCount
        << " colours\n"
        << TableText::Render(puzzle->Puzzle);
    return 0;
}

}  // namespace

void RunFrame(engine::Window* window, float dt) {
    if (window) {
        // Pointer positions come in the window's units; read each time, since the window may have
        // been resized (a resize in this very poll takes effect with the next event).
        window->SetEventCallback([window](const SDL_Event& e) { engine::FeedSdlEvent(e, window->Size()); });
        window->PollEvents();
    }
    // The world's render hook draws and presents: a second swap here would show an undefined back
    // buffer and, under vsync, halve the frame rate.
    engine::World::Get().Frame(dt);
}

namespace {

// The script's commands, or nothing with the reason written to err. Read before the game boots, so a
// bad script costs no start-up.
std::optional<std::vector<ScriptCommand>> LoadScript(const fs::path& file, std::ostream& err) {
    const std::string name = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        err << "glassworks: script " << name << " does not exist\n";
        return std::nullopt;
    }
    // Opening a folder succeeds and reading it yields nothing: it would run as an empty script.
    if (status.type() == fs::file_type::directory) {
        err << "glassworks: script " << name << " is a folder, not a file\n";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "glassworks: cannot read script " << name << " (" << std::strerror(errno) << ")\n";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        err << "glassworks: cannot read script " << name << "\n";
        return std::nullopt;
    }
    std::string error;
    auto commands = Script::Parse(text.str(), name, error);
    if (!commands) err << "glassworks: " << error << "\n";
    return commands;
}

int RunScript(const std::vector<ScriptCommand>& commands, const std::string& name, engine::Window* window,
              std::ostream& err) {
    ScriptHost host;
    host.RunFrames = [window](int n) {
        for (int i = 0; i < n; ++i) {
            if (StopSignal() || engine::Application::QuitRequested()) return false;
            RunFrame(window, engine::FixedStep::DefaultStep);
        }
        return true;
    };
    host.BottleScreenPosition = [](int index) -> std::optional<glm::vec2> {
        const auto& bottles = PlayController::Instance()->Bottles;
        if (index < 0 || index >= static_cast<int>(bottles.size()) || !bottles[index]) return std::nullopt;
        return GameScene::BottleScreenPoint(*bottles[index]);
    };
    // A script is written on the reference screen: its taps land on the button that was there, or on
    // the same spot of the table, wherever this screen's layout put them.
    host.ScreenPoint = [](glm::vec2 reference) {
        if (auto onInterface = engine::Canvas::ReferenceToScreenPoint(reference)) return *onInterface;
        return engine::Screen::ReferenceToScreenPoint(reference);
    };
    host.Screenshot = [](const std::string& path) { return Screenshot(path); };
    host.OpenView = [](const std::string& name) {
        UIData* entry = UIInfo::FindByName(name);
        if (!entry) return false;
        UIManager::Instance()->ShowUIWithEnter(*entry);
        return true;
    };
    host.CloseView = [](const std::string& name) {
        UIData* entry = UIInfo::FindByName(name);
        if (!entry || !entry->ViewInstance) return false;
        UIManager::Instance()->CloseUI(*entry, {}, false);
        return true;
    };
    std::string error;
    const int status = Script::Run(commands, host, name, error);
    if (status != 0) err << "glassworks: " << error << "\n";
    return status;
}

int RunAutoplay(int levels, engine::Window* window, std::ostream& out, std::ostream& err) {
    Autoplay::Host host;
    host.BottleScreenPosition = [](int index) -> std::optional<glm::vec2> {
        const auto& bottles = PlayController::Instance()->Bottles;
        if (index < 0 || index >= static_cast<int>(bottles.size()) || !bottles[index]) return std::nullopt;
        return GameScene::BottleScreenPoint(*bottles[index]);
    };
    // Flushed line by line: whoever watches the run (the crash test) reads it as it happens.
    host.Report = [&out](const std::string& line) { out << line << std::endl; };
    Autoplay autoplay(levels, host);
    autoplay.AddStandardRules();
    for (;;) {
        switch (autoplay.Step()) {
            case Autoplay::Status::Done:
                out << "autoplay: done, " << autoplay.LevelsWon() << " levels won" << std::endl;
                return 0;
            case Autoplay::Status::Stuck:
                err << "glassworks: " << autoplay.Message() << "\n";
                return 1;
            case Autoplay::Status::Running:
                break;
        }
        if (window && window->QuitRequested()) {
            err << "glassworks: autoplay stopped: the window was closed\n";
            return 1;
        }
        if (engine::Application::QuitRequested()) {
            err << "glassworks: autoplay stopped: the game was quit\n";
            return 1;
        }
        if (StopSignal()) return 0;
        RunFrame(window, engine::FixedStep::DefaultStep);
    }
}

void RunWindow(engine::Window& window) {
    using Clock = std::chrono::steady_clock;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames itself (its animation frame callback).
    auto frame = [&window, last = Clock::now()]() mutable {
        const auto now = Clock::now();
        // A long stall (a hidden tab) must not fling every tween to its end.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        RunFrame(&window, dt);
    };
    engine::web::RunMainLoop(frame);
#else
    const auto origin = Clock::now();
    const auto seconds = [origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    const float refresh = window.RefreshRate();
    engine::FramePacer pacer(refresh, window.SwapInterval());
    engine::Log::Debug("window: paced at " + std::to_string(1.f / pacer.Period()) + " Hz (display " +
                       std::to_string(refresh) + (pacer.WaitsInSwap() ? "), waiting in the swap" : "), sleeping"));
    double last = seconds();
    while (!window.QuitRequested() && !engine::Application::QuitRequested() && !StopSignal()) {
        const double start = seconds();
        // A long stall (a dragged window, a debugger) must not fling every tween to its end.
        const float dt = std::min(static_cast<float>(start - last), 0.1f);
        last = start;
        const std::uint64_t presents = window.Presents();
        RunFrame(&window, dt);
        const double sleep = pacer.SleepAfter(start, seconds(), window.Presents() != presents);
        if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
#endif
}
}  // namespace

void InstallStopSignals() {
    // SDL would otherwise turn these into a quit event that only a window's loop ever reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // One signal asks for a clean stop; a second, should a frame never end, ends the process at once.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal() {
    return gStopSignal.load(std::memory_order_relaxed);
}

bool Screenshot(const std::string& path) {
    // The frame just run may have been skipped as unchanged, and what the back buffer holds after a
    // present is not to be trusted: the picture is drawn afresh.
    engine::Redraw::MarkWhole();
    engine::Renderer::RenderFrame();
    return engine::Renderer::CapturePng(path);
}

void ApplySetPrefs(const std::vector<std::pair<std::string, std::string>>& prefs) {
    for (const auto& [key, value] : prefs) {
        int n = 0;
        float f = 0;
        if (ReadsAs(value, n))
            engine::Store::SetInt(key, n);
        else if (ReadsAs(value, f) && std::isfinite(f))
            engine::Store::SetFloat(key, f);
        else
            engine::Store::SetString(key, value);
    }
}

int Run(const LaunchOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<std::vector<ScriptCommand>> script;
    if (options.script) {
        script = LoadScript(*options.script, err);
        if (!script) return 2;
    }

    engine::Log::SetTerminalLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    const auto folder = engine::DataFolder::Set(engine::DataFolder::Resolve(options.dataDir));
    // The whole log, every level, for a bug report; none for a run without a data folder.
    struct LogFileScope {
        ~LogFileScope() { engine::Log::CloseFile(); }
    } logFileScope;
#ifndef __EMSCRIPTEN__
    // A page's log is its console: a file in the save folder would be copied to IndexedDB at every save.
    if (!folder.empty()) engine::Log::OpenFile(folder / engine::Log::FileName);
#endif
    // Without a folder the store stays in memory; the folder's own line has already said so.
    if (!folder.empty()) engine::Store::Open(folder / engine::Store::DefaultFileName);
    ApplySetPrefs(options.setPrefs);

    if (options.printPrefs) {
        // A stored text may hold anything; escaped, every entry stays one line.
        for (const auto& [key, value] : engine::Store::Entries())
            out << PrintableText(key, "=") << '=' << PrintableText(value) << '\n';
        engine::Store::Close();
        return 0;
    }

    engine::Random::Seed(options.seed ? *options.seed
                                      : static_cast<std::uint64_t>(
                                            std::chrono::steady_clock::now().time_since_epoch().count()));

    int status = 0;
    engine::Application::ResetQuit();
    if (options.headless && !options.script && !options.autoplay && options.scene == LaunchScene::Game) {
        status = PrintTable(out, err);
    } else {
        std::unique_ptr<engine::Window> window;
        if (options.noRender && options.window) {
            // Nothing is drawn, but everything is laid out for the screen asked for.
            engine::Renderer::Init(
                std::make_unique<engine::NullBackend>(glm::ivec2(options.window->width, options.window->height)));
        }
        if (!options.noRender) {
            engine::WindowOptions wo;
            wo.headless = options.headless;
            if (options.window) wo.size = {options.window->width, options.window->height};
            window = engine::Window::Open(wo);
            if (!window) {
                err << "glassworks: no window could be opened; see the log above\n";
                engine::Store::Close();
                return 1;
            }
            engine::Renderer::Init(std::make_unique<engine::GlBackend>(*window));
        }
        engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
        // A frame in which nothing on screen changed is not drawn; screenshots draw regardless. A frame
        // that draws draws only where the screen changed, unless asked to draw it whole.
        engine::Redraw::SetSkipping(true);
        engine::Redraw::SetPartial(!options.fullRedraw);
        // Headless runs stay silent unless SDL_AUDIODRIVER names a driver (disk writes what plays);
        // no device at all is no error, the game plays on silently.
        engine::audio::AudioDevice::OpenForRun(options.headless);
        // The host exists before the bridge wakes, as a phone's activity does.
        std::unique_ptr<DesktopHost> desktop;
        if (!options.noHost) {
            desktop = std::make_unique<DesktopHost>();
            desktop->onToast = [](const std::string& text, float seconds) {
                ToastOverlay::Show(text, seconds);
            };
        }
        Platform::InstallHost(std::move(desktop));
        Platform::Instance();
        QualityManager::CurrentQuality();  // detected once, at start-up, before anything reads it
        // Developer keys (T runs the cut transition, F1 the test panel) and tools only on request: every desktop player has a
        // keyboard, and a stray key must not block the screen.
        const char* debugKeys = std::getenv("GLASSWORKS_DEBUG_KEYS");
        UIFXManager::DebugKeys = debugKeys && std::string_view(debugKeys) == "1";
        if (options.scene == LaunchScene::Liquid) {
            Content::RegisterAll();
            TuningValues::Apply(*GlobalRef::Instance());
            LiquidTestScene::Build();
        } else {
            // The loader bar runs over the start-up work, then the game scene takes over.
            GameScene::BuildLoader();
            if (UIFXManager::DebugKeys) DevTools::Install();
        }

        if (script)
            status = RunScript(*script, options.script->string(), window.get(), err);
        else if (options.autoplay)
            status = RunAutoplay(*options.autoplay, window.get(), out, err);
        else
            RunWindow(*window);
#ifdef __EMSCRIPTEN__
        if (!script && !options.autoplay) {
            // The page calls every frame from now on and the game lives as long as the page: nothing
            // is torn down, and the window stays with the main loop.
            (void)window.release();
            return 0;
        }
#endif

        engine::World::Get().SendQuit();
        engine::World::Get().SetRenderHook(nullptr);
        engine::Log::Info("renderer: " + std::to_string(engine::Redraw::FramesDrawn()) + " frames drawn, " +
                          std::to_string(engine::Redraw::FramesSkipped()) + " unchanged and left out");
        engine::Redraw::Reset();
        GameScene::TearDown();
        engine::World::Get().Clear();
        Platform::InstallHost(nullptr);
        engine::audio::AudioDevice::Close();
        engine::Renderer::Shutdown();
        window.reset();
        if (const int signal = StopSignal()) {
            err << "glassworks: stopped by " << SignalName(signal) << "\n";
            status = 128 + signal;
        }
    }
    engine::World::Get().SendQuit();
    engine::World::Get().Clear();
    engine::Store::Close();
    return status;
}

}  // namespace GameApp
