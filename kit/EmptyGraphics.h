// An interface graphic that draws nothing but still takes taps: an invisible hit area.
#pragma once

#include "engine/ui/Graphic.h"

namespace OrvaneKit {

class EmptyGraphics : public engine::Graphic {
protected:
    void PopulateMesh(engine::UiMesh& mesh, float /*pixelScale*/) override { mesh.Clear(); }
};

}  // namespace OrvaneKit
