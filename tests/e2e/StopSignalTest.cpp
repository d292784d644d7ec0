// SIGTERM and SIGINT end a run at the next frame: the process exits by itself with 128 + the signal,
// and what it stored is whole. A run that ignored them went on for half an hour after a SIGTERM.
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/e2e/GameProcess.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: a stop takes one frame, but the machine may be busy with other builds.
constexpr auto StopTimeout = 60s;

// Waits until a file called name is closed after writing in folder, or the game ends, or the time is
// up; true only for the first.
bool WaitForFileWritten(const fs::path& folder, const std::string& name, e2e::GameProcess& game,
                        std::chrono::seconds timeout) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return false;
    inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE);
    bool seen = fs::exists(folder / name);
    const auto deadline = Clock::now() + timeout;
    while (!seen && Clock::now() < deadline) {
        // In slices, so that a game that ended early is noticed without waiting out the whole time.
        pollfd p{watch, POLLIN, 0};
        if (poll(&p, 1, 500) > 0) {
            alignas(inotify_event) char events[4096];
            const ssize_t n = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len > 0 && name == e->name) seen = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (!seen && game.WaitFor(0ms)) break;
    }
    close(watch);
    return seen;
}

// Sends the signal and waits for the end; the seconds it took, or negative when it did not end.
double StopAndTime(e2e::GameProcess& game, int signal, std::optional<int>& status) {
    const auto sent = Clock::now();
    game.Signal(signal);
    status = game.WaitFor(StopTimeout);
    return status ? std::chrono::duration<double>(Clock::now() - sent).count() : -1;
}

class StopSignalTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string dataArg() const { return "--data-dir '" + dir.Path().string() + "'"; }
};

TEST_F(StopSignalTest, SigtermEndsAHeadlessRenderingScriptAtTheNextFrame) {
    // A million frames after the marker: hours of rendering unless the signal ends it.
    testsupport::WriteFile(dir / "long.txt",
                           "frames 30\nscreenshot " + (dir / "running.png").string() + "\nframes 1000000\n");
    e2e::GameProcess game(dataArg() + " --headless --seed 1 --set-pref StopMark=7 --script '" +
                              (dir / "long.txt").string() + "'",
                          true);
    ASSERT_TRUE(WaitForFileWritten(dir.Path(), "running.png", game, 120s)) << game.Unread();

    std::optional<int> status;
    const double seconds = StopAndTime(game, SIGTERM, status);
    ASSERT_TRUE(status) << "still running " << StopTimeout.count() << " s after SIGTERM";
    std::cout << "headless script: exited " << seconds << " s after SIGTERM\n";
    EXPECT_EQ(*status, 128 + SIGTERM) << "exited by itself, not killed by the signal\n" << game.Unread();
    EXPECT_NE(game.Unread().find("stopped by SIGTERM"), std::string::npos) << game.Unread();
    EXPECT_EQ(e2e::StoredInt(e2e::StoredPrefs(dir.Path().string()), "StopMark", -1), 7);
}

TEST_F(StopSignalTest, SigintEndsAnAutoplayWithoutRenderingAndTheWinsStayStored) {
    e2e::GameProcess game(dataArg() + " --headless --no-render --seed 2 --autoplay 300");
    std::string line;
    bool won = false;
    while (!won && game.ReadLine(line)) won = line.find(" won (") != std::string::npos;
    ASSERT_TRUE(won) << "the run ended before a win";

    std::optional<int> status;
    const double seconds = StopAndTime(game, SIGINT, status);
    ASSERT_TRUE(status) << "still running " << StopTimeout.count() << " s after SIGINT";
    std::cout << "autoplay: exited " << seconds << " s after SIGINT\n";
    EXPECT_EQ(*status, 128 + SIGINT);
    EXPECT_EQ(game.Unread().find("autoplay: done"), std::string::npos) << "it stopped, not finished";

    const auto prefs = e2e::StoredPrefs(dir.Path().string());
    const int level = e2e::StoredInt(prefs, "Level", 1);
    EXPECT_GE(level, 2);
    EXPECT_EQ(e2e::StoredInt(prefs, "GamePoint", -1), e2e::RewardsBelow(level));
}

}  // namespace
