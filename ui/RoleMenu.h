// The home screen's character page (right of the main page): its frame.
#pragma once

#include "ui/PanelMenuBase.h"

namespace UI {

class RoleMenu : public PanelMenuBase {};

}  // namespace UI
