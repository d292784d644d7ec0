// The typing routine: one step a frame, never more characters than the frame's time allows.
#include "ui/Typewriter.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace UI {

// Counts the bytes that start a code point. "é" is C3 A9: C3 masks to C0 and counts, A9 masks to
// 80 and does not, so two bytes make one character.
int Typewriter::CharacterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;  // continuation bytes of UTF-8 belong to the code point before
    return n;
}

void Typewriter::TypingText(std::string text, float speed, std::function<void()> onComplete) {
    // Two routines would fight over maxVisibleCharacters, so the earlier one is dropped, along
    // with its onComplete.
    StopAllRoutines();
    engine::Text* writer = Writer.Get();
    if (!writer) {
        engine::Log::Warning("typewriter without a text element");
        // Nothing can be typed, but a caller waiting for the end still gets it.
        if (onComplete) onComplete();
        return;
    }
    writer->text = std::move(text);
    writer->maxVisibleCharacters = 0;
    StartRoutine(Typing(speed, std::move(onComplete)));
}

void Typewriter::Clear() {
    StopAllRoutines();
    if (engine::Text* writer = Writer.Get()) {
        writer->text.clear();
        writer->maxVisibleCharacters = 0;
    }
}

// The running count keeps its fraction between frames: at speed 20 and 0.016 s a frame it grows by
// 0.32, so the first character shows on the fourth frame (1.28). For text that isn't empty, speed
// must be above zero or the loop doesn't end.
engine::Routine Typewriter::Typing(float speed, std::function<void()> onComplete) {
    engine::Text* writer = Writer.Get();
    const int length = writer ? CharacterCount(writer->text) : 0;
    float current = 0;
    while (current < static_cast<float>(length)) {
        co_await engine::NextFrame{};
        // Fetched again after each wait, since the element may have gone in the meantime.
        writer = Writer.Get();
        if (!writer) co_return;
        current += speed * engine::Time::DeltaTime();
        writer->maxVisibleCharacters = static_cast<int>(current);
    }
    if (writer) writer->maxVisibleCharacters = -1;
    if (onComplete) onComplete();
}

}  // namespace UI
