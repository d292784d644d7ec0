// The engine's log: debug, information, warning and error lines, switchable off. A player's terminal
// shows warnings and errors only (--verbose shows everything); the log file in the data folder gets
// every line; a replaceable sink lets tests read what was logged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Lowest first: a terminal set to a level shows that level and every one above it.
enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Name of the log file inside the data folder; the rotated one adds ".1".
    static constexpr const char* FileName = "glassworks.log";
    // Past this many bytes the file is rotated once.
    static constexpr std::uintmax_t DefaultFileLimit = 1u << 20;

    // Developer chatter: life-cycle notes, per-step notes. Only the file and --verbose see it.
    static void Debug(std::string_view line);
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // When off, every line is dropped everywhere (the game's debug-log switch). Errors are dropped too.
    static void SetEnabled(bool on);
    static bool Enabled();

    // The lowest level the terminal shows; Warning unless changed.
    static void SetTerminalLevel(LogLevel lowest);
    static LogLevel TerminalLevel();
    // Where terminal lines go (default: stderr; null restores it). The stream is not owned.
    static void SetTerminal(std::FILE* stream);

    // Replaces the terminal with a sink that gets every line, whatever the terminal level. An empty
    // sink restores the terminal. The log file is unaffected.
    static void SetSink(Sink sink);

    // Appends every line from now on to file, flushed line by line so that a killed process keeps
    // what it logged. When the file would grow past limit bytes it becomes file.1 (replacing an older
    // one) and a fresh file starts. A file that cannot be opened logs one warning and returns false;
    // the terminal goes on as before. Closes a file already open.
    static bool OpenFile(const std::filesystem::path& file, std::uintmax_t limit = DefaultFileLimit);
    static void CloseFile();
    // The open log file (empty when none).
    static std::filesystem::path File();

    // "[debug] ", "[info] ", "[warn] ", "[error] ".
    static const char* Prefix(LogLevel level);

private:
    static void Write(LogLevel level, std::string_view line);
};

// Collects every line logged while it lives, at every level; restores the previous sink on
// destruction. For tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text_; }
    // Number of captured lines that contain needle.
    int Count(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return Count(needle) > 0; }
    void Clear() { text_.clear(); }

private:
    std::string text_;
    bool wasEnabled_;
};

}  // namespace engine
