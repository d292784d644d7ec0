// The colour-marks setting: when on, every layer of water and the pouring stream carry a small symbol
// of their colour (one of twelve shapes), so colours can be told apart without relying on hue. Stored
// under "ColorMarks" (1 on, 0 off); the liquid's shaders draw the marks in a variant of their own, so
// with the setting off they draw exactly as they always did.
#pragma once

class ColorMarks {
public:
    static constexpr const char* Key = "ColorMarks";
    // The keyword of the shader variant that draws the marks.
    static constexpr const char* ShaderKeyword = "GW_COLOR_MARKS";

    // The stored choice; off when never set.
    static bool On();
    // Stores the choice at once and shows or hides the marks on every bottle on the table.
    static void Set(bool on);
    // Shows what is stored (the liquid does it when a bottle is made, so a start picks it up).
    static void Apply();
    // The marks are being drawn now.
    static bool Shown();
};
