// The interface's stencil masks and a world mesh under a canvas, really drawn offscreen and read
// back: content clipped to a circle sprite and to a turned square, a masked text material, and a
// quad placed in canvas units.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

const Color kBackground(0.1f, 0.1f, 0.1f);
const Color kContent(0.9f, 0.3f, 0.2f);

class UiMaskGlTest : public testsupport::GlTest<UiMaskGlTest> {
public:
    static constexpr float WindowScale = 0.5f;  // 360 x 640: a canvas unit is half a pixel

protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        auto* cam = GameObject::Create("world")->AddComponent<Camera>();
        cam->backgroundColor = kBackground;
        cam->cullingMask = ~(1u << kUiLayer);
        canvas = GameObject::CreateWith<RectTransform>("canvas")->AddComponent<Canvas>();
    }
    template <class G = Image>
    G* Add(GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchorMin = rt->anchorMax = parent == canvas->gameObject() ? glm::vec2(0) : glm::vec2(0.5f);
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go->AddComponent<G>();
    }
    Texture2D Shoot() {
        Frames(1);
        Renderer::RenderFrame();
        const glm::ivec2 size = Renderer::ScreenSize();
        Texture2D shot(size.x, size.y);
        EXPECT_TRUE(Renderer::ReadPixels(nullptr, {0, 0, size.x, size.y}, shot));
        return shot;
    }
    // The pixel under a canvas point.
    static Color At(const Texture2D& shot, float x, float y) {
        return shot.GetPixel(static_cast<int>(x / 2), static_cast<int>(y / 2));
    }

    Canvas* canvas = nullptr;
};

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.04f && std::abs(a.g - b.g) < 0.04f && std::abs(a.b - b.b) < 0.04f;
}

// A white disc on clear texels.
std::shared_ptr<Texture2D> Disc(int size) {
    auto tex = std::make_shared<Texture2D>(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            tex->SetPixel(x, y, Color(1, 1, 1, d <= r ? 1.f : 0.f));
        }
    tex->Apply();
    return tex;
}

TEST_F(UiMaskGlTest, ContentShowsOnlyInsideTheMaskShape) {
    GameObject* root = canvas->gameObject();
    // A circle of radius 100 round (200, 900), its own graphic hidden.
    Image* circle = Add(root, "circle", {200, 900}, {200, 200});
    circle->sprite = Sprite::FromTexture(Disc(128));
    circle->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Add(circle->gameObject(), "photo", {0, 0}, {400, 400})->color = kContent;

    // A 200 square turned 45 degrees round (500, 400), seen in blue, with the content over it.
    Image* diamond = Add(root, "diamond", {500, 400}, {200, 200});
    diamond->color = Color(0.2f, 0.3f, 0.9f);
    diamond->transform()->SetLocalRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1)));
    diamond->gameObject()->AddComponent<Mask>();
    Image* stripe = Add(diamond->gameObject(), "stripe", {0, 0}, {400, 60});
    stripe->transform()->SetLocalRotation(glm::angleAxis(glm::radians(-45.f), glm::vec3(0, 0, 1)));
    stripe->color = kContent;

    // Glyphs with an authored "inside the mask of ref 1" material, in a line wider than the mask.
    auto masked = std::make_shared<Material>(*Graphic::DefaultMaterial());
    masked->SetInt("_StencilComp", 3);
    masked->SetInt("_Stencil", 1);
    masked->SetInt("_StencilOp", 0);
    Image* box = Add(root, "box", {360, 1150}, {200, 100});  // 260..460
    box->color = Color(0, 0, 0);
    box->gameObject()->AddComponent<Mask>();
    auto* wide = Add<Text>(box->gameObject(), "wide", {0, 0}, {600, 100});
    wide->text = "MMMMMMMMMMMM";
    wide->fontSize = 80;
    wide->alignment = TextAnchor::MiddleCenter;
    wide->wrap = false;
    wide->material = masked;

    const Texture2D shot = Shoot();
    Renderer::CapturePng("/tmp/glassworks-ui-mask.png");

    struct Probe {
        const char* what;
        glm::vec2 at;
        Color want;
    };
    const Probe probes[] = {
        {"circle centre", {200, 900}, kContent},
        {"inside the circle near its edge", {200 + 85, 900}, kContent},
        {"corner of the circle's rect", {200 + 90, 900 + 90}, kBackground},
        {"outside the rect", {200 + 150, 900}, kBackground},
        {"diamond's stripe", {500, 400}, kContent},
        {"stripe inside the diamond's point", {500 + 120, 400}, kContent},
        {"stripe past the diamond", {500 + 160, 400}, kBackground},
        {"diamond, off the stripe", {500, 400 + 100}, diamond->color},
        {"bounding-box corner of the diamond", {500 + 90, 400 + 90}, kBackground},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(At(shot, p.at.x, p.at.y), p.want)) << p.what;

    // Glyph pixels (white) only over the black box, none to either side of it.
    int inside = 0, outside = 0;
    for (int y = 1110 / 2; y < 1190 / 2; ++y)
        for (int x = 60 / 2; x < 660 / 2; ++x) {
            const Color c = shot.GetPixel(x, y);
            if (c.r < 0.5f) continue;
            (x * 2 >= 258 && x * 2 < 462 ? inside : outside)++;
        }
    EXPECT_GT(inside, 100) << "the text is drawn inside";
    EXPECT_EQ(outside, 0) << "and nowhere else";
}

TEST_F(UiMaskGlTest, AMeshUnderACanvasAppearsWhereItsRectIs) {
    GameObject* root = canvas->gameObject();
    Add(root, "panel", {360, 640}, {720, 1280})->color = Color(0.2f, 0.6f, 0.3f);
    Image* slotImage = Add(root, "slot", {200, 300}, {100, 100});
    slotImage->SetEnabled(false);  // only its rect counts
    GameObject* slot = slotImage->gameObject();
    GameObject* quadGo = GameObject::Create("quad", slot);
    quadGo->SetLayer(kUiLayer);
    quadGo->transform()->SetLocalScale({120, 80, 1});
    quadGo->transform()->SetLocalPosition({0, 0, -400});
    auto* quad = quadGo->AddComponent<MeshRenderer>();
    quad->mesh = std::make_shared<Mesh>(Mesh::Quad());
    quad->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
    quad->material()->SetMainColor(kContent);
    quad->sortingOrder = canvas->sortingOrder;  // as a puppet shown on a canvas takes it

    const Texture2D shot = Shoot();
    EXPECT_TRUE(Near(At(shot, 200, 300), kContent)) << "over the panel, at the slot";
    EXPECT_TRUE(Near(At(shot, 200 + 55, 300 + 35), kContent)) << "its full size in canvas units";
    EXPECT_TRUE(Near(At(shot, 200 + 65, 300), Color(0.2f, 0.6f, 0.3f))) << "and no larger";
    EXPECT_TRUE(Near(At(shot, 200, 300 + 45), Color(0.2f, 0.6f, 0.3f)));

    quad->sortingOrder = canvas->sortingOrder - 1;  // beneath the canvas: the panel hides it
    EXPECT_TRUE(Near(At(Shoot(), 200, 300), Color(0.2f, 0.6f, 0.3f)));
}

}  // namespace
