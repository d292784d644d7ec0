// Clips what is drawn below its object to the shape of its own graphic (a circle sprite, a rotated
// panel) through the stencil buffer; taps outside the graphic do not reach what is below.
//
// The canvas draws the graphic first as a stencil write (with its colour, unless showMaskGraphic is
// off), the children then draw where the stencil holds the mask's depth, and the shape is drawn
// once more after the last child to take its mark back out. Masks inside masks count up: the
// inside of an outer mask holds 1, of a mask within it 2, and so on. A graphic whose material sets
// "_StencilComp" itself keeps its own test (an author's "_StencilComp" 3, "_Stencil" 1 is the inside
// of a top-level mask). Transparent texels of the graphic (alpha below 0.01) are outside the shape.
// A canvas that overrides sorting starts its own stencil count: masks above it do not clip it.
#pragma once

#include "engine/Component.h"

namespace engine {

class Graphic;

class Mask : public Component {
public:
    bool showMaskGraphic = true;  // false: the shape clips but is not seen

    // The enabled graphic on the same object that gives the shape; null (with one warning per mask)
    // when there is none, and then the mask clips nothing.
    Graphic* MaskGraphic() const;
    // Enabled, not being destroyed, and with a graphic.
    bool IsMasking() const;

private:
    mutable bool warned_ = false;
};

}  // namespace engine
