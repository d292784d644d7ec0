/*
 * Runs the game's executable for the end-to-end tests, either to its end with all its output
 * collected, or as a child process whose output is read while it runs. The child writes into a
 * pipe; ReadLine and WaitFor both drain it into buffer_, so lines that arrive during a wait can
 * still be read afterwards. Kill and WaitFor finish in Wait, which collects the exit status and
 * forgets the process. The stored preferences are read by running the game once more and parsing
 * what it prints.
 */
#include "tests/e2e/GameProcess.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {
RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int raw = pclose(p);
    // A run ended by a signal has no exit code and reports -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}
}  // namespace

RunResult RunGame(const std::string& args) {
    return RunCommand(std::string(GLASSWORKS_EXE) + " " + args + " 2>&1");
}

RunResult RunGameIn(const std::string& workDir, const std::string& args) {
    return RunCommand("cd '" + workDir + "' && " + std::string(GLASSWORKS_EXE) + " " + args + " 2>&1");
}

GameProcess::GameProcess(const std::string& args, bool withStderr) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        const int devnull = withStderr ? fds[1] : open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        // exec, not a shell in between: the kill must reach the game itself.
        const std::string cmd = "exec " + std::string(GLASSWORKS_EXE) + " " + args;
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        // Reached only if the shell could not be started; _exit keeps the forked copy from running
        // the test program's own exit handlers.
        _exit(127);
    }
    // While the parent held this write end open, its reads would never see the end of the child's
    // output.
    close(fds[1]);
    fd_ = fds[0];
}

GameProcess::~GameProcess() {
    if (pid_ > 0) Kill();
    if (fd_ >= 0) close(fd_);
}

// Blocks until a whole line is there. Text left without a newline when the output ends stays in
// buffer_ and gives false.
bool GameProcess::ReadLine(std::string& line) {
    for (;;) {
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return true;
        }
        if (fd_ < 0) return false;
        char chunk[512];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

int GameProcess::Kill() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGKILL);
    return Wait();
}

int GameProcess::Wait() {
    if (pid_ <= 0) return -1;
    int raw = 0;
    waitpid(pid_, &raw, 0);
    // Once collected, the number may go to another process, so later calls must not signal it.
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void GameProcess::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

// Null when the time runs out; the game then keeps running and can be waited for again.
std::optional<int> GameProcess::WaitFor(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Its end closes the pipe: read until then, or until the time is up.
    while (fd_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // Clamped at 0 because a negative timeout would make poll wait for ever.
        if (poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) return std::nullopt;
        char chunk[512];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            break;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return Wait();
}

std::map<std::string, std::string> StoredPrefs(const std::string& dataDir) {
    std::map<std::string, std::string> prefs;
    const RunResult r = RunGame("--data-dir '" + dataDir + "' --print-prefs");
    EXPECT_EQ(r.status, 0) << r.out;
    std::size_t start = 0;
    while (start < r.out.size()) {
        std::size_t end = r.out.find('\n', start);
        if (end == std::string::npos) end = r.out.size();
        const std::string line = r.out.substr(start, end - start);
        const auto eq = line.find('=');
        // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; lines without one are
        // skipped.
        if (eq != std::string::npos) prefs[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return prefs;
}

int StoredInt(const std::map<std::string, std::string>& prefs, const std::string& key, int fallback) {
    auto it = prefs.find(key);
    // The fallback covers only a missing key: a stored value that is not a number reads as 0.
    return it == prefs.end() ? fallback : std::atoi(it->second.c_str());
}

int LevelReward(int level) {
    if (level <= 30) return 30;
    if (level <= 70) return 50;
    if (level <= 100) return 70;
    return 150;
}

// The level itself is not counted: 32 gives 30 x 30 + 50 = 950.
int RewardsBelow(int level) {
    int sum = 0;
    for (int n = 1; n < level; ++n) sum += LevelReward(n);
    return sum;
}

}  // namespace e2e
