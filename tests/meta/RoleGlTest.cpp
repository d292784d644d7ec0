// The character drawn for real (offscreen GL ES): every stage's shader builds, the stages grow, the
// poses change the face, and the character stands clear of the bottles at the table. Each test also
// writes its picture to /tmp/role-*.png for a person to look at.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/RoleScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "meta/Role.h"
#include "meta/RoleFactory.h"
#include "puzzle/Bottle.h"
#include "tests/support/PlayHarness.h"
#include "tests/support/ShotFixture.h"

namespace {

const engine::Color kBackdrop = engine::Color::FromBytes(232, 238, 246);

class RoleGlTest : public testsupport::ShotTest {
protected:
    void SetUpScene() override { RoleScene::Register(); }

    // A strip of characters side by side, feet on one line, drawn into its own texture.
    struct Strip {
        engine::Camera* camera = nullptr;
        std::shared_ptr<engine::RenderTexture> target;
        std::vector<Role*> roles;
    };
    Strip MakeStrip(const std::vector<std::pair<RoleStage, GenderType>>& who, float spacing = 2.3f) {
        Strip s;
        const float width = spacing * static_cast<float>(who.size());
        s.target = std::make_shared<engine::RenderTexture>(static_cast<int>(width * 110), 440, 24);
        s.camera = engine::GameObject::Create("StripCam")->AddComponent<engine::Camera>();
        s.camera->orthographic = true;
        s.camera->orthographicSize = 2.f;
        s.camera->backgroundColor = kBackdrop;
        s.camera->targetTexture = s.target;
        s.camera->transform()->SetPosition({0, 1.6f, -10});
        for (std::size_t i = 0; i < who.size(); ++i) {
            Role* role = RoleFactory::Instance()->NewRole(who[i].first, who[i].second);
            role->mTransform()->SetPosition({(static_cast<float>(i) + 0.5f) * spacing - width / 2, -0.3f, 0});
            role->ChangeToGameShow();
            role->ChangeToGameAction();
            role->Init();
            s.roles.push_back(role);
        }
        return s;
    }
    // The highest row (from the bottom) in column x of the picture that is not backdrop.
    static int TopOfFigure(const engine::Texture2D& shot, int x) {
        for (int y = shot.Height() - 1; y >= 0; --y) {
            const engine::Color c = shot.GetPixel(x, y);
            if (std::abs(c.r - kBackdrop.r) + std::abs(c.g - kBackdrop.g) + std::abs(c.b - kBackdrop.b) >
                0.1f)
                return y;
        }
        return -1;
    }
    static engine::Texture2D Read(engine::RenderTexture& rt) {
        engine::Texture2D shot(rt.Width(), rt.Height());
        engine::Renderer::ReadPixels(&rt, {0, 0, rt.Width(), rt.Height()}, shot);
        return shot;
    }
};

TEST_F(RoleGlTest, BoyAndGirlGrowThroughTheStages) {
    engine::LogCapture log;
    Strip s = MakeStrip({{RoleStage::Primary_1, GenderType::Male},
                         {RoleStage::High_1, GenderType::Male},
                         {RoleStage::College_3, GenderType::Male},
                         {RoleStage::Primary_1, GenderType::Female},
                         {RoleStage::High_1, GenderType::Female},
                         {RoleStage::College_3, GenderType::Female}});
    Frames(1);
    s.camera->Render();
    ASSERT_TRUE(engine::Shader::Find("Glassworks/RolePart")->IsSupported()) << log.Text();
    EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/role-stages.png", s.target.get()));
    const engine::Texture2D shot = Read(*s.target);
    const int slot = shot.Width() / 6;
    for (int gender = 0; gender < 2; ++gender) {
        const int first = TopOfFigure(shot, slot * (3 * gender) + slot / 2);
        const int middle = TopOfFigure(shot, slot * (3 * gender + 1) + slot / 2);
        const int last = TopOfFigure(shot, slot * (3 * gender + 2) + slot / 2);
        EXPECT_GT(first, 0);
        EXPECT_LT(first, middle) << "gender " << gender;
        EXPECT_LT(middle, last) << "gender " << gender;
    }
}

TEST_F(RoleGlTest, PosesChangeTheFigure) {
    Strip s = MakeStrip({{RoleStage::Primary_2, GenderType::Male},
                         {RoleStage::Middle_2, GenderType::Female},
                         {RoleStage::Primary_3, GenderType::Female},
                         {RoleStage::College_1, GenderType::Male},
                         {RoleStage::High_2, GenderType::Female},
                         {RoleStage::Middle_1, GenderType::Male}});
    Frames(1);
    s.camera->Render();
    const engine::Texture2D standing = Read(*s.target);
    s.roles[0]->Happy();
    s.roles[1]->Happy();
    s.roles[2]->Sad();
    s.roles[3]->Sad();
    s.roles[4]->Celebrate();
    s.roles[5]->Think(true);
    Seconds(0.33f);
    s.camera->Render();
    EXPECT_TRUE(engine::Renderer::CapturePng("/tmp/role-poses.png", s.target.get()));
    const engine::Texture2D posed = Read(*s.target);
    const int slot = posed.Width() / 6;
    // The happy jump and the celebration lift the figure; sadness bows the head.
    EXPECT_GT(TopOfFigure(posed, slot / 2), TopOfFigure(standing, slot / 2));
    EXPECT_GT(TopOfFigure(posed, slot * 4 + slot / 2), TopOfFigure(standing, slot * 4 + slot / 2));
    EXPECT_LE(TopOfFigure(posed, slot * 3 + slot / 2), TopOfFigure(standing, slot * 3 + slot / 2));
}

TEST_F(RoleGlTest, TheCharacterStandsAboveTheBottlesAtTheTable) {
    testsupport::PlayHarness h;
    ASSERT_TRUE(h.LoadLevel(200));
    Role* role = RoleScene::Build(h.play, h.camera);
    ASSERT_NE(role, nullptr);
    h.TapBottle(6);
    h.Seconds(0.4f);
    Shot("/tmp/role-table.png");
    // Its feet are above the top of every bottle standing in the back row.
    engine::Camera* cam = h.camera;
    const float feet = cam->WorldToScreenPoint(role->mTransform()->Position()).y;
    for (int i = 0; i < h.Count(); ++i) {
        if (i == 6) continue;  // lifted
        const glm::vec3 top = h.bottle(i)->transform()->Position() + glm::vec3(0, 3.2f, 0);
        EXPECT_GT(feet, cam->WorldToScreenPoint(top).y) << "bottle " << i;
    }
    EXPECT_GT(role->animator()->GetFloat("LookAt"), 0.5f);
}

}  // namespace
