// The liquid test scene (--scene liquid): one bottle on its own, with sliders for how many layers it
// holds and the colour of each, its tilt and its surface's wave, to look at the liquid alone.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class Bottle;
namespace engine {
class Slider;
class Text;
}  // namespace engine

class LiquidTestScene : public engine::Component {
public:
    static constexpr const char* BottlePath = "Bottle/ClassicFlask";

    engine::Ref<Bottle> bottle;
    int layers = 3;                          // 0..4, bottom first
    std::array<int, 4> colors{1, 5, 9, 3};  // colour codes 1..12 of layers 1..4
    float tilt = 0;                          // degrees, 0..90
    float wave = 0;                          // the surface's agitation, 0..1

    // The packed water state of the layers and colours (the bottom layer in the lowest pair).
    int WaterState() const;
    // Shows the values on the bottle: its water, the tilt (which pours away what would spill), the
    // wave.
    void Apply();

    // Builds the scene in the current world: a camera, the bottle (null when the bottle template is
    // not registered, with a log line) and the sliders. The content must be registered first.
    static LiquidTestScene* Build();
};
