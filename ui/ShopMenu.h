// The home screen's shop page (left of the main page): its frame and its tabs, which open on the props
// tab when asked to.
#pragma once

#include <any>

#include "ui/PanelMenuBase.h"

namespace UI {

class ShopMenu : public PanelMenuBase {
public:
    bool showPropsTab = false;  // the props tab is the one in front

    // parm: a bool, true to open on the props tab.
    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;
    // Brings the props tab to the front (the "+" beside the coins while the shop shows).
    void ShowPropsTab();
};

}  // namespace UI
