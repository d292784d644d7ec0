// Scripted runs: a text of commands, one a line, driving the game through the same input path as a
// player. Blank lines and lines starting with '#' are skipped.
//   tap X Y          a tap at a point of the 720x1280 reference screen (then two frames: press, release);
//                    on a screen of another shape, where that point's button (or table) is now
//   tap-bottle I     a tap at bottle I's current position on screen (0-based)
//   key NAME         a key press and release ("Escape", "U", ...; any case), then two frames
//   wait SECONDS     run frames for that much game time at 60 per second
//   frames N         run N frames
//   screenshot PATH  write the current frame as a PNG
//   open-view NAME   open a catalogue view by its name (debug)
//   close-view NAME  close it again, without its exit animation (debug)
//   quit             stop here
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

struct ScriptCommand {
    enum class Kind { Tap, TapBottle, Key, Wait, Frames, Screenshot, OpenView, CloseView, Quit };
    Kind kind;
    int line = 0;  // 1-based, for messages
    glm::vec2 point{0.f};
    int number = 0;  // bottle index or frame count
    float seconds = 0;
    std::string text;  // key name (as key events report it), path or view name
};

// What a script needs from the running game.
struct ScriptHost {
    // Runs up to that many frames; false when the run was asked to stop on the way (the script ends
    // there, as at quit).
    std::function<bool(int frames)> RunFrames;
    std::function<std::optional<glm::vec2>(int bottle)> BottleScreenPosition;  // nothing: no such bottle
    // Where a point of the reference screen is on the screen now; unset: the same point.
    std::function<glm::vec2(glm::vec2 reference)> ScreenPoint;
    std::function<bool(const std::string& path)> Screenshot;
    std::function<bool(const std::string& name)> OpenView;
    std::function<bool(const std::string& name)> CloseView;  // false: no open view of that name
};

namespace Script {

// Every command of the text, or an error naming the line ("run.txt:3: unknown command: jump").
std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, std::string_view fileName,
                                                std::string& error);

// Runs the commands in order until the end, a quit, or a stop from RunFrames. Returns 0, or 2 with
// error set naming the line of the command that could not be carried out.
int Run(const std::vector<ScriptCommand>& commands, const ScriptHost& host, std::string_view fileName,
        std::string& error);

}  // namespace Script
