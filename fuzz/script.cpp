// A script as --script reads it, then run against a stand-in game. A script the parser accepts must
// only hold commands the runner can carry out as written: a tap on the reference screen, finite waits
// within their bound, frame counts and bottle indices that are not negative, names without spaces, keys
// by the names the window reports.
// Running it must never ask for a negative number of frames, and its queued input must drain.
#include <cmath>

#include "engine/FixedStep.h"
#include "engine/Input.h"
#include "engine/InputSdl.h"
#include "fuzz/FuzzTarget.h"
#include "game/Script.h"

namespace {
bool Name(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
    return true;
}

void CheckCommand(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    FUZZ_CHECK(c.line >= 1);
    switch (c.kind) {
        case Kind::Tap:
            FUZZ_CHECK(std::isfinite(c.point.x) && std::isfinite(c.point.y));
            FUZZ_CHECK(c.point.x >= 0 && c.point.x <= engine::Input::ReferenceWidth);
            FUZZ_CHECK(c.point.y >= 0 && c.point.y <= engine::Input::ReferenceHeight);
            break;
        case Kind::TapBottle:
            FUZZ_CHECK(c.number >= 0);
            break;
        case Kind::Wait:
            FUZZ_CHECK(std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= 3600);
            break;
        case Kind::Frames:
            FUZZ_CHECK(c.number >= 0 && c.number <= 1'000'000);
            break;
        case Kind::Key:
            // Queued under the name key events arrive with, or the game would never see it.
            FUZZ_CHECK(Name(c.text) && engine::KeyNameAsReported(c.text) == c.text);
            break;
        case Kind::Screenshot:
        case Kind::OpenView:
        case Kind::CloseView:
            FUZZ_CHECK(Name(c.text));
            break;
        case Kind::Quit:
            break;
    }
}
}  // namespace

GLASSWORKS_FUZZ_TARGET("script") {
    std::string error;
    const auto commands = Script::Parse(fuzz::Text(data, size), "fuzz.txt", error);
    if (!commands) {
        FUZZ_CHECK_MSG(error.rfind("fuzz.txt:", 0) == 0, "a refused script names its file and line");
        return 0;
    }
    for (const auto& c : *commands) CheckCommand(c);

    engine::Input::Reset();
    ScriptHost host;
    host.RunFrames = [](int frames) {
        FUZZ_CHECK(frames >= 0);
        // A tap or key takes two frames to drain; a long wait changes nothing more here.
        for (int i = 0; i < frames && i < 2; ++i) engine::Input::NewFrame();
        return true;
    };
    host.BottleScreenPosition = [](int bottle) -> std::optional<glm::vec2> {
        if (bottle >= 15) return std::nullopt;
        return glm::vec2{40.f + 45.f * static_cast<float>(bottle), 600.f};
    };
    host.Screenshot = [](const std::string&) { return false; };
    host.OpenView = [](const std::string& name) { return name.size() % 2 == 0; };
    host.CloseView = [](const std::string& name) { return name.size() % 3 == 0; };
    error.clear();
    const int code = Script::Run(*commands, host, "fuzz.txt", error);
    FUZZ_CHECK(code == 0 || code == 2);
    FUZZ_CHECK((code == 0) == error.empty());
    for (int i = 0; i < 4 && engine::Input::HasPending(); ++i) engine::Input::NewFrame();
    FUZZ_CHECK_MSG(!engine::Input::HasPending(), "queued input of a script did not drain");
    engine::Input::Reset();
    return 0;
}
