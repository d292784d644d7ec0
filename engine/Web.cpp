// The browser's main loop and the copy of the saves to IndexedDB (the WebAssembly build only).
#include "engine/Web.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {
std::function<void()>& Frame() {
    static std::function<void()> frame;
    return frame;
}

void RunFrame() {
    Frame()();
}
}  // namespace

void PersistSaves() {
    // The copying itself is the page's (web/pre.js): IndexedDB answers only through its event loop.
    EM_ASM({ Module.glassworksPersistSaves(); });
}

void RunMainLoop(std::function<void()> frame) {
    Frame() = std::move(frame);
    // Not the simulated infinite loop: that unwinds the caller by an exception, and WebAssembly's
    // exceptions run the destructors of everything on the way, the window's among them.
    emscripten_set_main_loop(RunFrame, 0, false);
}

}  // namespace engine::web

#endif
