// Suites that draw screens for a person to look at: the offscreen GL window at half the reference
// size, the suite's scene built only once a context is up, and one call that draws a frame and writes
// it to a PNG.
#pragma once

#include <string>

#include "engine/Color.h"
#include "tests/support/GlFixture.h"

class UIManager;
namespace engine {
class Camera;
}

namespace testsupport {

class ShotTest : public GlTest<ShotTest> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() final;
    // Builds what the suite draws; skipped with the test when no context could be made.
    virtual void SetUpScene() {}

    // A camera named "World" clearing to backdrop behind the interface.
    static engine::Camera* WorldCamera(engine::Color backdrop);
    // The interface root with the effects layer over it.
    static UIManager* BuildUi();
    // Draws one frame and writes the screen to path.
    static void Shot(const std::string& path);
};

}  // namespace testsupport
