// The command line of the game executable, parsed into launch options. Parsing never exits: a bad
// argument comes back as an error text for the caller to print.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A run can autoplay at most every level of the game.
inline constexpr int MaxAutoplayLevels = 300;

// --window sides, pixels: no smaller than the window lets a player drag it, no larger than a drawable
// every GL ES 3.0 driver here can hold.
inline constexpr int MinWindowSide = 180;
inline constexpr int MaxWindowSide = 8192;

struct WindowSize {
    int width = 0, height = 0;
};

// What a run shows: the game, or the liquid test scene (a developer's, with --scene liquid).
enum class LaunchScene { Game, Liquid };

struct LaunchOptions {
    std::optional<std::filesystem::path> dataDir;               // --data-dir
    bool headless = false;                                      // --headless
    bool printPrefs = false;                                    // --print-prefs
    std::vector<std::pair<std::string, std::string>> setPrefs;  // --set-pref KEY=VALUE, in order
    std::optional<std::uint64_t> seed;                          // --seed
    std::optional<std::filesystem::path> script;                // --script
    std::optional<int> autoplay;                                // --autoplay N: levels to play, 1..300
    bool noRender = false;                                      // --no-render (with --headless)
    bool fullRedraw = false;                                    // --full-redraw
    std::optional<WindowSize> window;  // --window WxH: the window, offscreen or null screen size
    bool noHost = false;                                        // --no-host: no desktop host at all
    bool verbose = false;                                       // --verbose: every log line on the terminal
    bool help = false;                                          // --help
    LaunchScene scene = LaunchScene::Game;                      // --scene NAME
};

struct CommandLineResult {
    LaunchOptions options;
    std::string error;  // empty when the line was good
    bool ok() const { return error.empty(); }
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after a bad argument.
const char* UsageText();

// Text fit for one line of output: a backslash as \\, newline, CR and tab as \n, \r, \t, every other
// control character, and each character of alsoEscape, as \xHH. Other bytes (UTF-8) pass unchanged.
std::string PrintableText(std::string_view text, std::string_view alsoEscape = {});
