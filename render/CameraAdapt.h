// Keeps an orthographic camera's view fitted to the screen: a screen narrower than the 720 x 1280
// reference sees exactly the reference width (and more height), a wider one the reference height
// (and more width). It also keeps the camera in the game's column of a landscape screen, unless it
// is the backdrop that fills the sides. Adapts at start and again whenever the screen changes size.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}

class CameraAdapt : public engine::Component {
public:
    // The reference aspect (720 / 1280): at it and above, the height is kept.
    static constexpr float ReferenceAspect = 720.f / 1280.f;

    float adaptSizeW = 0;   // orthographic size that shows the reference width on a 9:16 screen
    float originSizeH = 0;  // the camera's orthographic size as found at start: the reference height
    engine::Ref<engine::Camera> cam;  // the camera on this object, found at start
    // Draw into the screen's column (engine/render/Screen.h); false: over the whole screen.
    bool FitColumn = true;

    // Sets the camera's viewport and orthographic size for the screen as it is now.
    void AdaptOrthographicSize();
    // The orthographic size a camera of that aspect (width / height) gets from its reference size.
    static float OrthographicSizeFor(float originSizeH, float aspect);

protected:
    void Start() override;
    void Update() override;

private:
    glm::ivec2 adaptedFor_{0, 0};  // the screen size of the last adaptation
};
