// The editor values of the tuning record and the table layout, and the table view they were chosen
// for. The game scene's builder applies them; the camera and the tests read the view figures here.
#pragma once

#include "puzzle/GlobalRef.h"
#include "puzzle/TableLayout.h"

class TuningValues {
public:
    TuningValues() = delete;

    // The table camera the layout is made for: orthographic, tilted down about x, seeing this many
    // world units across the 720-pixel reference width (and 1280/720 times that from top to bottom).
    static constexpr float TableViewWidth = 9.6f;
    static constexpr float TableCameraPitch = 25;  // degrees below the horizon
    // Shares of the view height that the interface covers (character and menu above, buttons below).
    static constexpr float TopInterfaceShare = 0.2f;
    static constexpr float BottomInterfaceShare = 0.15f;
    // A standing bottle as the layout sees it, world units (its lip is at about 2.9).
    static constexpr float BottleWidth = 1.0f;
    static constexpr float BottleHeight = 3.2f;

    static BottleLayout Layout();
    // Writes every editor value of the tuning record (the layout included) into ref.
    static void Apply(GlobalRef& ref);
};
