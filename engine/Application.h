// The game's own wish to end the run (the "Quit" buttons): the app's loop stops at the next frame and
// shuts down exactly as when the player closes the window.
#pragma once

namespace engine {

class Application {
public:
    Application() = delete;

    // Asked once or many times, the run ends after the frame in progress.
    static void Quit();
    static bool QuitRequested() { return quitRequested_; }
    // A new run (and every test) starts with no request pending.
    static void ResetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};

}  // namespace engine
