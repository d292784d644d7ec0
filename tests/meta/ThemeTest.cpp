// Themes without drawing: the unlock keys, placing a theme for the screen, the grab texture, switching
// themes and what a bad stored choice shows.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/ThemeScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "kit/DataManager.h"
#include "kit/Messenger.h"
#include "kit/MsgType.h"
#include "kit/ThemeConfig.h"
#include "kit/UserLocalData.h"
#include "meta/Theme.h"
#include "meta/ThemeController.h"
#include "meta/ThemeLight.h"
#include "meta/ThemeUIBg.h"
#include "render/FakeShadow.h"
#include "tests/platform/PlatformFixture.h"

namespace {

// Half the width of the theme view on a 720 x 1280 screen: 7 units of half height times the aspect
// 0.5625. The placement cases hold only while the controller's DefaultCamOrthoSize is 7 as well.
constexpr float RefHalfW = 7.f * 720.f / 1280.f;  // 3.9375

class ThemeTest : public testsupport::PlatformTest {
protected:
    // Listeners and shader globals are process-wide, so both are reset before each test; otherwise
    // an earlier controller could still answer a broadcast, or an earlier grab could pass for this
    // test's _GrabTex. UseScreen comes last and brings the renderer up.
    void SetUp() override {
        PlatformTest::SetUp();
        Messenger::Cleanup();
        engine::Shader::ResetGlobals();
        UseScreen({720, 1280});
    }
    // The renderer is shut down after the base class has torn down its part. From then on backend
    // must not be used, since the renderer was given ownership of what it points to.
    void TearDown() override {
        PlatformTest::TearDown();
        engine::Renderer::Shutdown();
        Messenger::Cleanup();
    }

    void UseScreen(glm::ivec2 size) {
        // The first call creates the backend and hands it to the renderer, keeping only a raw
        // pointer. Later calls just change the size, so textures made earlier survive, and tests
        // can check what a theme does when the screen changes under it.
        if (!backend) {
            auto b = std::make_unique<engine::NullBackend>(size);
            backend = b.get();
            engine::Renderer::Init(std::move(b));
        }
        backend->SetScreenSize(size);
    }

    // A controller with a theme camera of the default size, as the content builds it, and no themes.
    ThemeController* BareController() {
        auto* c = engine::GameObject::Create("ThemeController")->AddComponent<ThemeController>();
        // The theme camera is a child of the controller, so moving the controller moves the view
        // together with the themes. The corner test relies on this when it shifts the root away
        // from the origin.
        auto* cam = engine::GameObject::Create("ThemeCam", c->gameObject())->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = c->DefaultCamOrthoSize;
        c->ThemeCam = cam;
        c->ThemeUICam = engine::GameObject::Create("ThemeUICam")->AddComponent<engine::Camera>();
        c->GrabCam = engine::GameObject::Create("GrabCam")->AddComponent<engine::Camera>();
        c->GrabCam->SetEnabled(false);
        return c;
    }

    // A theme under the controller with one layout piece at local position piece and one background
    // piece of scale (2, 1, 3); not yet placed.
    Theme* ThemeWith(ThemeController* c, glm::vec3 piece, int id = 0) {
        engine::GameObject* go = engine::GameObject::Create("Theme", c->gameObject());
        auto* t = go->AddComponent<Theme>();
        t->ID = id;
        engine::GameObject* p = engine::GameObject::Create("Piece", go);
        p->transform()->SetLocalPosition(piece);
        // The two lists are treated differently: LayoutGos are moved to follow the screen corners,
        // while ScaleBgGos are only widened.
        t->LayoutGos.push_back(p->transform());
        engine::GameObject* bg = engine::GameObject::Create("Bg", go);
        bg->transform()->SetLocalScale({2, 1, 3});
        t->ScaleBgGos.push_back(bg->transform());
        // Inactive until ShowTheme picks it by ID; left active, it would be counted by Shown
        // without ever having been shown. No ThemeUIBg is made to match, so on a bare controller
        // only the scene half of a theme exists.
        go->SetActive(false);
        c->AllTheme.push_back(t);
        return t;
    }

    // Gives the IDs of the active scenes first, then those of the active backgrounds plus 100,
    // each in list order. Theme 5 fully shown gives {5, 105}; a lone 101 means background 1
    // without its scene. IDs must stay below 100 for the two kinds to remain distinct.
    static std::vector<int> Shown(const ThemeController& c) {
        std::vector<int> ids;
        for (Theme* t : c.AllTheme)
            if (t->gameObject()->ActiveSelf()) ids.push_back(t->ID);
        for (ThemeUIBg* b : c.AllThemeBG)
            if (b->gameObject()->ActiveSelf()) ids.push_back(100 + b->ID);
        return ids;
    }

    engine::NullBackend* backend = nullptr;
};

// --- Unlock keys -------------------------------------------------------------------------------------

TEST_F(ThemeTest, OnlyAStoredOneUnlocksAndThemeZeroNeedsNoKey) {
    // The stored 2 shows that the check is for exactly 1, not for any value other than zero.
    const struct {
        const char* name;
        int stored;  // -1: no key at all
        bool unlocked;
    } cases[] = {
        {"fresh install", -1, false}, {"unlocked", 1, true},      {"two", 2, false},
        {"zero", 0, false},           {"negative", -1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Store::Close();
        // For -1 the key is left unwritten, which is how the fresh install differs from the stored
        // zero. That makes -1 unusable as a stored value here, so the negative case uses -1000.
        if (c.stored != -1) engine::Store::SetInt("ThemeIsUnlock_3", c.stored);
        EXPECT_EQ(ThemeController::IsUnlock(3), c.unlocked);
        // Theme 4 never gets a key, so it must stay locked while theme 3 changes: each theme
        // answers for its own key alone.
        EXPECT_FALSE(ThemeController::IsUnlock(4));
        EXPECT_TRUE(ThemeController::IsUnlock(0));
    }

    // Theme 0 is free whatever its key says, and asking about it stores nothing.
    engine::Store::Close();
    EXPECT_TRUE(ThemeController::IsUnlock(0));
    EXPECT_FALSE(engine::Store::HasKey("ThemeIsUnlock_0"));
    // A stored 2 keeps theme 3 locked in the cases above, so this shows that theme 0 does not go
    // by its key at all.
    engine::Store::SetInt("ThemeIsUnlock_0", 2);
    EXPECT_TRUE(ThemeController::IsUnlock(0));

    ThemeController::Unlock(12);
    EXPECT_EQ(engine::Store::GetInt("ThemeIsUnlock_12", 0), 1);
    EXPECT_TRUE(ThemeController::IsUnlock(12));
    // The key ends in the whole number, so unlocking 12 must not open theme 1.
    EXPECT_FALSE(ThemeController::IsUnlock(1));
}

TEST_F(ThemeTest, ALevelThatUnlocksTwoThemesUnlocksOnlyTheEarlierEntry) {
    // Ids 5 and 2 share level 12, with the larger id listed first. The expected result, 5,
    // therefore proves that list order decides, not the smaller id.
    ThemeConfig config;
    std::string error;
    ASSERT_TRUE(ThemeConfig::FromJson(nlohmann::json::parse(R"({"Themes": [
        {"Id": 0, "UnlockLevel": 0}, {"Id": 5, "UnlockLevel": 12}, {"Id": 2, "UnlockLevel": 12},
        {"Id": 3, "UnlockLevel": 30}]})"),
                                      config, error))
        << error;
    // What level progression does on the first pass of level 12.
    if (const ThemeItem* t = config.GetUnlockTheme(12)) ThemeController::Unlock(t->Id);
    EXPECT_TRUE(ThemeController::IsUnlock(5));
    EXPECT_FALSE(ThemeController::IsUnlock(2));
    EXPECT_FALSE(ThemeController::IsUnlock(3));
}

// --- Placing a theme ---------------------------------------------------------------------------------

TEST_F(ThemeTest, BackgroundWidensOnlyAboveAspectPointSixFive) {
    // The limit is strict: 650/1000 is exactly 0.65 and keeps the scale of 2, while 660/1000 gives
    // 2 x 1.2 = 2.4. The factor is fixed, so the tablet at 0.75 gets the same 2.4 and not more.
    const struct {
        glm::ivec2 screen;
        float scaleX;
    } cases[] = {
        {{720, 1280}, 2.f},   // the reference phone
        {{650, 1000}, 2.f},   // exactly 0.65: kept
        {{660, 1000}, 2.4f},  // 0.66: 1.2 times wider
        {{1536, 2048}, 2.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        engine::World::Get().Clear();
        // The screen has to be set before ShowTheme, because a theme is placed for the size it
        // finds at its first showing.
        UseScreen(c.screen);
        ThemeController* ctl = BareController();
        Theme* t = ThemeWith(ctl, {1, 0, 1});
        ctl->ShowTheme(0);
        ASSERT_TRUE(t->hasInit);
        EXPECT_FLOAT_EQ(t->ScaleBgGos[0]->LocalScale().x, c.scaleX);
        EXPECT_FLOAT_EQ(t->ScaleBgGos[0]->LocalScale().z, 3.f);
        // bgsOriginScale keeps the scale from before the widening, so it reads 2 even in the cases
        // where the piece itself now stands at 2.4. Only x is widened; z stays 3.
        ASSERT_EQ(t->bgsOriginScale.size(), 1u);
        EXPECT_FLOAT_EQ(t->bgsOriginScale[0].x, 2.f);
    }
}

TEST_F(ThemeTest, PiecesKeepTheirDistanceToTheNearestCornerAndTiesGoToTheEarlierCorner) {
    // Placed on the reference view, then shown on a 3:4 tablet whose view is 5.25 units half-wide.
    const float wideHalfW = 7.f * 0.75f;
    // The tablet's corners lie 5.25 - 3.9375 = 1.3125 units further out, and each piece moves by
    // that much towards its corner's side: x 3.5 becomes 4.8125 and x -3 becomes -4.3125. The half
    // height is the same on both screens, so z never changes. Ties resolve in the order top-left,
    // top-right, bottom-left.
    const struct {
        const char* name;
        glm::vec3 piece;
        Theme::Corner corner;
        glm::vec3 placed;
    } cases[] = {
        {"near top-right", {3.5f, 0, 6}, Theme::TopRight, {3.5f + wideHalfW - RefHalfW, 0, 6}},
        {"near bottom-left", {-3, 0, -5}, Theme::BottomLeft, {-3 - wideHalfW + RefHalfW, 0, -5}},
        {"top middle: top-left over top-right", {0, 0, 7}, Theme::TopLeft, {RefHalfW - wideHalfW, 0, 7}},
        {"left middle: top-left over bottom-left", {-RefHalfW, 0, 0}, Theme::TopLeft, {-wideHalfW, 0, 0}},
        {"right middle: top-right over bottom-right", {RefHalfW, 0, 0}, Theme::TopRight, {wideHalfW, 0, 0}},
        {"bottom middle: bottom-left over bottom-right",
         {0, 0, -7},
         Theme::BottomLeft,
         {RefHalfW - wideHalfW, 0, -7}},
        {"dead centre: top-left", {0, 0, 0}, Theme::TopLeft, {RefHalfW - wideHalfW, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Get().Clear();
        UseScreen({1536, 2048});
        ThemeController* ctl = BareController();
        // A theme root away from the origin: offsets are taken in world space.
        ctl->transform()->SetPosition({10, -4, 2});
        Theme* t = ThemeWith(ctl, c.piece);
        ctl->ShowTheme(0);
        ASSERT_EQ(t->items.size(), 1u);
        // Anchor points into the theme's own Anchors array, so the address is compared, not just
        // an equal position.
        EXPECT_EQ(t->items[0].Anchor, &t->Anchors[c.corner]);
        // Taking off the controller's position turns the world position back into an offset from
        // the view's centre, the terms in which the cases are written.
        const glm::vec3 at = t->LayoutGos[0]->Position() - ctl->transform()->Position();
        EXPECT_NEAR(at.x, c.placed.x, 1e-4f);
        EXPECT_NEAR(at.z, c.placed.z, 1e-4f);
    }
}

TEST_F(ThemeTest, AThemeIsPlacedOnceAndStaysPutWhenTheScreenChangesLater) {
    ThemeController* ctl = BareController();
    Theme* t = ThemeWith(ctl, {3.5f, 0, 6}, 0);
    ThemeWith(ctl, {0, 0, 0}, 1);
    ctl->ShowTheme(0);
    const glm::vec3 placed = t->LayoutGos[0]->Position();
    UseScreen({1536, 2048});
    // Theme 1 is shown in between so that theme 0 is really hidden and shown again. Placed afresh
    // for the tablet, its piece would stand at x 4.8125 and its background at scale 2.4; both must
    // keep their first values.
    ctl->ShowTheme(1);
    ctl->ShowTheme(0);
    EXPECT_EQ(t->LayoutGos[0]->Position(), placed);
    EXPECT_FLOAT_EQ(t->ScaleBgGos[0]->LocalScale().x, 2.f);
}

TEST_F(ThemeTest, WeakDevicesLoseTheThemeShadowsStrongOnesKeepThem) {
    const struct {
        Quality quality;
        bool shadows;
    } cases[] = {{Quality::High, true}, {Quality::Medium, false}, {Quality::Worst, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(QualityName(c.quality)));
        engine::World::Get().Clear();
        // hasInit is set along with the quality so that the level counts as already decided and
        // the case's value is the one used.
        QualityManager::hasInit = true;
        QualityManager::currentQuality = c.quality;
        ThemeController* ctl = BareController();
        Theme* t = ThemeWith(ctl, {1, 0, 1});
        auto* light = engine::GameObject::Create("Light", t->gameObject())->AddComponent<ThemeLight>();
        engine::GameObject* shadow = engine::GameObject::Create("Shadow", t->gameObject());
        light->ShadowGos.push_back(shadow);
        ctl->ShowTheme(0);
        EXPECT_EQ(shadow->ActiveSelf(), c.shadows);
        // themeLight is filled only where the shadows have to be switched off; on a strong device
        // it stays null although the theme does have a ThemeLight.
        EXPECT_EQ(t->themeLight != nullptr, !c.shadows);
    }
}

// --- The grab texture --------------------------------------------------------------------------------

TEST_F(ThemeTest, GrabTextureTakesItsSizeFromQualityAtTheFirstGrabOnly) {
    // Medium takes half the screen's size and the two lowest levels 0.4 of it: 720 x 0.4 = 288,
    // 1280 x 0.4 = 512. A value outside the named levels, such as 250, gets the full size but only
    // 16 depth bits.
    const struct {
        Quality quality;
        int width, height, depth;
    } cases[] = {
        {Quality::High, 720, 1280, 24},
        {Quality::Medium, 360, 640, 16},
        {Quality::Low, 288, 512, 16},
        {Quality::Worst, 288, 512, 16},
        {static_cast<Quality>(250), 720, 1280, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(QualityName(c.quality)));
        engine::World::Get().Clear();
        // Put back for every case, since the previous one ended on the 1080 x 1920 screen and the
        // first grab fixes the size.
        UseScreen({720, 1280});
        QualityManager::hasInit = true;
        QualityManager::currentQuality = c.quality;
        ThemeController* ctl = BareController();
        ThemeWith(ctl, {1, 0, 1}, 0);
        ThemeWith(ctl, {1, 0, 1}, 1);
        engine::LogCapture log;
        ctl->ShowTheme(0);
        ASSERT_NE(ctl->GrabTexture, nullptr);
        // Holding the first texture here keeps it alive, so the equality further down cannot come
        // from a new texture placed at the same address.
        const auto first = ctl->GrabTexture;
        EXPECT_EQ(first->Width(), c.width);
        EXPECT_EQ(first->Height(), c.height);
        EXPECT_EQ(first->DepthBits(), c.depth);
        EXPECT_EQ(engine::Shader::GetGlobalTexture(engine::Shader::PropertyToID("_GrabTex")), first)
            << "shaders sample the grab itself";

        // A second change on a bigger screen grabs again, into the same texture of the same size.
        UseScreen({1080, 1920});
        ctl->ShowTheme(1);
        EXPECT_EQ(ctl->GrabTexture, first);
        EXPECT_EQ(ctl->GrabTexture->Width(), c.width);
        EXPECT_EQ(ctl->grabHeight, c.height);
        // One line for each ShowTheme: the grab is taken anew at every change, and only the
        // texture is reused.
        EXPECT_EQ(log.Count("grab texture"), 2);
    }
}

// --- The shipped themes ------------------------------------------------------------------------------

class ShippedThemeTest : public ThemeTest {
protected:
    // The base class must run first, because it brings up the 720 x 1280 screen the themes are
    // placed for. DataManager is reset before Build so that the themes come from a freshly loaded
    // configuration.
    void SetUp() override {
        ThemeTest::SetUp();
        DataManager::ResetForTests();
        ctl = ThemeScene::Build();
    }
    // Points into the world, so a test that clears the world must build again and assign this
    // before using it.
    ThemeController* ctl = nullptr;
};

TEST_F(ShippedThemeTest, EveryConfiguredThemeHasAScenePropsByTheCornersAndABackground) {
    const ThemeConfig& config = DataManager::ThemeData();
    ASSERT_GE(config.Themes.size(), 6u);
    // Both lists follow the configuration's order with no gaps, which lets the loop compare all
    // three by the same index.
    ASSERT_EQ(ctl->AllTheme.size(), config.Themes.size());
    ASSERT_EQ(ctl->AllThemeBG.size(), config.Themes.size());
    for (std::size_t i = 0; i < config.Themes.size(); ++i) {
        const ThemeItem& item = config.Themes[i];
        SCOPED_TRACE(item.Name);
        EXPECT_EQ(ctl->AllTheme[i]->ID, item.Id);
        EXPECT_EQ(ctl->AllThemeBG[i]->ID, item.Id);
        EXPECT_EQ(ctl->AllTheme[i]->Name, item.Name);
        ctl->ShowTheme(item.Id);
        Theme* t = ctl->CurrentTheme();
        ASSERT_EQ(t, ctl->AllTheme[i]);
        EXPECT_GE(t->LayoutGos.size(), 3u);
        for (engine::Transform* piece : t->LayoutGos) {
            SCOPED_TRACE(piece->gameObject()->Name());
            const glm::vec3 p = piece->Position();
            // On screen, and clear of where the bottles stand (the middle band, 29% to 70% up).
            EXPECT_LT(std::abs(p.x), RefHalfW);
            EXPECT_LT(std::abs(p.z), 7.f);
            // The view is 14 units high and centred on z 0, so z 2.8 lies 70% of the way up and
            // -4.4 about 19%.
            EXPECT_TRUE(p.z > 2.8f || p.z < -4.4f) << p.z;
            EXPECT_EQ(piece->gameObject()->Layer(), ThemeScene::ThemeLayer);
        }
    }
}

TEST_F(ShippedThemeTest, ShowThemeSwitchesSceneAndBackgroundTogether) {
    engine::LogCapture log;
    ctl->ShowTheme(3);
    EXPECT_EQ(Shown(*ctl), (std::vector<int>{3, 103}));
    ctl->ShowTheme(5);
    EXPECT_EQ(Shown(*ctl), (std::vector<int>{5, 105}));
    ctl->ShowTheme(0);
    EXPECT_EQ(Shown(*ctl), (std::vector<int>{0, 100}));
    // Three showings make three grabs.
    EXPECT_EQ(log.Count("grab texture"), 3);
    EXPECT_FALSE(log.Contains("unknown theme"));
}

TEST_F(ShippedThemeTest, ABadStoredChoiceShowsThemeZeroAndKeepsWhatWasStored) {
    ThemeController::Unlock(4);
    // The lock is looked at before the theme's existence: 42 has no key, so it is reported as
    // locked, not as unknown. In each fallback the stored number stays as it was; only what is
    // shown changes.
    const struct {
        const char* name;
        int stored;
        std::vector<int> shown;
        const char* warning;  // null: none
    } cases[] = {
        {"unlocked theme", 4, {4, 104}, nullptr},
        {"locked theme", 6, {0, 100}, "theme in use is locked 6"},
        {"no such theme", 42, {0, 100}, "theme in use is locked 42"},
        {"negative", -3, {0, 100}, "theme in use is locked -3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserLocalData::ThemeID(c.stored);
        engine::LogCapture log;
        ctl->ShowUsingTheme();
        EXPECT_EQ(Shown(*ctl), c.shown);
        EXPECT_EQ(UserLocalData::ThemeID(), c.stored);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
        }
    }

    // An unlocked id that no scene carries (a theme dropped from the configuration) also falls back.
    ThemeController::Unlock(42);
    UserLocalData::ThemeID(42);
    engine::LogCapture log;
    ctl->ShowUsingTheme();
    EXPECT_EQ(Shown(*ctl), (std::vector<int>{0, 100}));
    EXPECT_TRUE(log.Contains("unknown theme 42")) << log.Text();
}

TEST_F(ShippedThemeTest, TheTableCameraDrawsOverTheThemeAndNotItsLayers) {
    // Build before any table camera: nothing to adjust, no failure.
    engine::World::Get().Clear();
    // The camera and the table top must exist before Build, which adjusts what it finds at that
    // moment.
    auto* main = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    main->isMain = true;
    engine::GameObject::Create("TableTop");
    ctl = ThemeScene::Build();
    // Clearing only depth keeps the colours the theme cameras have already drawn; a full clear
    // here would wipe the theme out behind the bottles.
    EXPECT_EQ(main->clearFlags, engine::CameraClearFlags::DepthOnly);
    EXPECT_EQ(main->cullingMask & (1u << ThemeScene::ThemeLayer), 0u);
    EXPECT_EQ(main->cullingMask & (1u << ThemeScene::ThemeBgLayer), 0u);
    EXPECT_EQ(main->cullingMask & (1u << ThemeScene::ThemeSurfaceLayer), 0u);
    EXPECT_EQ(ctl->ThemeCam->cullingMask, (1u << ThemeScene::ThemeLayer) | (1u << ThemeScene::ThemeSurfaceLayer));
    // The expected drawing order is background, then theme, then table, so each camera's depth
    // must be above the one before it.
    EXPECT_LT(ctl->ThemeUICam->depth, ctl->ThemeCam->depth);
    EXPECT_LT(ctl->ThemeCam->depth, main->depth);
    EXPECT_EQ(engine::GameObject::Find("TableTop"), nullptr);
}

TEST_F(ShippedThemeTest, WhereTheProjectedShadowRunsThePropsCastItOnTheSurfaceAndTheDrawnShapesGo) {
    for (Quality q : {Quality::High, Quality::Worst}) {
        SCOPED_TRACE(std::string(QualityName(q)));
        engine::World::Get().Clear();
        QualityManager::hasInit = true;
        QualityManager::currentQuality = q;
        ctl = ThemeScene::Build();
        ctl->ShowTheme(0);
        Frames(1);
        Theme* t = ctl->CurrentTheme();
        ASSERT_NE(t, nullptr);
        auto* shadow = t->gameObject()->GetComponentInChildren<FakeShadow>(true);
        ASSERT_NE(shadow, nullptr);
        auto* light = t->gameObject()->GetComponentInChildren<ThemeLight>(true);
        ASSERT_NE(light, nullptr);
        ASSERT_FALSE(light->ShadowGos.empty());
        // The drawn shapes are off at both levels, for different reasons: on High the projected
        // shadow replaces them, and on Worst the theme gives up its shadows altogether, so no
        // shadow camera exists either.
        for (auto& drawn : light->ShadowGos) EXPECT_FALSE(drawn->ActiveSelf());
        if (q == Quality::Worst) {
            EXPECT_EQ(shadow->ShadowCam(), nullptr);
            continue;
        }
        ASSERT_NE(shadow->ShadowCam(), nullptr);
        // The shadow camera sees only the props and the projector reaches only the surface. With
        // the layers kept apart like this, the shadow does not fall back on the props that cast
        // it.
        EXPECT_EQ(shadow->ShadowCam()->cullingMask, 1u << ThemeScene::ThemeLayer);
        EXPECT_TRUE(shadow->ShadowProjector()->AffectsLayer(ThemeScene::ThemeSurfaceLayer));
        EXPECT_FALSE(shadow->ShadowProjector()->AffectsLayer(ThemeScene::ThemeLayer));
        // The surface only receives; every prop stands inside the shadow's projection.
        engine::GameObject* surface = nullptr;
        for (engine::Transform* c : t->transform()->Children())
            if (c->gameObject()->Name() == "Surface") surface = c->gameObject();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Layer(), ThemeScene::ThemeSurfaceLayer);
        EXPECT_FALSE(surface->GetComponent<engine::MeshRenderer>()->castShadows);
        for (engine::Transform* prop : t->LayoutGos) {
            SCOPED_TRACE(prop->gameObject()->Name());
            // The box is tiny, so this tests the prop's position and not its full extent.
            EXPECT_TRUE(shadow->ShadowProjector()->Touches({prop->Position(), glm::vec3(0.01f)}));
        }
    }
}

TEST_F(ShippedThemeTest, AConfigNamingNoTemplateSkipsThatThemeWithALogLine) {
    engine::World::Get().Clear();
    // A copy, so the broken entries stay out of the configuration DataManager holds.
    ThemeConfig config = DataManager::ThemeData();
    config.Themes[1].Scene = "Theme/NoSuchScene";
    config.Themes[2].Background = "";
    engine::LogCapture log;
    ctl = ThemeScene::Build(config);
    // Entry 1 loses only its scene and entry 2 only its background, so each list is one short, but
    // at a different place. From here on the same index no longer means the same theme in both,
    // and they have to be matched by ID.
    EXPECT_EQ(ctl->AllTheme.size(), config.Themes.size() - 1);
    EXPECT_EQ(ctl->AllThemeBG.size(), config.Themes.size() - 1);
    EXPECT_TRUE(log.Contains("theme without a scene 1"));
    EXPECT_TRUE(log.Contains("theme without a background 2"));
    ctl->ShowTheme(1);
    EXPECT_EQ(Shown(*ctl), (std::vector<int>{101}));  // the background it has, no scene
}

// --- Character and masks -----------------------------------------------------------------------------

TEST_F(ShippedThemeTest, GenderChangeRebuildsTheCharacterOnlyWhileTheControllerIsEnabled) {
    int rebuilds = 0;
    ctl->OnRebuildCharacter = [&] { ++rebuilds; };
    engine::LogCapture log;
    Messenger::Broadcast(MsgType::GenderChange);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(log.Contains("Change Role"));
    // Disabling the controller must end its listening: the next broadcast neither calls the
    // callback nor logs.
    ctl->SetEnabled(false);
    Messenger::Broadcast(MsgType::GenderChange);
    EXPECT_EQ(rebuilds, 1);
    ctl->SetEnabled(true);
    Messenger::Broadcast(MsgType::GenderChange);
    EXPECT_EQ(rebuilds, 2);
    // Without anyone owning characters it only logs.
    ctl->OnRebuildCharacter = nullptr;
    ctl->ChangeCharacter(0);
    // Two broadcasts heard while enabled plus the direct call make three; the broadcast sent while
    // disabled left no line.
    EXPECT_EQ(log.Count("Change Role"), 3);
}

TEST_F(ThemeTest, DevicesWithoutAlphaClippingSwapInTheFakeMasks) {
    for (const char* model : {"SM-J3308", "Pixel"}) {
        SCOPED_TRACE(model);
        engine::World::Get().Clear();
        // The model has to be in place before the first frame, because that is when the controller
        // starts and chooses between the masks.
        UseRecordingHost().answers["getModel"] = std::string(model);
        const bool fake = std::string(model) == "SM-J3308";
        ThemeController* ctl = BareController();
        engine::GameObject* normal = engine::GameObject::Create("Mask");
        engine::GameObject* stand = engine::GameObject::Create("FakeMask");
        stand->SetActive(false);
        ctl->NormalMasks.push_back(normal);
        ctl->FakeMasks.push_back(stand);
        engine::LogCapture log;
        Frames(1);
        EXPECT_EQ(normal->ActiveSelf(), !fake);
        EXPECT_EQ(stand->ActiveSelf(), fake);
        EXPECT_TRUE(log.Contains("Start"));
    }
}

}  // namespace

namespace {

TEST_F(ShippedThemeTest, ThemeIsBakedOncePerShowingAndAgainOnlyWhenTheScreenChangesSize) {
    ctl->ShowTheme(3);
    // ShowTheme bakes at once, with no frame needed in between.
    EXPECT_EQ(ctl->BakeCount(), 1);
    Frames(30);
    EXPECT_EQ(ctl->BakeCount(), 1) << "baked again with nothing changed";
    ASSERT_NE(ctl->BakedSurface(), nullptr);
    EXPECT_EQ(ctl->BakedSurface()->Width(), 720);
    // The baked view draws the pictures and what moves, not the painted surface and backdrop.
    EXPECT_EQ(ctl->ThemeCam->cullingMask & (1u << ThemeScene::ThemeSurfaceLayer), 0u);
    EXPECT_EQ(ctl->ThemeUICam->cullingMask, 1u << ThemeScene::ThemeBgBakedLayer);
    EXPECT_FALSE(ctl->CurrentTheme()->Shadow->Enabled()) << "the props' shadow drawn every frame";

    ctl->ShowTheme(5);
    EXPECT_EQ(ctl->BakeCount(), 2);
    // The new size alone does not bake; the controller notices it during the next frame. That
    // raises the count from 2 to 3, and the ten frames after it add nothing.
    UseScreen({1080, 1920});
    Frames(1);
    EXPECT_EQ(ctl->BakeCount(), 3);
    EXPECT_EQ(ctl->BakedSurface()->Width(), 1080);
    EXPECT_EQ(ctl->BakedBackdrop()->Height(), 1920);
    Frames(10);
    EXPECT_EQ(ctl->BakeCount(), 3);

    // Drawn live again on request, with nothing of the bake left showing.
    ctl->Baking = false;
    Frames(1);
    EXPECT_EQ(ctl->ThemeCam->cullingMask, ctl->LiveThemeLayers);
    EXPECT_FALSE(ctl->CurrentTheme()->BakedGo->ActiveSelf());
    EXPECT_EQ(ctl->BakeCount(), 3);
}

}  // namespace
