// Image effects drawn for real: a camera's effect chain, the grey mask, the blur, and a command list
// drawn over the mask.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "content/PostEffectShaders.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandList.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "render/GaussianBlur.h"
#include "render/PostGrey.h"
#include "tests/support/GlFixture.h"

using namespace engine;

namespace {

// Halves the image through the grey mask's shader, and notes the centre of what it was given.
class HalveAndProbe : public ImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        Texture2D probe(1, 1);
        // A failed read returns from this method alone: seen keeps its earlier value, destination
        // stays undrawn, and the test body runs on to its own checks.
        ASSERT_TRUE(Renderer::ReadPixels(&source, {source.Width() / 2, source.Height() / 2, 1, 1}, probe));
        seen = probe.GetPixel(0, 0);
        // Made on the first call and kept. The lookup by name relies on SetUp having registered
        // the shader.
        if (!mat) mat = std::make_shared<Material>(Shader::Find(PostEffectShaders::GreyName));
        // With alpha 1 the mask multiplies the frame by this colour in full, so a channel at 1
        // becomes 0.5 after one effect and 0.25 after two.
        mat->SetColor(PostGrey::MaskColorID(), Color(0.5f, 0.5f, 0.5f, 1));
        Graphics::Blit(source, destination, mat.get());
    }
    // Negative channels match no colour the tests expect, so an effect that was never called fails
    // its comparison.
    Color seen{-1, -1, -1, -1};
    std::shared_ptr<Material> mat;
};

class ImageEffectGlTest : public testsupport::GlTest<ImageEffectGlTest> {
public:
    static constexpr float WindowScale = 0.1f;  // 72 x 128

protected:
    void SetUp() override {
        GlTest::SetUp();
        // GTEST_SKIP in the base returns from the base's SetUp alone; without this check the
        // shaders would be registered with no backend set up.
        if (IsSkipped()) return;
        PostEffectShaders::Register();
    }

    // The view covers world y from -1 to 1 and looks along +z, so a quad at a smaller z stands in
    // front. A target h pixels high has h / 2 pixels to the unit.
    static Camera* MakeCamera(const char* name, const Color& clear) {
        auto* cam = GameObject::Create(name)->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 1;
        cam->backgroundColor = clear;
        cam->transform()->SetPosition({0, 0, -5});
        return cam;
    }
    static MeshRenderer* AddQuad(const Color& color, glm::vec3 pos, glm::vec2 size) {
        auto* r = GameObject::Create("quad")->AddComponent<MeshRenderer>();
        r->mesh = std::make_shared<Mesh>(Mesh::Quad(size.x, size.y));
        // Each quad gets a material of its own, so setting its colour cannot recolour another
        // quad.
        r->SetSharedMaterial(std::make_shared<Material>(Shader::Find("Unlit/Color")));
        r->material()->SetMainColor(color);
        r->transform()->SetPosition(pos);
        return r;
    }
    static Texture2D Read(RenderTexture* source) {
        // Null stands for the window, whose size has to come from the renderer.
        glm::ivec2 size = source ? glm::ivec2(source->Width(), source->Height()) : Renderer::ScreenSize();
        Texture2D t(size.x, size.y);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a texture.
        EXPECT_TRUE(Renderer::ReadPixels(source, {0, 0, size.x, size.y}, t));
        return t;
    }
    // A 64 x 64 image drawn by a camera of its own: its clear colour, and what scene adds (gone after).
    static std::shared_ptr<RenderTexture> Image(const Color& clear, void (*scene)() = nullptr) {
        auto image = std::make_shared<RenderTexture>(64, 64);
        Camera* cam = MakeCamera("imageCam", clear);
        cam->targetTexture = image;
        // Switched off so that RenderFrame leaves it alone; the direct call to Render below draws
        // it all the same.
        cam->SetEnabled(false);
        // A plain function pointer, so a lambda passed here cannot capture anything.
        if (scene) scene();
        cam->Render();
        Object::Destroy(cam->gameObject());
        // This takes the renderers of the whole world, not just those scene added, so call Image
        // before adding quads that a test wants to keep.
        for (RenderComponent* r : RenderComponent::All()) Object::Destroy(r->gameObject());
        return image;
    }
};

// Alpha is not compared. The default tolerance is about five steps of an 8-bit channel (0.02 * 255
// = 5.1).
void ExpectColor(const Color& got, const Color& want, const std::string& where, float tolerance = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// The camera's image goes through the first effect into the second, and from there to the target.
// Two halvings make 1 into 0.25, which tells a full chain from one that lost or repeated a step.
TEST_F(ImageEffectGlTest, TwoEffectsChainAndTheLastReachesTheCamerasTarget) {
    enum class Target { Screen, WholeTexture, LowerHalfOfScreen, DrawsOverTheCameraBehind };
    for (Target target : {Target::Screen, Target::WholeTexture, Target::LowerHalfOfScreen,
                          Target::DrawsOverTheCameraBehind}) {
        SCOPED_TRACE(static_cast<int>(target));
        // Cameras left from the previous target would draw into this one's frame.
        World::Get().Clear();
        Camera* behind = MakeCamera("behind", Color(0, 1, 0));
        // The lower depth draws this camera first, and the empty culling mask keeps the quad out
        // of it, so it lays down plain green.
        behind->depth = -1;
        behind->cullingMask = 0;
        Camera* cam = MakeCamera("cam", Color(0, 0, 1));
        // Without a colour clear the green stays under the quad and goes through the effects with
        // it, hence the green corner expected below.
        if (target == Target::DrawsOverTheCameraBehind) cam->clearFlags = CameraClearFlags::DepthOnly;
        if (target == Target::LowerHalfOfScreen) cam->rect = {0, 0, 1, 0.5f};
        std::shared_ptr<RenderTexture> texture;
        if (target == Target::WholeTexture)
            cam->targetTexture = texture = std::make_shared<RenderTexture>(40, 60);
        AddQuad(Color(1, 0, 0), {0, 0, 0}, {0.5f, 0.5f});
        // The order of adding is the order of the chain: the first gets pure red, the second gets
        // it halved.
        auto* first = cam->gameObject()->AddComponent<HalveAndProbe>();
        auto* second = cam->gameObject()->AddComponent<HalveAndProbe>();

        Renderer::RenderFrame();
        ExpectColor(first->seen, Color(1, 0, 0), "the first sees the camera's image");
        ExpectColor(second->seen, Color(0.5f, 0, 0), "the second sees the first's output");

        // Texture is null except for WholeTexture, so the other targets read the window.
        Texture2D out = Read(texture.get());
        const int w = out.Width(), h = out.Height();
        // The lower half spans rows 0 to 63 of 128, so its centre is row 32, which is h / 4.
        const int cy = target == Target::LowerHalfOfScreen ? h / 4 : h / 2;
        ExpectColor(out.GetPixel(w / 2, cy), Color(0.25f, 0, 0), "centre, halved twice");
        const Color corner =
            target == Target::DrawsOverTheCameraBehind ? Color(0, 0.25f, 0) : Color(0, 0, 0.25f);
        ExpectColor(out.GetPixel(1, 1), corner, "corner, halved twice");
        if (target == Target::LowerHalfOfScreen)
            ExpectColor(out.GetPixel(1, h - 2), Color(0, 1, 0), "outside the camera's rect, untouched");
        // One blit for each effect: the last one must reach the target without a further blit.
        EXPECT_EQ(Renderer::Stats().blits, 2);
    }
}

TEST_F(ImageEffectGlTest, PostGreyTintsTheFrameByItsColour) {
    // The expected colour is the frame times a factor that runs from 1 at alpha 0 to the base
    // colour at alpha 1. For base 0.5 at alpha 0.5 the factor is 0.75, so (1, 0.8, 0.4) gives
    // (0.75, 0.6, 0.3).
    struct Case {
        Color base;
        Color want;  // of a (1, 0.8, 0.4) frame
    };
    const Case cases[] = {
        {Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.4f, 0.2f)},
        {Color(1, 0.5f, 0, 1), Color(1, 0.4f, 0)},
        {Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.75f, 0.6f, 0.3f)},  // alpha: half the way
        {Color(0, 0, 0, 0), Color(1, 0.8f, 0.4f)},                  // alpha 0 leaves it alone
    };
    auto source = Image(Color(1, 0.8f, 0.4f));
    auto dest = std::make_shared<RenderTexture>(64, 64, 0);
    auto* grey = GameObject::Create("grey")->AddComponent<PostGrey>();
    grey->shader = Shader::Find(PostEffectShaders::GreyName);
    for (const Case& c : cases) {
        grey->BaseColor = c.base;
        // Called directly, with no camera involved, so the tint alone is under test.
        grey->OnRenderImage(*source, *dest);
        Texture2D out = Read(dest.get());
        ExpectColor(out.GetPixel(10, 50), c.want,
                    "tinted " + std::to_string(c.base.r) + " a " + std::to_string(c.base.a));
    }
}

TEST_F(ImageEffectGlTest, EffectsWithoutTheirShaderCopyTheFrameThroughExactly) {
    // The blur once left its destination unwritten without a material: the frame came out of whatever
    // the pooled image held last.
    auto source = Image(Color(0.2f, 0.3f, 0.9f), [] {
        // The quads are off centre and unlike each other, so a flipped or shifted copy would not
        // compare equal.
        AddQuad(Color(1, 0.5f, 0), {0.3f, -0.2f, 0}, {0.7f, 0.45f});
        AddQuad(Color(0, 1, 0.25f), {-0.5f, 0.6f, 0}, {0.3f, 0.9f});
    });
    const Texture2D want = Read(source.get());
    auto dest = std::make_shared<RenderTexture>(64, 64, 0);
    auto* blur = GameObject::Create("blur")->AddComponent<GaussianBlur>();
    auto* grey = GameObject::Create("grey")->AddComponent<PostGrey>();
    for (PostEffectBase* effect : {static_cast<PostEffectBase*>(blur), static_cast<PostEffectBase*>(grey)}) {
        SCOPED_TRACE(effect->gameObject()->Name());
        // Magenta is not in the source, so a destination left unwritten shows up in the
        // comparison.
        auto spoilt = Image(Color(1, 0, 1));
        Graphics::Blit(*spoilt, *dest);  // the destination starts magenta
        // A new capture for each effect, opened before the first call, so the count covers this
        // effect's two calls.
        LogCapture log;
        effect->OnRenderImage(*source, *dest);
        effect->OnRenderImage(*source, *dest);
        EXPECT_EQ(log.Count("no material"), 1) << "said once, not every frame";
        // Compared without tolerance: the fallback has to be a true copy.
        EXPECT_EQ(Read(dest.get()).Pixels(), want.Pixels());
    }
}

TEST_F(ImageEffectGlTest, BlurSoftensASharpEdgeAndKeepsTheImagesBrightness) {
    // Black on the left half, white on the right.
    auto source = Image(Color(0, 0, 0), [] { AddQuad(Color(1, 1, 1), {1, 0, 0}, {2, 2}); });
    const Texture2D sharp = Read(source.get());
    // The edge must lie exactly between columns 31 and 32, or the columns sampled below mean
    // nothing.
    ASSERT_LT(sharp.GetPixel(31, 32).r, 0.01f);
    ASSERT_GT(sharp.GetPixel(32, 32).r, 0.99f);
    auto dest = std::make_shared<RenderTexture>(64, 64, 0);
    auto* blur = GameObject::Create("blur")->AddComponent<GaussianBlur>();
    blur->shader = Shader::Find(PostEffectShaders::BlurName);
    // Without a material the effect would merely copy the frame, as the test above shows.
    ASSERT_NE(blur->material(), nullptr);
    blur->OnRenderImage(*source, *dest);
    const Texture2D soft = Read(dest.get());

    // Columns 29 and 34 have their centres 2.5 pixels from the edge, one on each side.
    EXPECT_GT(soft.GetPixel(29, 32).r, 0.1f) << "dark side brightened near the edge";
    EXPECT_LT(soft.GetPixel(34, 32).r, 0.9f) << "bright side darkened near the edge";
    EXPECT_LT(soft.GetPixel(29, 32).r, soft.GetPixel(34, 32).r) << "still darker on the dark side";
    EXPECT_LT(soft.GetPixel(1, 32).r, 0.02f) << "far from the edge, unchanged";
    // Also guards the border: samples past the right side that came back black would darken this
    // column.
    EXPECT_GT(soft.GetPixel(62, 32).r, 0.98f);
    double sum = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) sum += soft.GetPixel(x, y).r;
    // Half black and half white averages 0.5; blur weights that did not add up to 1 would shift
    // it.
    EXPECT_NEAR(sum / (64 * 64), 0.5, 0.01) << "the mean is kept";
}

TEST_F(ImageEffectGlTest, ACommandListDrawsItsRendererUndarkenedOverTheGreyMask) {
    Camera* cam = MakeCamera("cam", Color(0.8f, 0.8f, 0.8f));
    auto* mask = cam->gameObject()->AddComponent<PostGrey>();
    mask->shader = Shader::Find(PostEffectShaders::GreyName);
    mask->BaseColor = Color(0.5f, 0.5f, 0.5f, 1);
    MeshRenderer* bottle = AddQuad(Color(1, 0, 0), {0, 0, 0}, {0.5f, 0.5f});
    // In front of the bottle's lower left corner: the late draw still hides behind the scene.
    AddQuad(Color(0, 1, 0), {-0.25f, -0.25f, -1}, {0.2f, 0.2f});
    bottle->SetEnabled(false);  // drawn by the list only, as the tutorial does
    auto list = std::make_shared<CommandList>();
    // A null material means the renderer's own, here the red one.
    list->DrawRenderer(bottle, nullptr);
    cam->AddCommandList(list);

    Renderer::RenderFrame();
    Texture2D out = Read(nullptr);
    const int w = out.Width(), h = out.Height();
    ExpectColor(out.GetPixel(w / 2, h / 2), Color(1, 0, 0), "the bottle, at full strength");
    ExpectColor(out.GetPixel(2, 2), Color(0.4f, 0.4f, 0.4f), "the rest, darkened");
    // For a window 128 high this is 64, so the probe below is pixel (20, 48), just inside the
    // bottle's lower left corner and covered by the green quad too.
    const float pxPerUnit = h / 2.f;
    ExpectColor(out.GetPixel(static_cast<int>(w / 2 - 0.25f * pxPerUnit),
                             static_cast<int>(h / 2 - 0.25f * pxPerUnit)),
                Color(0, 0.5f, 0), "what stands in front of the bottle, darkened over it");

    cam->RemoveCommandList(list);
    Renderer::RenderFrame();
    // The bottle is still disabled, so the centre shows the clear colour under the mask: 0.8 * 0.5
    // = 0.4.
    ExpectColor(Read(nullptr).GetPixel(w / 2, h / 2), Color(0.4f, 0.4f, 0.4f), "no list, no bottle");
}

}  // namespace
