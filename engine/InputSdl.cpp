#include "engine/InputSdl.h"

#include "engine/Input.h"

namespace engine {

glm::vec2 WindowToReference(glm::vec2 p, glm::ivec2 size) {
    const float w = size.x > 0 ? static_cast<float>(size.x) : 1.f;
    const float h = size.y > 0 ? static_cast<float>(size.y) : 1.f;
    return {p.x / w * Input::ReferenceWidth, (1.f - p.y / h) * Input::ReferenceHeight};
}

std::string KeyNameAsReported(std::string_view name) {
    // The scancode table, not the keymap: it needs no video subsystem (a --no-render run has none) and
    // matches in any case; on a US layout its names are exactly the ones key events arrive under.
    const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
    return code == SDL_SCANCODE_UNKNOWN ? std::string() : std::string(SDL_GetScancodeName(code));
}

void FeedSdlEvent(const SDL_Event& e, glm::ivec2 windowSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::QueuePointerPress(
                    WindowToReference({float(e.button.x), float(e.button.y)}, windowSize));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::QueuePointerRelease(
                    WindowToReference({float(e.button.x), float(e.button.y)}, windowSize));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::QueuePointerMove(
                    WindowToReference({float(e.motion.x), float(e.motion.y)}, windowSize));
            break;
        // Touch comes in normalised 0..1; only the first finger counts (the game is single touch).
        case SDL_FINGERDOWN:
            if (e.tfinger.fingerId == 0)
                Input::QueuePointerPress(
                    {e.tfinger.x * Input::ReferenceWidth, (1 - e.tfinger.y) * Input::ReferenceHeight});
            break;
        case SDL_FINGERUP:
            if (e.tfinger.fingerId == 0)
                Input::QueuePointerRelease(
                    {e.tfinger.x * Input::ReferenceWidth, (1 - e.tfinger.y) * Input::ReferenceHeight});
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) Input::QueueKeyPress(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            Input::QueueKeyRelease(SDL_GetKeyName(e.key.keysym.sym));
            break;
        default:
            break;
    }
}

}  // namespace engine
