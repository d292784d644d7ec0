// The interface's art and view templates: the icon atlas, the button builder's label fitting, every
// catalogue template shown and closed through the real view manager, and screenshots of a few
// screens drawn by the GL backend (written to /tmp/style-*.png for a look).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Icons.h"
#include "content/UiStyle.h"
#include "content/Views.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/ShotFixture.h"
#include "tests/support/ViewFixture.h"
#include "ui/PanelMenuBase.h"
#include "ui/UIInfo.h"

namespace {

float AlphaAt(const engine::Texture2D& t, int x, int y) {
    return t.GetPixel(x, y).a;
}

TEST(UiAtlas, EveryIconHasInkInsideAndClearEdges) {
    const auto& atlas = *Icons::Atlas();
    for (std::string_view name : Icons::IconNames()) {
        SCOPED_TRACE(std::string(name));
        engine::Sprite* s = Icons::Get(name);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->texture.get(), &atlas);
        const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
        const int w = static_cast<int>(s->rect.z), h = static_cast<int>(s->rect.w);
        ASSERT_EQ(w, Icons::IconCell);
        ASSERT_EQ(h, Icons::IconCell);
        int solid = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) solid += AlphaAt(atlas, x0 + x, y0 + y) > 0.5f;
        // Enough ink to read at 64 px, yet not a filled square.
        EXPECT_GT(solid, w * h / 12);
        EXPECT_LT(solid, w * h * 3 / 4);
        // The two outermost rings of the cell stay clear: no icon bleeds into its neighbour when
        // sampled bilinearly at a small size.
        float edge = 0;
        for (int i = 0; i < w; ++i)
            for (int k = 0; k < 2; ++k)
                edge = std::max({edge, AlphaAt(atlas, x0 + i, y0 + k), AlphaAt(atlas, x0 + i, y0 + h - 1 - k),
                                 AlphaAt(atlas, x0 + k, y0 + i), AlphaAt(atlas, x0 + w - 1 - k, y0 + i)});
        EXPECT_EQ(edge, 0.f);
    }
}

// The atlas keeps no copy beside the backend's; the one painted again for a new context must be the
// same picture, or every icon and panel would change after the context is lost.
TEST(UiAtlas, DropsItsPixelsOnceUploadedAndPaintsTheSameAgain) {
    const auto& atlas = *Icons::Atlas();
    const std::vector<std::uint8_t> before = atlas.Pixels();
    atlas.Uploaded();  // as the backend does once it holds them
    EXPECT_FALSE(atlas.HasPixels());
    EXPECT_TRUE(atlas.Pixels() == before);
}

TEST(UiAtlas, IconsDifferFromEachOther) {
    // A copy-paste slip in the icon table would draw one shape under two names.
    const auto& atlas = *Icons::Atlas();
    auto names = Icons::IconNames();
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            const engine::Sprite *sa = Icons::Get(names[a]), *sb = Icons::Get(names[b]);
            int differing = 0;
            for (int y = 0; y < Icons::IconCell; y += 2)
                for (int x = 0; x < Icons::IconCell; x += 2)
                    differing += std::abs(AlphaAt(atlas, int(sa->rect.x) + x, int(sa->rect.y) + y) -
                                          AlphaAt(atlas, int(sb->rect.x) + x, int(sb->rect.y) + y)) > 0.5f;
            EXPECT_GT(differing, 100) << names[a] << " vs " << names[b];
        }
}

TEST(UiAtlas, NineSliceShapesHaveRoomBetweenTheirBorders) {
    const auto& atlas = *Icons::Atlas();
    for (std::string_view name : Icons::ShapeNames()) {
        SCOPED_TRACE(std::string(name));
        engine::Sprite* s = Icons::Get(name);
        ASSERT_NE(s, nullptr);
        EXPECT_LE(s->rect.x + s->rect.z, atlas.Width());
        EXPECT_LE(s->rect.y + s->rect.w, atlas.Height());
        EXPECT_LE(s->border.x + s->border.z, s->rect.z);
        EXPECT_LE(s->border.y + s->border.w, s->rect.w);
        // The centre of every shape is painted (the stretched middle of a nine-slice above all).
        EXPECT_GT(AlphaAt(atlas, int(s->rect.x + s->rect.z / 2), int(s->rect.y + s->rect.w / 2)), 0.f);
    }
}

TEST(UiAtlas, UnknownNameIsNullWithOneWarning) {
    engine::LogCapture log;
    EXPECT_EQ(Icons::Get("no_such_icon"), nullptr);
    EXPECT_EQ(log.Count("no_such_icon"), 1);
    EXPECT_EQ(Icons::Shared(""), nullptr);
}

// ---- Buttons.

class UiButtonTest : public testsupport::EngineTest {};

TEST_F(UiButtonTest, LabelFitsItsFaceBesideItsIcon) {
    struct Case {
        const char* label;
        const char* icon;
        glm::vec2 size;
        int lines;
    };
    const std::vector<Case> cases = {
        {"Play", "play", {440, 136}, 1},
        {"Continue", "", {420, 112}, 1},
        {"Settings", "settings", {230, 112}, 1},
        {"1200", "coin", {172, 64}, 1},
        {"Débloqué !", "", {240, 96}, 1},
        // Too long for one readable line: two lines, still inside the face.
        {"Watch a video for three times the coins", "video", {420, 120}, 2},
        {"Niveau suivant débloqué", "", {240, 96}, 2},
    };
    engine::GameObject* host = engine::GameObject::CreateWith<engine::RectTransform>("Host");
    auto* hostRt = static_cast<engine::RectTransform*>(host->transform());
    hostRt->sizeDelta = {720, 1280};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Button* b = UiStyle::Button(hostRt, c.label, c.icon, ButtonKind::Primary, c.size);
        auto* brt = static_cast<engine::RectTransform*>(b->gameObject()->transform());
        auto* text = b->gameObject()->GetComponentInChildren<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->fontSize, c.lines == 1 ? 20.f : 12.f);
        engine::UiMesh mesh;
        text->BuildMesh(mesh, 1.f);  // the reference size: one screen pixel a unit
        const auto& layout = text->LastLayout();
        ASSERT_EQ(layout.LineCount(), c.lines);
        ASSERT_FALSE(layout.glyphs.empty());
        const glm::mat4 toButton = text->rectTransform()->LocalToAncestorMatrix(brt);
        const engine::UiRect face = brt->Rect();
        float minX = 1e9f, maxX = -1e9f;
        for (const engine::PlacedGlyph& g : layout.glyphs) {
            const glm::vec4 lo = toButton * glm::vec4(g.min, 0, 1), hi = toButton * glm::vec4(g.max, 0, 1);
            minX = std::min(minX, lo.x), maxX = std::max(maxX, hi.x);
            EXPECT_GE(lo.y, face.min.y);
            EXPECT_LE(hi.y, face.Max().y);
        }
        // Inside the rounded face, clear of its corners.
        EXPECT_GE(minX, face.min.x + 16);
        EXPECT_LE(maxX, face.Max().x - 16);
        if (*c.icon) {
            auto* icon = b->gameObject()->transform()->Find("Content/Icon");
            ASSERT_NE(icon, nullptr);
            auto* irt = static_cast<engine::RectTransform*>(icon);
            const glm::vec4 right = irt->LocalToAncestorMatrix(brt) * glm::vec4(irt->Rect().Max(), 0, 1);
            EXPECT_LE(right.x, minX);
            EXPECT_GE((irt->LocalToAncestorMatrix(brt) * glm::vec4(irt->Rect().min, 0, 1)).x,
                      face.min.x + 16);
        }
    }
}

TEST_F(UiButtonTest, SlicedBordersScaleOnlyToFitSmallRects) {
    struct Case {
        const char* sprite;
        glm::vec2 size;
        float pixelsPerUnit;
    };
    // A rect of no size yet is stretched by its anchors later: it must keep the sprite's scale, or its
    // rounded corners collapse to a point.
    const std::vector<Case> cases = {
        {"panel", {0, 0}, 1}, {"panel", {560, 700}, 1}, {"pill", {48, 48}, 1.5f},
        {"pill", {0, 36}, 2}, {"pill", {36, 0}, 2},
    };
    engine::GameObject* host = engine::GameObject::CreateWith<engine::RectTransform>("Host");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
        engine::Image* img = UiStyle::Image(static_cast<engine::RectTransform*>(host->transform()), "I",
                                            c.sprite, UiStyle::White, c.size);
        EXPECT_EQ(img->type, engine::Image::Type::Sliced);
        EXPECT_FLOAT_EQ(img->pixelsPerUnit, c.pixelsPerUnit);
    }
}

TEST_F(UiButtonTest, TouchTargetsAreAtLeastNinetySixPixels) {
    engine::GameObject* host = engine::GameObject::CreateWith<engine::RectTransform>("Host");
    auto* rt = static_cast<engine::RectTransform*>(host->transform());
    rt->sizeDelta = {720, 1280};
    for (engine::Button* b : {UiStyle::Button(rt, "Go", "", ButtonKind::Primary),
                              UiStyle::IconButton(rt, "home", ButtonKind::Plain), UiStyle::CloseButton(rt)}) {
        const glm::vec2 size = static_cast<engine::RectTransform*>(b->gameObject()->transform())->Rect().size;
        EXPECT_GE(std::min(size.x, size.y), 96.f) << b->gameObject()->Name();
    }
}

// ---- The catalogue's templates through the view manager.

class ViewTemplatesTest : public testsupport::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Content::RegisterAll();  // the frames, then the real screens that replace theirs
    }
};

TEST_F(ViewTemplatesTest, EveryEntryOpensWithItsAnimationAndCloses) {
    for (UIData* data : UIInfo::All()) {
        SCOPED_TRACE(data->Path);
        ASSERT_TRUE(engine::Templates::Has("UI/" + data->Path));
        engine::LogCapture log;
        bool opened = false;
        manager->ShowUIWithEnter(*data, [&](UI::BaseView*, const std::any&) { opened = true; });
        UI::BaseView* view = manager->GetOpenedView(*data);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->gameObject()->GetComponent<UI::BaseView>(), view);  // on the root itself
        const bool page =
            data == &UIInfo::MainMenu() || data == &UIInfo::ShopMenu() || data == &UIInfo::RoleMenu();
        EXPECT_EQ(dynamic_cast<UI::PanelMenuBase*>(view) != nullptr, page);
        // The guide pop-up slides its teacher and speech box in itself: its opener's callback runs at
        // once, and plays the lesson's first step.
        const bool ownSlide = data == &UIInfo::GuidePop();
        EXPECT_EQ(view->HasEnterAnim, !ownSlide);
        EXPECT_EQ(opened, ownSlide) << "the enter animation should still be running";
        AnimFrames();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(view->Interactable);
        if (engine::Transform* panel = view->mTransform()->Find("Panel")) {
            EXPECT_NEAR(panel->LocalScale().x, 1.f, 1e-3f);  // the pop settles at full size
        }
        bool closed = false;
        manager->CloseUI(*data, [&] { closed = true; });
        AnimFrames();
        EXPECT_TRUE(closed);
        EXPECT_EQ(manager->GetOpenedView(*data), nullptr);
        // Clip paths that miss an object or name an unknown property warn once bound.
        EXPECT_EQ(log.Count("Warning"), 0) << log.Text();
        EXPECT_FALSE(log.Contains("AnimationClip")) << log.Text();
    }
}

TEST_F(ViewTemplatesTest, PopUpVeilFadesInWithThePanel) {
    manager->ShowUIWithEnter(UIInfo::Quit());
    UI::BaseView* view = manager->GetOpenedView(UIInfo::Quit());
    ASSERT_NE(view, nullptr);
    auto* veil = view->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(veil, nullptr);
    Frames(3);
    EXPECT_LT(veil->color.a, UiStyle::DimAlpha);
    AnimFrames();
    EXPECT_NEAR(veil->color.a, UiStyle::DimAlpha, 1e-3f);
    EXPECT_TRUE(veil->raycastTarget);  // taps beside the card never reach the level below
}

// ---- Screenshots.

class UiStyleShots : public testsupport::ShotTest {
protected:
    void SetUpScene() override {
        WorldCamera(engine::Color::FromBytes(0x2B, 0x3A, 0x6B));
        Content::RegisterAll();  // the frames, then the real screens that replace theirs
        manager = BuildUi();
    }
    UIManager* manager = nullptr;
};

TEST_F(UiStyleShots, ScreensRenderToPng) {
    struct Screen {
        const char* file;
        std::vector<UIData*> views;
    };
    const std::vector<Screen> screens = {
        {"/tmp/style-home.png", {&UIInfo::MainMenu(), &UIInfo::HomePanel()}},
        {"/tmp/style-shop.png", {&UIInfo::ShopMenu(), &UIInfo::HomePanel()}},
        {"/tmp/style-role.png", {&UIInfo::RoleMenu(), &UIInfo::HomePanel()}},
        {"/tmp/style-game.png", {&UIInfo::GameMenu()}},
        {"/tmp/style-options.png", {&UIInfo::GameMenu(), &UIInfo::GameOption()}},
        {"/tmp/style-props.png", {&UIInfo::GameMenu(), &UIInfo::GameProps()}},
        {"/tmp/style-settlement.png", {&UIInfo::Settlement()}},
        {"/tmp/style-setting.png", {&UIInfo::MainMenu(), &UIInfo::Setting()}},
        {"/tmp/style-levels.png", {&UIInfo::LevelMenu()}},
        {"/tmp/style-rate.png", {&UIInfo::Rate()}},
        {"/tmp/style-chest.png", {&UIInfo::ChestView()}},
        {"/tmp/style-unlock.png", {&UIInfo::PropUnlock()}},
        {"/tmp/style-theme.png", {&UIInfo::ThemeUnlock()}},
        {"/tmp/style-decor.png", {&UIInfo::GameDecor()}},
        {"/tmp/style-quit.png", {&UIInfo::MainMenu(), &UIInfo::Quit()}},
        {"/tmp/style-guide.png", {&UIInfo::GameMenu(), &UIInfo::GuidePop()}},
        {"/tmp/style-gender.png", {&UIInfo::Gender()}},
        {"/tmp/style-roleunlock.png", {&UIInfo::RoleUnlock()}},
    };
    for (const Screen& shot : screens) {
        SCOPED_TRACE(shot.file);
        for (UIData* d : shot.views) manager->ShowUIWithEnter(*d);
        Frames(static_cast<int>(UI::ViewAnims::Duration * 60) + 4);
        Shot(shot.file);
        for (auto it = shot.views.rbegin(); it != shot.views.rend(); ++it) manager->CloseUI(**it, {}, false);
        Frames(2);
    }
}

}  // namespace
