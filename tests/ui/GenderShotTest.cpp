// The gender menu drawn by the GL backend for a look: the first run's menu before any tap, and after
// the girl is picked; written to /tmp/gender-*.png.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/Input.h"
#include "kit/DataManager.h"
#include "tests/support/ShotFixture.h"
#include "ui/GenderMenu.h"
#include "ui/UIInfo.h"
#include "ui/UIManager.h"

namespace {

class GenderShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        DataManager::ResetForTests();
        Content::RegisterAll();
        WorldCamera(engine::Color::FromBytes(0x8E, 0x6A, 0x52));
        manager = BuildUi();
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
