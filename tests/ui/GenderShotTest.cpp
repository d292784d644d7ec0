// The gender menu drawn by the GL backend for a look: the first run's menu before any tap, and after
// the girl is picked; written to /tmp/gender-*.png.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/UiEffects.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "kit/DataManager.h"
#include "tests/support/GlFixture.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class GenderShots : public testsupport::GlTest<GenderShots> {
public:
    static constexpr float WindowScale = 0.5f;

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        DataManager::ResetForTests();
        Content::RegisterAll();
        auto* cam = engine::GameObject::Create("World")->AddComponent<engine::Camera>();
        cam->backgroundColor = engine::Color::FromBytes(0x8E, 0x6A, 0x52);
        manager = UIManager::BuildRoot();
        UiEffects::Build(manager);
    }
    void Shot(const char* path) {
        engine::Renderer::RenderFrame();
        EXPECT_TRUE(engine::Renderer::CapturePng(path));
    }
    UIManager* manager = nullptr;
};

TEST_F(GenderShots, FirstRunBeforeAndAfterAChoice) {
    manager->ShowUIWithEnter(UIInfo::Gender(), {}, std::any(false));
    Frames(40);
    auto* menu = dynamic_cast<UI::GenderMenu*>(UIInfo::Gender().ViewInstance.Get());
    ASSERT_NE(menu, nullptr);
    Shot("/tmp/gender-before.png");
    menu->OnFemaleBtnClick();
    Frames(20);
    Shot("/tmp/gender-after.png");
}

}  // namespace
