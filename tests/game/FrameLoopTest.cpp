// The run loop's frame on a real GL window: events in, the world and its renderer, one present.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "engine/FixedStep.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/support/GlFixture.h"

namespace {

class FrameLoopTest : public testsupport::GlTest<FrameLoopTest> {
public:
    static constexpr float WindowScale = 0.1f;

protected:
    void TearDown() override {
        engine::World::Get().SetRenderHook(nullptr);
        GlTest::TearDown();
    }
};

// Both the loop and the backend used to swap, so every frame was shown twice: under vsync half the
// frame rate, and every other present an undrawn back buffer.
TEST_F(FrameLoopTest, EachFrameIsPresentedExactlyOnce) {
    engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    engine::World::Get().SetRenderHook([] { engine::Renderer::RenderFrame(); });
    const std::uint64_t before = window->Presents();
    constexpr int frames = 5;
    for (int i = 0; i < frames; ++i) GameApp::RunFrame(window, engine::FixedStep::DefaultStep);
    EXPECT_EQ(window->Presents() - before, static_cast<std::uint64_t>(frames));
}

}  // namespace
