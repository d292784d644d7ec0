// The screenshot suites' shared set-up and capture.
#include "tests/support/ShotFixture.h"

#include <gtest/gtest.h>

#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "ui/UIManager.h"

namespace testsupport {

void ShotTest::SetUp() {
    GlTest::SetUp();
    // A skip raised in the base set-up only returns from that function, so without this check the
    // scene would be built with no GL context.
    if (IsSkipped()) return;
    SetUpScene();
}

engine::Camera* ShotTest::WorldCamera(engine::Color backdrop) {
    auto* cam = engine::GameObject::Create("World")->AddComponent<engine::Camera>();
    cam->backgroundColor = backdrop;
    return cam;
}

UIManager* ShotTest::BuildUi() {
    UIManager* manager = UIManager::BuildRoot();
    UiEffects::Build(manager);
    return manager;
}

// The frame must be drawn before it is captured. A failed capture fails the test but lets it go on
// to later shots.
void ShotTest::Shot(const std::string& path) {
    engine::Renderer::RenderFrame();
    EXPECT_TRUE(engine::Renderer::CapturePng(path)) << path;
}

}  // namespace testsupport
