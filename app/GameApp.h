// Boots the game from its launch options: the data folder, the stored settings, the seed; then runs
// it. Until the window exists the run is headless and prints the current level's table.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/CommandLine.h"

namespace engine {
class Window;
}

namespace GameApp {

// Exit status of the process: 0 success, 1 the game could not run, 2 a bad command line or script,
// 128 + the signal when SIGTERM or SIGINT stopped the run (after the frame in progress).
int Run(const LaunchOptions& options, std::ostream& out, std::ostream& err);

// From here on SIGTERM and SIGINT ask the running loop to stop at its next frame. The process's
// business (main), not a library's: tests that call Run keep the default handlers.
void InstallStopSignals();
// The signal that asked for the stop, or 0.
int StopSignal();
// One frame of the running game: the window's events (when there is a window) become input, the world
// runs, and its render hook draws and presents the frame.
void RunFrame(engine::Window* window, float dt);

// Draws the frame as the world stands, even when nothing changed, and writes it as a PNG: false, with
// a log line, when nothing is drawn (no renderer) or the file cannot be written.
bool Screenshot(const std::string& path);

// Stores each VALUE under its KEY: an integer when the whole text reads as a 32-bit integer, else a
// float when it reads as a finite float, else text.
void ApplySetPrefs(const std::vector<std::pair<std::string, std::string>>& prefs);

}  // namespace GameApp
