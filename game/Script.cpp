/*
 * Turns a text script into a list of commands and plays that list against a running game. Parse
 * checks the entire text first, so a mistake on the last line is reported before any command has
 * run. Run then goes through the commands in order, feeding taps and keys into the engine's input
 * queue and reaching everything else through the host's callbacks. Both put the file name and line
 * number in front of their error messages, which is why each command carries its line.
 */
#include "game/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <type_traits>

#include "engine/Compat.h"
#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/InputSdl.h"

namespace Script {
namespace {
// Splits on any whitespace, so indentation, tabs and the carriage return of a Windows line ending
// vanish. A blank line gives an empty list.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word as a number; a float must also be finite ("nan" slips past every range check, since
// it compares false with everything).
template <class T>
bool Number(const std::string& text, T& out) {
    // Parsing must use up the word: for an int, "2.5" stops at the point and is refused.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

std::string Where(std::string_view file, int line) {
    return std::string(file) + ":" + std::to_string(line) + ": ";
}
}  // namespace

// The first bad line ends the parse with nullopt and drops the commands gathered so far; error is
// written only then.
std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, std::string_view fileName,
                                                std::string& error) {
    std::vector<ScriptCommand> commands;
    int lineNo = 0;
    std::size_t start = 0;
    // The test is <= because end may equal the text's size. For "quit\n", five characters, the
    // second pass starts at 5, sees an empty line and moves start to 6, which ends the loop. Empty
    // text likewise gives one blank line and an empty command list.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        auto w = Words(line);
        // A # starts a comment only as the first character of the first word; after a command it
        // counts as further arguments and fails the argument check.
        if (w.empty() || w[0][0] == '#') continue;
        // The kind starts as Quit, so the quit branch below has only its argument count to check.
        ScriptCommand c{ScriptCommand::Kind::Quit, lineNo, {}, 0, 0, {}};
        auto fail = [&](const std::string& why) {
            error = Where(fileName, lineNo) + why;
            return std::nullopt;
        };
        const std::string& cmd = w[0];
        const std::size_t args = w.size() - 1;
        if (cmd == "tap") {
            float x = 0, y = 0;
            if (args != 2 || !Number(w[1], x) || !Number(w[2], y)) return fail("tap takes X Y");
            // The edges themselves are accepted, so 0 and the full width or height are valid.
            if (x < 0 || x > engine::Input::ReferenceWidth || y < 0 || y > engine::Input::ReferenceHeight)
                return fail("tap point outside the 720x1280 screen");
            c.kind = ScriptCommand::Kind::Tap;
            c.point = {x, y};
        } else if (cmd == "tap-bottle") {
            // Only a negative index is refused here. Whether the bottle exists depends on the
            // table at that moment, so Run decides it.
            if (args != 1 || !Number(w[1], c.number) || c.number < 0)
                return fail("tap-bottle takes a bottle index");
            c.kind = ScriptCommand::Kind::TapBottle;
        } else if (cmd == "key") {
            if (args != 1) return fail("key takes a key name");
            c.kind = ScriptCommand::Kind::Key;
            // The command keeps the engine's spelling of the key, not the script's; an empty
            // result marks an unknown name.
            c.text = engine::KeyNameAsReported(w[1]);
            if (c.text.empty()) return fail("no key named " + w[1]);
        } else if (cmd == "wait") {
            if (args != 1 || !Number(w[1], c.seconds) || c.seconds < 0 || c.seconds > 3600)
                return fail("wait takes seconds from 0 to 3600");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "frames") {
            if (args != 1 || !Number(w[1], c.number) || c.number < 0 || c.number > 1'000'000)
                return fail("frames takes a count from 0 to 1000000");
            c.kind = ScriptCommand::Kind::Frames;
        } else if (cmd == "screenshot") {
            if (args != 1) return fail("screenshot takes a path (no spaces)");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.text = w[1];
        } else if (cmd == "open-view") {
            if (args != 1) return fail("open-view takes a view name");
            c.kind = ScriptCommand::Kind::OpenView;
            c.text = w[1];
        } else if (cmd == "close-view") {
            if (args != 1) return fail("close-view takes a view name");
            c.kind = ScriptCommand::Kind::CloseView;
            c.text = w[1];
        } else if (cmd == "quit") {
            if (args != 0) return fail("quit takes nothing");
        } else {
            return fail("unknown command: " + cmd);
        }
        commands.push_back(std::move(c));
    }
    return commands;
}

// Returns 0 when the script ends, meets quit, or the host stops the frames, and 2 with error set
// when a command fails.
int Run(const std::vector<ScriptCommand>& commands, const ScriptHost& host, std::string_view fileName,
        std::string& error) {
    auto fail = [&](const ScriptCommand& c, const std::string& why) {
        error = Where(fileName, c.line) + why;
        return 2;
    };
    // A host without RunFrames counts as one that wants to go on, so the commands still run, just
    // with no frames between them.
    auto frames = [&](int n) { return !host.RunFrames || host.RunFrames(n); };
    for (const ScriptCommand& c : commands) {
        bool goOn = true;
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                // The script's point is in reference coordinates; without a ScreenPoint callback
                // it is queued unchanged.
                engine::Input::QueueTap(host.ScreenPoint ? host.ScreenPoint(c.point) : c.point);
                // The tap is only queued above, so frames run before the next command to give the
                // game a chance to take it up.
                goOn = frames(2);
                break;
            case ScriptCommand::Kind::TapBottle: {
                // A missing callback is treated like a missing bottle and fails the command.
                auto p = host.BottleScreenPosition ? host.BottleScreenPosition(c.number) : std::nullopt;
                if (!p) return fail(c, "no bottle " + std::to_string(c.number) + " on the table");
                engine::Input::QueueTap(*p);
                goOn = frames(2);
                break;
            }
            case ScriptCommand::Kind::Key:
                engine::Input::QueueKeyTap(c.text);
                goOn = frames(2);
                break;
            case ScriptCommand::Kind::Wait:
                // Rounds up to whole steps, so a wait is not cut short by a fraction: 2.5 steps
                // become 3. The small subtraction absorbs float error, so a quotient of 5.00001
                // stays 5 instead of becoming 6. Zero seconds gives 0 frames.
                goOn =
                    frames(static_cast<int>(std::ceil(c.seconds / engine::FixedStep::DefaultStep - 1e-4f)));
                break;
            case ScriptCommand::Kind::Frames:
                goOn = frames(c.number);
                break;
            case ScriptCommand::Kind::Screenshot:
                // Run advances no frames for this or the two view commands; a script that wants
                // the game to move on in between needs its own wait or frames line.
                if (!host.Screenshot || !host.Screenshot(c.text)) return fail(c, "could not write " + c.text);
                break;
            case ScriptCommand::Kind::OpenView:
                if (!host.OpenView || !host.OpenView(c.text)) return fail(c, "no view named " + c.text);
                break;
            case ScriptCommand::Kind::CloseView:
                if (!host.CloseView || !host.CloseView(c.text))
                    return fail(c, "no open view named " + c.text);
                break;
            case ScriptCommand::Kind::Quit:
                return 0;
        }
        // The host declined further frames, which ends the script early but is not an error.
        if (!goOn) return 0;
    }
    return 0;
}

}  // namespace Script
