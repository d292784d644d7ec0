// Tests that really draw: one offscreen OpenGL ES window per suite (SDL's offscreen driver through
// EGL, Mesa's software renderer), a GL backend per test, skipped with a clear message where no
// context can be made. A suite names its window size: `class MyTest : public GlTest<MyTest>` with
// `static constexpr float WindowScale = 0.25f;` (a fraction of the 720 x 1280 reference).
#pragma once

#include <cstdlib>
#include <memory>

#include "engine/Window.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

template <class Suite>
class GlTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::WindowOptions options;
        options.headless = true;
        options.scale = Suite::WindowScale;
        window = engine::Window::Open(options).release();
    }
    static void TearDownTestSuite() {
        engine::Renderer::Shutdown();  // before the context goes
        delete window;
        window = nullptr;
    }
    void SetUp() override {
        EngineTest::SetUp();
        if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context could be created (offscreen SDL video driver)";
        engine::Renderer::Init(std::make_unique<engine::GlBackend>(*window));
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (window) engine::Renderer::Shutdown();
    }

    static inline engine::Window* window = nullptr;
};

}  // namespace testsupport
