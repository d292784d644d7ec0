// Device quality (detection, known models, the once-per-install report, the gated components) and the
// vibration patterns behind the player's switch.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Store.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "kit/PrefsItem.h"
#include "kit/UserLocalData.h"
#include "platform/DesktopHost.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using testsupport::PlatformTest;

// An object stays active when the current quality is at least its minimum. With Worst as the
// current quality only a minimum of Worst is met; equality is enough.
TEST_F(PlatformTest, WithoutAHostTheQualityIsWorstAndGatedObjectsHide) {
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Worst);
    EXPECT_TRUE(QualityManager::ShouldCloseShadow());
    const struct {
        Quality minimum;
        bool staysActive;
    } cases[] = {{Quality::Worst, true}, {Quality::Low, false}, {Quality::High, false}};
    std::vector<engine::GameObject*> objects;
    for (const auto& c : cases) {
        auto* go = engine::GameObject::Create("Gated");
        // The minimum is set after the component is added, so the component must read it later,
        // during the frame, and not while being added.
        go->AddComponent<DisableByQuality>()->MinimumQuality = c.minimum;
        objects.push_back(go);
    }
    Frames(1);
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->ActiveSelf(), cases[i].staysActive) << i;
}

TEST_F(PlatformTest, TheDesktopHostAnswersARealClassHighByDefault) {
    Platform::InstallHost(std::make_unique<DesktopHost>());
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::High);
    EXPECT_FALSE(QualityManager::ShouldCloseShadow());

    // The detected quality is kept for the whole run. Without this reset the second check would
    // still see High, whatever the store says.
    QualityManager::ResetForTests();
    // The desktop host takes its answer from this stored number, and 200 reads as Medium. With no
    // entry, as above, the answer is High.
    engine::Store::SetInt("DesktopQuality", 200);
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::Medium);
}

// The device is Medium in all rows. A minimum of High is not met, so the material is swapped; a
// minimum of Medium is met exactly, so the original stays.
TEST_F(PlatformTest, ACheaperMaterialReplacesTheOwnOnlyBelowTheMinimum) {
    auto& host = UseRecordingHost();
    host.answers["getPhoneQuality"] = 200;  // Medium
    // Both materials use the same shader on purpose: the final check compares the pointers, so
    // only the identity of the material counts.
    auto original = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    auto cheap = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    const struct {
        Quality minimum;
        bool ownRenderer;  // false: the renderer is named, on another object
        bool replaced;
    } cases[] = {{Quality::High, true, true}, {Quality::High, false, true}, {Quality::Medium, true, false}};
    std::vector<engine::MeshRenderer*> renderers;
    for (const auto& c : cases) {
        auto* target = engine::GameObject::Create("Target")->AddComponent<engine::MeshRenderer>();
        target->SetSharedMaterial(original);
        // On the renderer's own object the component gets no renderer and has to find it itself.
        // On the separate object it depends on the one assigned through Render.
        auto* change = c.ownRenderer
                           ? target->gameObject()->AddComponent<ChangeMatByQuality>()
                           : engine::GameObject::Create("Switch")->AddComponent<ChangeMatByQuality>();
        if (!c.ownRenderer) change->Render = static_cast<engine::RenderComponent*>(target);
        change->Mat = cheap;
        change->MinimumQuality = c.minimum;
        renderers.push_back(target);
    }
    Frames(1);
    for (std::size_t i = 0; i < renderers.size(); ++i)
        EXPECT_EQ(renderers[i]->SharedMaterial(), cases[i].replaced ? cheap : original) << i;
}

// A known model can override the host: 300 is High for "Pixel" but Low for "SM-J3308". Unlisted
// numbers such as 12345 or -1 give Worst, and so does the text "300", which is not parsed as a
// number.
TEST_F(PlatformTest, QualityFollowsTheHostAndTheKnownModels) {
    const struct {
        HostValue quality;
        const char* model;
        Quality expected;
    } cases[] = {
        {300, "Pixel", Quality::High},   {300, "SM-J3308", Quality::Low},
        {100, "SM-A5000", Quality::Low}, {12345, "Pixel", Quality::Worst},
        {-1, "", Quality::Worst},        {std::string("300"), "", Quality::Worst},
    };
    for (const auto& c : cases) {
        auto& host = UseRecordingHost();
        host.answers["getPhoneQuality"] = c.quality;
        host.answers["getModel"] = std::string(c.model);
        // Drops the quality detected for the previous row; otherwise every row would repeat the
        // first result.
        QualityManager::ResetForTests();
        EXPECT_EQ(QualityManager::CurrentQuality(), c.expected) << c.model;
    }
    auto& host = UseRecordingHost();
    host.answers["getModel"] = std::string("SM-A5000");
    // The two checks keep separate model lists, so a model found in one says nothing about the
    // other.
    EXPECT_TRUE(QualityManager::PhoneNotSupportClip());
    EXPECT_FALSE(QualityManager::PhoneNotSupportVFACE());
    host.answers["getModel"] = std::string("SM-T210");
    EXPECT_TRUE(QualityManager::PhoneNotSupportVFACE()) << "the model is asked again at each check";
}

// Two memories with different lifetimes: the quality lasts for the run and is cleared by the
// reset, while the mark that it was reported survives the reset.
TEST_F(PlatformTest, TheQualityIsDetectedOncePerRunAndReportedOncePerInstall) {
    auto& host = UseRecordingHost();
    host.answers["getPhoneQuality"] = 200;
    QualityManager::CurrentQuality();
    QualityManager::CurrentQuality();
    EXPECT_EQ(CallsTo("getPhoneQuality"), 1);
    // A later run on a stronger device: detected again, not reported again.
    host.answers["getPhoneQuality"] = 300;
    QualityManager::ResetForTests();
    EXPECT_EQ(QualityManager::CurrentQuality(), Quality::High);
    // The list covers both runs. Medium from the first is there, and High from the second was
    // detected but not sent.
    EXPECT_EQ(Analytics(), (std::vector<std::vector<std::string>>{{"Phone", "Quality", "Medium"}}));
}

// The switch is applied between recording a request and calling the host, so a request made while
// it is off is recorded but not sent.
TEST_F(PlatformTest, VibrationPatternsReachTheHostOnlyWhileTheSwitchIsOn) {
    UseRecordingHost();
    VibrateController::LLVibrate();
    VibrateController::LMVibrate();
    VibrateController::MMVibrate();
    VibrateController::HHVibrate();
    UserLocalData::VibrateOn(false);
    VibrateController::LLVibrate();
    // Only the vibrate calls are picked out, so any other call to the host cannot disturb the
    // comparison.
    std::vector<std::vector<HostValue>> sent;
    for (const auto& c : calls)
        if (c.method == "vibrate") sent.push_back(c.args);
    // The fifth request is absent because the switch was off. LM combines the first number of LL,
    // 20, with the second of MM, 180.
    EXPECT_EQ(sent, (std::vector<std::vector<HostValue>>{{std::int64_t{20}, 40},
                                                         {std::int64_t{20}, 180},
                                                         {std::int64_t{60}, 180},
                                                         {std::int64_t{80}, 255}}));
    // Four sent requests plus the one held back; the fixture empties the record before each test.
    EXPECT_EQ(VibrateController::Requests().size(), 5u) << "every request is still recorded";
}

}  // namespace
