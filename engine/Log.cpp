// Log lines go to stderr unless a sink is set; the switch is checked before any formatting happens.
#include "engine/Log.h"

#include <cstdio>
#include <vector>

namespace engine {
namespace {
bool gEnabled = true;
Log::Sink gSink;
std::vector<Log::Sink> gSinkStack;  // sinks replaced by nested LogCaptures

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warn] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::SetEnabled(bool on) {
    gEnabled = on;
}
bool Log::Enabled() {
    return gEnabled;
}
void Log::SetSink(Sink sink) {
    gSink = std::move(sink);
}

void Log::Write(LogLevel level, std::string_view line) {
    if (!gEnabled) return;
    if (gSink) {
        gSink(level, line);
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture() : wasEnabled_(Log::Enabled()) {
    gSinkStack.push_back(gSink);
    Log::SetEnabled(true);
    Log::SetSink([this](LogLevel level, std::string_view line) {
        text_ += Prefix(level);
        text_.append(line);
        text_ += '\n';
    });
}

LogCapture::~LogCapture() {
    gSink = gSinkStack.back();
    gSinkStack.pop_back();
    Log::SetEnabled(wasEnabled_);
}

int LogCapture::Count(std::string_view needle) const {
    int n = 0;
    std::string_view rest = text_;
    while (true) {
        auto nl = rest.find('\n');
        if (nl == std::string_view::npos) break;
        if (rest.substr(0, nl).find(needle) != std::string_view::npos) ++n;
        rest.remove_prefix(nl + 1);
    }
    return n;
}

}  // namespace engine
