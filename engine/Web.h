// The browser's side of the engine (the WebAssembly build only): the page owns the main loop, and the
// save folder lives in the page's memory, copied on to IndexedDB after every write.
#pragma once

#ifdef __EMSCRIPTEN__

#include <functional>

namespace engine::web {

// The data folder in the page: IndexedDB behind it, mounted and filled from the browser's store by the
// page before main runs (web/pre.js).
inline constexpr const char* SaveFolder = "/saves";

// Copies the save folder to IndexedDB, in the background. A call while a copy runs asks for one more
// after it, so the last write always reaches the browser's store.
void PersistSaves();

// Hands the loop to the browser: frame runs once an animation frame from now on. Returns at once;
// whatever frame uses must outlive this call, since the page keeps calling it until the tab closes.
void RunMainLoop(std::function<void()> frame);

}  // namespace engine::web

#endif
