// The game's window: SDL2 with an OpenGL ES 3.0 context, portrait, the 720 x 1280 reference scaled to
// fit the display unless a size is given; the player may resize it to any shape (the game lays itself
// out again on the next frame). It draws at the real pixels of the drawable, which on a HiDPI display
// are more than the window's size. Headless, SDL's offscreen driver gives the same context through
// EGL without a display. Polling hands the raw SDL events to whoever reads input; the window itself acts only on
// close (World::SendQuit) and focus (World::SendFocus).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace engine {

struct WindowOptions {
    std::string title = "Glassworks";
    int referenceWidth = 720;
    int referenceHeight = 1280;
    float scale = 0;         // 0: fit the display (1 when headless); with no size only
    glm::ivec2 size{0, 0};   // window size (headless: the offscreen size); 0: the reference by scale
    bool headless = false;
    bool vsync = true;
};

class Window {
public:
    // Null, with one log line naming SDL's error, when no window or GL context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The real size in pixels of what GL draws into.
    glm::ivec2 DrawableSize() const;
    // The window's size in the units SDL reports pointer positions in (smaller than the drawable on a
    // HiDPI display).
    glm::ivec2 Size() const;
    // Smallest size a player can drag a shown window to.
    static constexpr glm::ivec2 MinimumSize{180, 180};
    // Shows the frame drawn so far. The frame's one present: only the GL backend calls it, when a
    // frame ends.
    void SwapBuffers();
    // Frames presented since the window opened.
    std::uint64_t Presents() const { return presents_; }
    // The swap interval the driver granted (0 immediate, 1 vsync, -1 adaptive), read back after
    // asking for one.
    int SwapInterval() const { return swapInterval_; }
    // The refresh rate of the display the window is on, in frames per second; 0 when SDL cannot tell
    // (offscreen, and some X servers).
    float RefreshRate() const;

    // Reads every pending SDL event into Events() (replacing the last poll's) and passes each to the
    // callback, if any.
    void PollEvents();
    const std::vector<SDL_Event>& Events() const { return events_; }
    void SetEventCallback(std::function<void(const SDL_Event&)> callback) { callback_ = std::move(callback); }
    // The user closed the window (or SDL asked to quit).
    bool QuitRequested() const { return quitRequested_; }
    bool HasFocus() const { return focused_; }

    SDL_Window* Handle() const { return window_; }
    bool IsHeadless() const { return headless_; }

    // The scale that fits reference (width, height) into 75% of a display of that usable size,
    // rounded down to a tenth and capped at 1 (0.6 on a 1080p desktop); never below 0.1.
    static float FitScale(glm::ivec2 reference, glm::ivec2 usable);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool headless_ = false;
    bool quitRequested_ = false;
    bool focused_ = true;
    std::uint64_t presents_ = 0;
    int swapInterval_ = 0;
    std::vector<SDL_Event> events_;
    std::function<void(const SDL_Event&)> callback_;
};

}  // namespace engine
