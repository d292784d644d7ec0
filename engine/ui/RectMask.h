// Clips the graphics below its object to its own rect: what falls outside is neither drawn nor hit.
// The clip is a rectangle in canvas space (rotated masks clip by their bounding box); masks inside
// masks clip to where both overlap.
#pragma once

#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace engine {

class Canvas;

class RectMask : public Component {
public:
    // The clip in the space of canvas's root; false when this object has no rectangle transform.
    bool ClipRectIn(const Canvas& canvas, UiRect& clip) const;
};

}  // namespace engine
