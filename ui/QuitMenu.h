// The quit pop-up: "Stay" or "Quit", asked when the back key is pressed on a home page or the settings'
// quit button is tapped. The home pages stand still while it is open.
#pragma once

#include <any>

#include "ui/BaseView.h"

namespace UI {

class QuitMenu : public BaseView {
public:
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    void OnExit(Callback exitFinish, bool withAnim) override;

    // "Stay" and the back key (the base's answer): closes with the exit animation.
    void Close();
    // Ends the run as closing the window does.
    void QuitGame();
};

}  // namespace UI
