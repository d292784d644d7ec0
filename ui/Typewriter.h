// Reveals a text element character by character, at a speed in characters per second of game time.
#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "kit/AdvanceBehaviour.h"

namespace UI {

class Typewriter : public OrvaneKit::AdvanceBehaviour {
public:
    engine::Ref<engine::Text> Writer;  // the element typed into; set on the template

    // Puts the whole text into the element (so its lines are laid out once) and reveals it at speed
    // characters a second; onComplete runs once everything shows. Markup and line breaks count as
    // characters.
    void TypingText(std::string text, float speed, std::function<void()> onComplete);
    // Stops typing and empties the element.
    void Clear();
    // Characters of text as typing counts them (code points).
    static int CharacterCount(const std::string& text);

private:
    engine::Routine Typing(float speed, std::function<void()> onComplete);
};

}  // namespace UI
