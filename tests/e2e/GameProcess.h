// Running the game executable from a test: to the end with its output, or watched line by line and
// killed on the spot; and reading what it stored.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

namespace e2e {

struct RunResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;  // stdout and stderr together
};

// Runs the game with args (a shell word list) to its end.
RunResult RunGame(const std::string& args);
// The same with workDir as the working folder (where relative screenshot paths land).
RunResult RunGameIn(const std::string& workDir, const std::string& args);

// The game running in the background, its standard output read line by line.
class GameProcess {
public:
    // withStderr: its standard error joins the lines read (else it is dropped).
    explicit GameProcess(const std::string& args, bool withStderr = false);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The next line of its output (without the newline); false at the end of it.
    bool ReadLine(std::string& line);
    // SIGKILL now, then reaps it. -1 when the kill ended it; its exit status when it had already ended
    // by itself (a crash or a sanitizer's report shows here, not as a kill).
    int Kill();
    // Waits for its end; its exit status, or -1 when killed by a signal.
    int Wait();
    // Sends it a signal, leaving it running.
    void Signal(int signal);
    // Waits at most timeout for its end, gathering its output meanwhile: its exit status (-1 when
    // killed by a signal), or nothing when it still runs.
    std::optional<int> WaitFor(std::chrono::milliseconds timeout);
    // Everything read so far that ReadLine has not handed out.
    const std::string& Unread() const { return buffer_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

// Every stored setting of the data folder, as --print-prefs lists it; a failing run fails the test.
std::map<std::string, std::string> StoredPrefs(const std::string& dataDir);
// The stored integer under key, or fallback when absent.
int StoredInt(const std::map<std::string, std::string>& prefs, const std::string& key, int fallback);

// Coins a won level pays.
int LevelReward(int level);
// Coins the levels 1 .. level-1 pay together.
int RewardsBelow(int level);

}  // namespace e2e
