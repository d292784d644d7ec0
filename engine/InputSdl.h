// Feeds the window's SDL events into the input queue: mouse and touch as the pointer (reference
// screen pixels), keys by their SDL names ("Escape", "U").
#pragma once

#include <string>
#include <string_view>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace engine {

// windowSize: the window's size in the units SDL reports mouse positions in.
void FeedSdlEvent(const SDL_Event& event, glm::ivec2 windowSize);

// A window point (top-left origin) in reference pixels (bottom-left origin).
glm::vec2 WindowToReference(glm::vec2 windowPoint, glm::ivec2 windowSize);

// The name a key press arrives under for the key called name in any letter case ("escape" and
// "ESCAPE" give "Escape", "u" gives "U"); empty when there is no key of that name.
std::string KeyNameAsReported(std::string_view name);

}  // namespace engine
