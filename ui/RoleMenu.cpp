// The character page.
#include "ui/RoleMenu.h"

#include "engine/Log.h"
#include "ui/HomePanel.h"
#include "ui/RoleScrollPage.h"
#include "ui/UIInfo.h"

namespace UI {
namespace {
// Refills the row of stages after the base has opened the page, and passes finger down and up to
// the home panel by switching its scroll mask on and off; with no home panel open, both only log.
HomePanel* Home() {
    return dynamic_cast<HomePanel*>(UIInfo::HomePanel().ViewInstance.Get());
}
}  // namespace

void RoleMenu::OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) {
    PanelMenuBase::OnEnter(std::move(parm), std::move(enterFinish), callAfterAnim);
    if (RoleScrollPage* page = RolePage.Get()) page->Init();
}

void RoleMenu::OnPointerDown() {
    engine::Log::Debug("pointer down");
    if (HomePanel* home = Home()) home->MaskHomePanelScroll(true);
}

void RoleMenu::OnPointerUp() {
    engine::Log::Debug("pointer up");
    if (HomePanel* home = Home()) home->MaskHomePanelScroll(false);
}

}  // namespace UI
