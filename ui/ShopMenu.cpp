// The shop page's frame: which tab it opens on.
#include "ui/ShopMenu.h"

namespace UI {

void ShopMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    const bool* toProps = std::any_cast<bool>(&parm);
    showPropsTab = toProps && *toProps;
    PanelMenuBase::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
}

void ShopMenu::ShowPropsTab() {
    showPropsTab = true;
}

}  // namespace UI
