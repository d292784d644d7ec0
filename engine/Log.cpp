// Every line goes to the log file (when one is open) and, at or above the terminal level, to the
// terminal or the sink that replaces it. The switch is checked before any formatting happens.
#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine {
namespace {
bool gEnabled = true;
LogLevel gTerminalLevel = LogLevel::Warning;
std::FILE* gTerminal = nullptr;  // null: stderr
Log::Sink gSink;
std::vector<Log::Sink> gSinkStack;  // sinks replaced by nested LogCaptures

// Loading work may log from another thread; recursive so that a sink that logs cannot deadlock.
std::recursive_mutex& Mutex() {
    static std::recursive_mutex m;
    return m;
}

// A null stream means no log file is open; assigning {} returns to that state, with an empty path
// and the default limit.
struct LogFile {
    std::FILE* stream = nullptr;
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::uintmax_t limit = Log::DefaultFileLimit;
};
LogFile gFile;

std::FILE* Terminal() {
    return gTerminal ? gTerminal : stderr;
}

// The explicit precision bounds the print to the view's length, since a string_view need not end
// in a null character.
void WriteLine(std::FILE* stream, LogLevel level, std::string_view line) {
    std::fprintf(stream, "%s%.*s\n", Log::Prefix(level), static_cast<int>(line.size()), line.data());
}

// The current file becomes file.1 and a fresh one starts. When the rename fails the file is started
// over anyway: the bound matters more than the old lines.
void Rotate() {
    // The stream is closed before the rename so buffered lines reach the old file and the path is
    // free for a new one.
    std::fclose(gFile.stream);
    std::filesystem::path old = gFile.path;
    old += ".1";
    std::error_code ec;
    std::filesystem::rename(gFile.path, old, ec);
    if (ec)
        std::fprintf(Terminal(), "[warn] log: %s could not be kept as %s (%s); starting it over\n",
                     gFile.path.c_str(), old.c_str(), ec.message().c_str());
    // Mode "w" truncates, which is what empties the file when the rename failed and the old one is
    // still in place.
    gFile.stream = std::fopen(gFile.path.c_str(), "w");
    gFile.size = 0;
    if (!gFile.stream) {
        std::fprintf(Terminal(), "[warn] log: %s could not be reopened (%s); no log file from here on\n",
                     gFile.path.c_str(), std::strerror(errno));
        // With the path cleared, File() reports that no log is open.
        gFile.path.clear();
    }
}

// Expects the caller to hold the mutex and an open stream. The sizes count prefix, text and
// newline: with a limit of 20, an Info line has a 7-byte prefix and 1 newline, leaving room for 12
// bytes of text.
void WriteFile(LogLevel level, std::string_view line) {
    const std::string_view prefix = Log::Prefix(level);
    // One line never outgrows the whole bound.
    const std::uintmax_t room = gFile.limit > prefix.size() + 1 ? gFile.limit - prefix.size() - 1 : 0;
    if (line.size() > room) line = line.substr(0, room);
    const std::uintmax_t bytes = prefix.size() + line.size() + 1;
    // An empty file is never rotated, so a limit smaller than the prefix cannot push an empty file
    // over the kept one. With a limit of 20 and 15 bytes written, a 10-byte line rotates first.
    if (gFile.size > 0 && gFile.size + bytes > gFile.limit) Rotate();
    // Rotate may have failed to reopen the file, which leaves the stream null.
    if (!gFile.stream) return;
    WriteLine(gFile.stream, level, line);
    std::fflush(gFile.stream);
    gFile.size += bytes;
}
}  // namespace

const char* Log::Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "[debug] ";
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warn] ";
        case LogLevel::Error:
            return "[error] ";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

void Log::Debug(std::string_view line) {
    Write(LogLevel::Debug, line);
}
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

void Log::SetTerminalLevel(LogLevel lowest) {
    gTerminalLevel = lowest;
}
LogLevel Log::TerminalLevel() {
    return gTerminalLevel;
}
void Log::SetTerminal(std::FILE* stream) {
    std::lock_guard lock(Mutex());
    gTerminal = stream;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(Mutex());
    gSink = std::move(sink);
}

bool Log::OpenFile(const std::filesystem::path& file, std::uintmax_t limit) {
    int err = 0;
    {
        std::lock_guard lock(Mutex());
        if (gFile.stream) std::fclose(gFile.stream);
        // Resetting first means a failed open leaves no path or size from the earlier file.
        gFile = {};
        gFile.stream = std::fopen(file.c_str(), "a");
        if (gFile.stream) {
            std::error_code ec;
            // Append mode keeps earlier lines, so their bytes must count towards the limit.
            const std::uintmax_t size = std::filesystem::file_size(file, ec);
            gFile.size = ec ? 0 : size;
            gFile.path = file;
            gFile.limit = std::max<std::uintmax_t>(limit, 1);
            return true;
        }
        // Saved at once, because later calls may overwrite errno before the message is built.
        err = errno;
    }
    // gFile is empty by now, so this warning goes to the sink or terminal and does not try the
    // file.
    Warning("log: cannot write " + file.string() + " (" + std::strerror(err) + "); no log file this run");
    return false;
}

void Log::CloseFile() {
    std::lock_guard lock(Mutex());
    if (gFile.stream) std::fclose(gFile.stream);
    gFile = {};
}

std::filesystem::path Log::File() {
    std::lock_guard lock(Mutex());
    return gFile.path;
}

// The file comes first and ignores the level; a sink then takes the terminal's place. The sink
// runs with the mutex held, so other threads' lines wait until it returns.
void Log::Write(LogLevel level, std::string_view line) {
    if (!gEnabled) return;
    std::lock_guard lock(Mutex());
    if (gFile.stream) WriteFile(level, line);
    if (gSink) {
        gSink(level, line);
        return;
    }
    if (level >= gTerminalLevel) WriteLine(Terminal(), level, line);
}

// Saves the current sink and switch, then turns logging on so lines are captured even if it was
// off. While a nested capture lives, the outer one receives nothing.
LogCapture::LogCapture() : wasEnabled_(Log::Enabled()) {
    {
        std::lock_guard lock(Mutex());
        gSinkStack.push_back(gSink);
    }
    Log::SetEnabled(true);
    Log::SetSink([this](LogLevel level, std::string_view line) {
        text_ += Log::Prefix(level);
        text_.append(line);
        text_ += '\n';
    });
}

// Takes the top of the shared stack, so nested captures must end in the reverse order of their
// creation.
LogCapture::~LogCapture() {
    {
        std::lock_guard lock(Mutex());
        gSink = gSinkStack.back();
        gSinkStack.pop_back();
    }
    Log::SetEnabled(wasEnabled_);
}

// Counts a line once however often needle occurs in it: "[info] a a" gives 1 for "a". The prefix
// is searched too, and a logged text with a newline inside counts as separate lines.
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
