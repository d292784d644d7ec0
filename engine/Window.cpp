// Opening the SDL window and its GL ES context, and the event pump.
#include "engine/Window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

float Window::FitScale(glm::ivec2 reference, glm::ivec2 usable) {
    if (reference.x <= 0 || reference.y <= 0 || usable.x <= 0 || usable.y <= 0) return 1.f;
    float fit = 0.75f * std::min(static_cast<float>(usable.x) / reference.x,
                                 static_cast<float>(usable.y) / reference.y);
    fit = std::floor(fit * 10.f + 1e-4f) / 10.f;
    return std::clamp(fit, 0.1f, 1.f);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (options.headless) {
        // Overrides SDL_VIDEODRIVER too: headless must never reach for a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("window: video could not start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into a framebuffer of its own that carries depth and stencil, and only copies
    // colour into the window's: a depth buffer here would be a screen-sized buffer nothing reads.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    float scale = options.scale;
#ifdef __EMSCRIPTEN__
    // The page scales the canvas to fit its window (web/index.html) and SDL maps the pointer back
    // through that scale; the drawing buffer keeps the reference size, on a dense screen too (three
    // pixels to the point would draw nine times the pixels, for a phone to shrink again).
    if (scale <= 0) scale = 1.f;
    constexpr Uint32 HighDpi = 0;
#else
    constexpr Uint32 HighDpi = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (scale <= 0) {
        scale = 1.f;
        SDL_Rect usable;
        if (!options.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = FitScale({options.referenceWidth, options.referenceHeight}, {usable.w, usable.h});
    }
    int w = std::max(1, static_cast<int>(std::lround(options.referenceWidth * scale)));
    int h = std::max(1, static_cast<int>(std::lround(options.referenceHeight * scale)));
    if (options.size.x > 0 && options.size.y > 0) {
        w = options.size.x;
        h = options.size.y;
    }

    std::unique_ptr<Window> win(new Window());
    win->headless_ = options.headless;
    Uint32 flags = SDL_WINDOW_OPENGL | HighDpi | SDL_WINDOW_RESIZABLE |
                   (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    win->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        Log::Error(std::string("window could not be created: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A player's drag stops short of a sliver; an offscreen window (a test's tiny one) is left as asked.
    if (!options.headless) SDL_SetWindowMinimumSize(win->window_, MinimumSize.x, MinimumSize.y);
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        Log::Error(std::string("window: no OpenGL ES 3.0 context: ") + SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    // Headless runs go as fast as they can; a window waits for the display. A driver may refuse or
    // override the request, so what it granted is read back.
    const int asked = options.vsync && !options.headless ? 1 : 0;
    const std::string refused =
        SDL_GL_SetSwapInterval(asked) != 0 ? std::string(", refused: ") + SDL_GetError() : std::string();
    win->swapInterval_ = SDL_GL_GetSwapInterval();
    Log::Debug("window: swap interval " + std::to_string(win->swapInterval_) + " (asked " +
               std::to_string(asked) + refused + ")");
    win->events_.reserve(64);
    return win;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

float Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return static_cast<float>(mode.refresh_rate);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
    ++presents_;
}

void Window::PollEvents() {
    events_.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        events_.push_back(e);
        if (e.type == SDL_QUIT) {
            if (!quitRequested_) World::Get().SendQuit();
            quitRequested_ = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                focused_ = true;
                World::Get().SendFocus(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused_) {
                focused_ = false;
                World::Get().SendFocus(false);
            }
        }
        if (callback_) callback_(e);
    }
}

}  // namespace engine
