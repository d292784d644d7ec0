// The engine's log: information, warning and error lines, switchable off, with a replaceable sink so
// that tests can read what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);

    // When off, every line is dropped (the game's debug-log switch). Errors are dropped too.
    static void SetEnabled(bool on);
    static bool Enabled();

    // Replaces where lines go (default: stderr). An empty sink restores the default.
    static void SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::string_view line);
};

// Collects every line logged while it lives; restores the previous sink on destruction. For tests.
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
