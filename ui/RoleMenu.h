// The home screen's character page (right of the main page): the twelve school stages to swipe
// through, each opening landing on the stage the player has reached.
#pragma once

#include <any>

#include "engine/Object.h"
#include "ui/PanelMenuBase.h"

namespace UI {

class RoleScrollPage;

class RoleMenu : public PanelMenuBase {
public:
    engine::Ref<RoleScrollPage> RolePage;  // set on the template

    void OnEnter(std::any parm, Callback enterFinish, bool callAfterAnim) override;

    // A finger on the row of stages swipes the stages, not the home screen's pages.
    void OnPointerDown();
    void OnPointerUp();
};

}  // namespace UI
