/*
 * Turns the argument list into launch options in one left-to-right pass, then checks the
 * combinations that only make sense once every option is known. Failure travels as text in the
 * result: a bad argument ends the pass at once, so the options beside an error are only partly
 * filled. Numbers go through one strict parser, and range checks are made on the wide value before
 * it is narrowed to int. The escaping helper keeps quoted input to one line and shares its notion
 * of a control character with the check on stored settings.
 */
#include "game/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace {
// The whole text must be digits: from_chars stops at the first character it cannot use, so "12a"
// leaves end short of the text's end and fails. An unsigned target takes no sign or leading space,
// and a number too big for 64 bits comes back as an error code. After a false return out may still
// have been written, as 12 is here.
bool ParseU64(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "WxH" with both sides whole numbers in range; false for anything else.
bool ParseWindowSize(const std::string& text, WindowSize& out) {
    // Splitting at the first x is enough: "640x480x2" leaves "480x2" for the height, which the
    // number parser refuses, and "x480" leaves an empty width.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!ParseU64(text.substr(0, x), w) || !ParseU64(text.substr(x + 1), h)) return false;
    // Compared at 64 bits, before the casts below, so a huge side cannot wrap into the accepted
    // range.
    const auto inRange = [](std::uint64_t v) { return v >= MinWindowSide && v <= MaxWindowSide; };
    if (!inRange(w) || !inRange(h)) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Takes unsigned char because a plain char may be signed: UTF-8 bytes from 0x80 up would then be
// negative and count as below 0x20.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}
}  // namespace

// The backslash is escaped too, so a typed \n (two characters) comes out as \\n and stays distinct
// from a real newline. The short forms are tried before alsoEscape, so listing a tab there still
// gives \t.
std::string PrintableText(std::string_view text, std::string_view alsoEscape) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (IsControl(c) || alsoEscape.find(ch) != std::string_view::npos) {
            // Room for the backslash, the x, two hex digits and the terminating zero; c is one
            // byte, so two digits suffice: an equals sign in alsoEscape becomes \x3d.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

const char* UsageText() {
    return "usage: glassworks [options]\n"
           "  --data-dir DIR        where saves, analytics and screenshots go (default: XDG data folder)\n"
           "  --headless            no window (renders offscreen); fixed 60 frames per second of game time\n"
           "  --no-render           with --headless: draw nothing at all (the game's own work still runs)\n"
           "  --full-redraw         draw every changed frame whole, not only where it changed (for comparison)\n"
           "  --window WxH          the window's size in pixels (with --headless the offscreen size;\n"
           "                        default 720x1280 headless, else fitted to the display), any shape\n"
           "  --no-host             run without the desktop host: every host call takes its fallback\n"
           "  --script FILE         run the commands of FILE (tap, tap-bottle, key, wait, frames,\n"
           "                        screenshot, open-view, close-view, quit) and exit\n"
           "  --autoplay N          play the next N levels by their stored solutions, answering every\n"
           "                        pop-up on the way as a player would, and exit (1 when stuck)\n"
           "  --set-pref KEY=VALUE  store VALUE under KEY before the game starts: an integer or a float\n"
           "                        when it reads as one, else text (repeatable)\n"
           "  --print-prefs         print every stored setting as key=value and exit (control\n"
           "                        characters and backslashes escaped, so one setting a line)\n"
           "  --seed N              seed the random generator\n"
           "  --scene NAME          what to show: game (the default) or liquid (one bottle with sliders\n"
           "                        for its layers, tilt and wave: a developer's test scene)\n"
           "  --verbose             show every log line on the terminal, not only warnings and errors\n"
           "  --help                this text\n";
}

// A repeated option overwrites its earlier value, except --set-pref, which collects. Asking for
// help does not stop the pass, so a bad argument after it is still reported.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // i past it so the loop does not read it as an option. On false the error is already set
        // and the caller only returns.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-render") {
            o.noRender = true;
        } else if (a == "--full-redraw") {
            o.fullRedraw = true;
        } else if (a == "--no-host") {
            o.noHost = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--script") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--script needs a file";
                return r;
            }
            o.script = v;
        } else if (a == "--autoplay") {
            if (!value(v)) return r;
            std::uint64_t n = 0;
            // The message spells the limit out, so it has to change together with
            // MaxAutoplayLevels.
            if (!ParseU64(v, n) || n < 1 || n > MaxAutoplayLevels) {
                r.error = "--autoplay takes a level count from 1 to 300, got: " + v;
                return r;
            }
            o.autoplay = static_cast<int>(n);
        } else if (a == "--window") {
            if (!value(v)) return r;
            WindowSize size;
            if (!ParseWindowSize(v, size)) {
                r.error = "--window takes WIDTHxHEIGHT in pixels, each from " + std::to_string(MinWindowSide) +
                          " to " + std::to_string(MaxWindowSide) + ", got: " + PrintableText(v);
                return r;
            }
            o.window = size;
        } else if (a == "--print-prefs") {
            o.printPrefs = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--data-dir needs a folder";
                return r;
            }
            o.dataDir = v;
        } else if (a == "--set-pref") {
            if (!value(v)) return r;
            // Only the first equals sign splits: "a=b=c" stores "b=c" under "a". An empty key is
            // refused, while "a=" stores an empty text.
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                r.error = "--set-pref takes KEY=VALUE, got: " + v;
                return r;
            }
            // A stored newline would turn one entry into two lines of --print-prefs and of any file
            // that lists settings one a line.
            for (const char ch : v)
                if (IsControl(static_cast<unsigned char>(ch))) {
                    r.error = "--set-pref KEY=VALUE cannot hold control characters, got: " + PrintableText(v);
                    return r;
                }
            o.setPrefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--scene") {
            if (!value(v)) return r;
            if (v == "game") {
                o.scene = LaunchScene::Game;
            } else if (v == "liquid") {
                o.scene = LaunchScene::Liquid;
            } else {
                r.error = "--scene takes game or liquid, got: " + PrintableText(v);
                return r;
            }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::uint64_t seed = 0;
            if (!ParseU64(v, seed)) {
                r.error = "--seed takes a non-negative integer, got: " + v;
                return r;
            }
            o.seed = seed;
        } else {
            r.error = "unknown option: " + a;
            return r;
        }
    }
    // These checks wait until after the loop so that the order of options does not matter. Each
    // one overwrites the error, so when several apply the last is reported.
    if (o.noRender && !o.headless) r.error = "--no-render works only with --headless";
    // Both would drive the same taps; a run does one or the other.
    if (o.autoplay && o.script) r.error = "--autoplay and --script cannot be used together";
    if (o.headless && !o.script && o.scene == LaunchScene::Liquid)
        r.error = "--scene liquid with --headless needs a --script to end it";
    if (o.autoplay && o.scene == LaunchScene::Liquid) r.error = "--autoplay plays the game, not --scene liquid";
    return r;
}
