// The flat interface picture behind one theme's scene; the theme controller shows the one whose id
// is in use.
#pragma once

#include <string>

#include "engine/Component.h"

class ThemeUIBg : public engine::Component {
public:
    int ID = 0;        // the theme it belongs to
    std::string Name;  // for the log and the editor's eye only
};
