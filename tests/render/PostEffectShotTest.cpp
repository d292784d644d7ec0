// A level drawn plain, blurred, and under the tutorial's grey mask with one bottle drawn over it by a
// command list, for a look: written to /tmp/posteffect-*.png.
#include <memory>

#include <gtest/gtest.h>

#include "content/PostEffectShaders.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Shader.h"
#include "puzzle/Bottle.h"
#include "render/CameraController.h"
#include "render/GaussianBlur.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ShotFixture.h"

namespace {

class PostEffectShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        table = std::make_unique<testsupport::PlayHarness>();
        ASSERT_TRUE(table->LoadLevel(5));
        Frames(30);
    }
    void TearDown() override {
        table.reset();
        ShotTest::TearDown();
    }
    std::unique_ptr<testsupport::PlayHarness> table;
};

TEST_F(PostEffectShots, ALevelPlainBlurredAndMaskedWithOneBottleOverTheMask) {
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    Shot("/tmp/posteffect-plain.png");

    auto* blur = cam->gameObject()->AddComponent<GaussianBlur>();
    blur->shader = engine::Shader::Find(PostEffectShaders::BlurName);
    Shot("/tmp/posteffect-blur.png");
    blur->SetEnabled(false);

    // As the tutorial highlights a bottle: hidden from the scene, drawn by the list over the mask.
    CameraController::Instance()->StartGuideMask();
    auto list = std::make_shared<engine::CommandList>();
    for (engine::RenderComponent* r :
         table->bottle(2)->gameObject()->GetComponentsInChildren<engine::RenderComponent>()) {
        list->DrawRenderer(r, nullptr);
        r->SetEnabled(false);
    }
    cam->AddCommandList(list);
    Shot("/tmp/posteffect-mask.png");
}

}  // namespace
