// The quit pop-up.
#include "ui/QuitMenu.h"

#include "engine/Application.h"
#include "ui/HomePanel.h"
#include "ui/UIInfo.h"

namespace UI {

void QuitMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    BaseView::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    HomePanel::MaskScrollIfOpen(true);
}

void QuitMenu::OnExit(Callback exitFinish, bool withAnim) {
    // Over the settings, the pages stay still until the settings close too.
    if (!UIInfo::Setting().ViewInstance) HomePanel::MaskScrollIfOpen(false);
    BaseView::OnExit(std::move(exitFinish), withAnim);
}

void QuitMenu::Close() {
    if (CanInteractive()) CloseUI();
}

void QuitMenu::QuitGame() {
    if (CanInteractive()) engine::Application::Quit();
}

}  // namespace UI
