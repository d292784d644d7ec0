// The full-screen pages of the home screen (main, shop, character) that slide sideways, and their
// back-key answer (the quit pop-up).
#pragma once

#include "engine/Routine.h"
#include "ui/BaseView.h"

namespace engine {
class RectTransform;
}

namespace UI {

class PanelMenuBase : public BaseView {
public:
    // Opens the quit pop-up when the page takes input; nothing otherwise.
    void Back(Callback closeFinish = {}) override;

    // Start the matching slide on the page itself; durations in seconds of game time.
    void EnterFromLeft(float duration);
    void EnterFromRight(float duration);
    void ExitToLeft(float duration);
    void ExitToRight(float duration);

    // The slides, linear, one step a frame; the home screen may start them on any component.
    engine::Routine EnterAnim(float duration, bool fromLeft);
    // Closes the page (CloseUI) in the frame it arrives off screen.
    engine::Routine ExitAnim(float duration, bool toLeft);
    // Finishes a drag that leaves: from where the page is to off screen on its side, then closes it.
    engine::Routine ExitContinue(float duration);
    // Cancels a drag: from where the page is back on screen.
    engine::Routine ReturnAnim(float duration);

    // Moves a stretched page sideways by rate (0 on screen, 1 a full UI width off) to the right, or to
    // the left with flip, keeping its size.
    static void AnimPositionUpdate(engine::RectTransform* rectTrans, float rate, bool flip);

private:
    // The one slide the four share: from rate `from` to rate `to` linearly over duration, flipped to
    // the left by flip; closes the page at the end when closeAtEnd.
    engine::Routine Slide(float from, float to, bool flip, float duration, bool closeAtEnd);
};

}  // namespace UI
