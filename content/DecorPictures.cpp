// The shop's pictures: a bottle skin's template or a theme's scene is built on a stage of its own, far
// below the table and on layers no game camera draws, photographed into a render texture through the
// same views the table uses, read back, averaged down and kept; the stage goes at once.
//
// Sections: sizes and sample water; the stage and the photograph; the bottles; the tile background;
// the themes; registration.
#include "content/DecorPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/ThemeScene.h"
#include "content/TuningValues.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/SpriteLibrary.h"
#include "kit/BottleConfig.h"
#include "kit/DataManager.h"
#include "kit/ThemeConfig.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleWater.h"
#include "puzzle/GlassFill.h"

namespace {

using engine::Color;
using Look = DecorPictures::BottleLook;

// --- Sizes and sample water --------------------------------------------------------------------------

// Layers of the stage: no game camera's mask is limited to them, and they exist only while a picture
// is taken. The scene (theme and its background) and the sample bottles stand on different ones so
// that each view sees only its own.
constexpr int StageLayer = 28;
constexpr int StageBottleLayer = 29;
// Far below everything the game builds. Only the height differs from the table's: the theme surfaces
// are painted by their world x and z, which must stay the table's for the picture to match.
constexpr glm::vec3 StagePosition{0, -1000, 0};
// Where the background hangs from the stage, as the theme controller hangs it from the theme root.
constexpr glm::vec3 BackgroundOffset{0, -200, 0};
// The theme controller's DefaultCamOrthoSize: half the reference view's height, world units.
constexpr float ThemeHalfHeight = 7;
// Drawn at this many times the kept size and averaged down, for smooth outlines.
constexpr int Supersample = 2;
// World units of a bottle per unit of its picture's native size: the front bottle at 60 units a world
// unit (the table shows 75), the smaller two at 48.
constexpr float Show1UnitsPerWorld = 60;
constexpr float Show2UnitsPerWorld = 48;

// Bright, clearly different colour codes (1..12 of the water colour setting), per skin in turn.
constexpr std::array<std::array<int, 4>, 6> Show1Mixes{{
    {1, 3, 6, 9},
    {7, 2, 4, 10},
    {9, 4, 1, 6},
    {6, 10, 3, 7},
    {2, 7, 10, 4},
    {10, 6, 2, 9},
}};
constexpr std::array<std::array<int, 4>, 6> Show2Mixes{{
    {7, 10, 4, 0},
    {9, 6, 3, 0},
    {3, 7, 10, 0},
    {1, 4, 9, 0},
    {6, 9, 1, 0},
    {4, 1, 7, 0},
}};

// A game-like moment on a theme's table: mixed bottles, one nearly sorted, one empty.
constexpr std::array<std::array<int, 4>, 6> TableSample{{
    {1, 3, 6, 9},
    {7, 7, 2, 0},
    {4, 10, 1, 3},
    {9, 6, 0, 0},
    {2, 4, 7, 10},
    {0, 0, 0, 0},
}};

int Packed(const std::array<int, 4>& layers) {
    int packed = 0, place = 1;
    for (int code : layers) {
        if (code <= 0) break;
        packed += code * place;
        place *= 100;
    }
    return packed;
}

glm::ivec2 Pixels(glm::vec2 nativeSize, float ppu) {
    return glm::ivec2(glm::round(nativeSize * ppu));
}

// The stand-in without a renderer: transparent, a quarter of a unit a pixel, the native size exactly.
std::shared_ptr<engine::Sprite> Blank(glm::vec2 nativeSize, glm::vec2 pivot) {
    constexpr float ppu = 0.25f;
    const glm::ivec2 px = glm::max(glm::ivec2(glm::round(nativeSize * ppu)), glm::ivec2(1));
    auto sprite = engine::Sprite::FromTexture(std::make_shared<engine::Texture2D>(px.x, px.y));
    sprite->pixelsPerUnit = ppu;
    sprite->pivot = pivot;
    return sprite;
}

// A texture of nativeSize * ppu pixels as a sprite of the native size.
std::shared_ptr<engine::Sprite> Picture(std::shared_ptr<engine::Texture2D> texture, glm::vec2 pivot, float ppu) {
    texture->SetFilter(engine::FilterMode::Bilinear);
    auto sprite = engine::Sprite::FromTexture(std::move(texture));
    sprite->pixelsPerUnit = ppu;
    sprite->pivot = pivot;
    return sprite;
}

// --- The stage and the photograph --------------------------------------------------------------------

void SetLayerDeep(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    for (engine::Transform* c : go->transform()->Children()) SetLayerDeep(c->gameObject(), layer);
}

// The objects one picture is taken of, gone (hidden now, destroyed at the frame's end) when it goes.
// Templates whose components must not wake (a bottle would join the bottle factory) are built under
// the inactive holder, and only their visible parts are moved onto the stage.
class Stage {
public:
    Stage() {
        root_ = engine::GameObject::Create("DecorPictureStage");
        root_->transform()->SetPosition(StagePosition);
        holder_ = engine::GameObject::Create("Asleep", root_);
        holder_->SetActive(false);
    }
    ~Stage() {
        root_->SetActive(false);
        engine::Object::Destroy(root_);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    engine::GameObject* Root() const { return root_; }
    engine::GameObject* Holder() const { return holder_; }

    engine::Camera* NewCamera(const char* name, engine::GameObject* parent, unsigned mask) {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent : root_);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetEnabled(false);  // drawn by hand, never in the frame's order
        camera->cullingMask = mask;
        return camera;
    }

private:
    engine::GameObject* root_;
    engine::GameObject* holder_;
};

// The cameras in order into one target, read back and averaged down to px: straight alpha, rows
// bottom first. Null when the pixels cannot be read.
std::shared_ptr<engine::Texture2D> Photograph(const std::vector<engine::Camera*>& cameras, glm::ivec2 px) {
    const glm::ivec2 big = px * Supersample;
    engine::Renderer::KeepBinding keep;
    auto target = std::make_shared<engine::RenderTexture>(big.x, big.y, 24);
    for (engine::Camera* camera : cameras) {
        camera->targetTexture = target;
        camera->Render();
        camera->targetTexture = nullptr;
    }
    engine::Texture2D shot(big.x, big.y);
    if (!engine::Renderer::ReadPixels(target.get(), {0, 0, big.x, big.y}, shot)) return nullptr;

    // Blending over a clear of transparent black leaves colour premultiplied by alpha: average it so,
    // then divide it out for the interface, which blends straight alpha.
    auto out = std::make_shared<engine::Texture2D>(px.x, px.y);
    const auto& in = shot.Pixels();
    auto& dst = out->MutablePixels();
    constexpr int n = Supersample * Supersample;
    for (int y = 0; y < px.y; ++y)
        for (int x = 0; x < px.x; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < Supersample; ++sy)
                for (int sx = 0; sx < Supersample; ++sx) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y * Supersample + sy) * big.x + x * Supersample + sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += in[i + c];
                }
            const std::size_t o = (static_cast<std::size_t>(y) * px.x + x) * 4;
            const int a = sum[3];
            for (int c = 0; c < 3; ++c)
                dst[o + c] = a > 0 ? static_cast<std::uint8_t>(std::min(255, (sum[c] * 255 + a / 2) / a)) : 0;
            dst[o + 3] = static_cast<std::uint8_t>((a + n / 2) / n);
        }
    out->Apply();
    return out;
}

// --- The bottles -------------------------------------------------------------------------------------

// A bottle of the skin's template standing at base (world) with that water: its glass and liquid on
// the stage at layer, the rest asleep in the holder. False when the template is not a bottle.
bool StandBottle(Stage& stage, const std::string& templatePath, glm::vec3 base, const std::array<int, 4>& layers,
                 int layer) {
    engine::GameObject* bottle = engine::Templates::Instantiate(templatePath, stage.Holder());
    if (!bottle) return false;
    auto* fill = bottle->GetComponent<GlassFill>();
    Bottle* host = bottle->GetComponent<Bottle>();
    if (!fill || !fill->BottleModel) {
        engine::Log::Warning("decor picture: not a bottle template: " + templatePath);
        return false;
    }
    bottle->transform()->SetPosition(base);
    bottle->transform()->SetLocalScale(glm::vec3(host ? host->BottleScale : 1.2f));
    BottleWater water;
    water.InitWater(Packed(layers));
    fill->WaterLayer = water.Layer();
    fill->SetBottleColor(water);
    // An empty bottle's liquid is cut at a fixed height meant for the table; off the table, hide it.
    if (water.Empty() && fill->FillRender) fill->FillRender->gameObject()->SetActive(false);

    engine::GameObject* shown = engine::GameObject::Create("Shown", stage.Root());
    shown->transform()->SetPosition(base);
    fill->BottleModel->SetParent(shown->transform(), true);
    SetLayerDeep(shown, layer);
    // The liquid's bands are world heights: written now that the glass stands where it is drawn.
    fill->MaterialPass();
    return true;
}

// The table camera's view (orthographic, pitched down), aimed at the middle of a bottle standing at
// base, seeing halfHeight world units above and below.
void AimLikeTheTable(engine::Camera& camera, glm::vec3 lookAt, float halfHeight) {
    camera.orthographic = true;
    camera.orthographicSize = halfHeight;
    camera.transform()->SetEulerAngles({TuningValues::TableCameraPitch, 0, 0});
    camera.transform()->SetPosition(lookAt - camera.transform()->Forward() * 30.f);
}

std::shared_ptr<engine::Sprite> BottleShow(const BottleItem& item, int index, Look look) {
    const glm::vec2 size = DecorPictures::NativeSize(look);
    const float unitsPerWorld = look == Look::Show1 ? Show1UnitsPerWorld : Show2UnitsPerWorld;
    Stage stage;
    if (!StandBottle(stage, item.Template, StagePosition, DecorPictures::SampleLayers(index, look),
                     StageLayer)) {
        engine::Log::Warning("decor picture: no bottle for skin " + std::to_string(item.Id));
        return Blank(size, size * 0.5f);
    }
    engine::Camera* camera = stage.NewCamera("Camera", nullptr, 1u << StageLayer);
    AimLikeTheTable(*camera, StagePosition + glm::vec3(0, TuningValues::BottleHeight / 2, 0),
                    size.y / unitsPerWorld / 2);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::Clear();
    const float ppu = DecorPictures::PixelsPerUnit();
    auto texture = Photograph({camera}, Pixels(size, ppu));
    if (!texture) return Blank(size, size * 0.5f);
    // The pivot is where the bottle stands, so tiles line bottles up by their feet. An orthographic
    // view's heights do not depend on the target's shape, and the foot is in the middle across.
    const glm::vec3 foot = camera->WorldToViewportPoint(StagePosition);
    return Picture(std::move(texture), glm::vec2(foot) * size, ppu);
}

// --- The tile background -----------------------------------------------------------------------------

// The skin's mood: its glass's own faint tint, made bold enough to colour a card; clear glass reads
// as warm cream.
Color Mood(const std::string& templatePath) {
    Color tint(1, 1, 1, 1);
    {
        Stage stage;
        if (engine::GameObject* bottle = engine::Templates::Instantiate(templatePath, stage.Holder()))
            if (auto* fill = bottle->GetComponent<GlassFill>(); fill && fill->BottleModel)
                for (auto* r : fill->BottleModel->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
                    if (r != fill->FillRender && r->gameObject()->ActiveSelf() && r->SharedMaterial()) {
                        tint = r->SharedMaterial()->GetMainColor();
                        break;
                    }
    }
    const float mean = (tint.r + tint.g + tint.b) / 3;
    const glm::vec3 away(tint.r - mean, tint.g - mean, tint.b - mean);
    if (glm::length(away) < 0.02f) return Color(1.f, 0.93f, 0.8f);
    const glm::vec3 c = glm::clamp(glm::vec3(0.85f) + away * 4.f, glm::vec3(0.f), glm::vec3(1.f));
    return Color(c.x, c.y, c.z);
}

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// A card of the interface's tile shape (radius 20) in the skin's mood: a soft ramp, a glow where the
// bottles stand and a few rising bubbles, px pixels at ppu a unit into out (its size).
void PaintCard(Color mood, int seed, glm::ivec2 px, float ppu, std::vector<std::uint8_t>& out) {
    const float radius = 20 * ppu;
    const glm::vec3 m(mood.r, mood.g, mood.b);
    const glm::vec3 top = glm::mix(m, glm::vec3(1.f), 0.6f), bottom = m * 0.9f;

    struct Bubble {
        glm::vec2 at;  // 0..1 over the card
        float r;       // units
    };
    std::vector<Bubble> bubbles;
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(seed * 16777619);
    auto next = [&h] {
        h ^= h << 13, h ^= h >> 17, h ^= h << 5;
        return static_cast<float>(h % 10000) / 10000.f;
    };
    for (int i = 0; i < 7; ++i) {
        const float side = i % 2 ? 0.82f : 0.18f;  // beside the bottles, not behind them
        bubbles.push_back({{side + (next() - 0.5f) * 0.22f, 0.3f + next() * 0.62f}, 3.f + next() * 6.f});
    }

    for (int y = 0; y < px.y; ++y)
        for (int x = 0; x < px.x; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            const glm::vec2 uv = p / glm::vec2(px);
            // The rounded card's edge, a pixel soft.
            const glm::vec2 q = glm::abs(p - glm::vec2(px) * 0.5f) - (glm::vec2(px) * 0.5f - radius);
            const float d = glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - radius;
            const float alpha = 1 - Smooth(-1.f, 0.5f, d);
            glm::vec3 c = glm::mix(bottom, top, Smooth(0.f, 1.f, uv.y));
            // Light behind the bottles, a soft floor under their feet.
            c = glm::mix(c, glm::vec3(1.f), 0.35f * (1 - Smooth(0.f, 0.5f, glm::length((uv - glm::vec2(0.5f, 0.55f)) * glm::vec2(1.2f, 0.9f)))));
            const float floor = 1 - Smooth(0.f, 1.f, glm::length((uv - glm::vec2(0.5f, 0.14f)) * glm::vec2(1.6f, 7.f)));
            c *= 1 - 0.14f * floor;
            for (const Bubble& b : bubbles) {
                const float r = b.r * ppu;
                const float e = glm::length(p - b.at * glm::vec2(px)) - r;
                const float ring = 1 - Smooth(0.f, 1.6f, std::abs(e + 0.8f));
                const float inside = e < 0 ? 0.18f * (1 - Smooth(-r, 0.f, e)) + 0.08f : 0.f;
                c = glm::mix(c, glm::vec3(1.f), std::clamp(ring * 0.55f + inside, 0.f, 1.f));
            }
            const std::size_t o = (static_cast<std::size_t>(y) * px.x + x) * 4;
            for (int k = 0; k < 3; ++k)
                out[o + k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.f, 1.f) * 255));
            out[o + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
}

// Painted, not drawn: nothing in it needs the renderer, so its pixels need not be kept once uploaded
// (a new context has it painted again).
std::shared_ptr<engine::Sprite> BottleBackground(const BottleItem& item) {
    const glm::vec2 size = DecorPictures::BottleBgSize;
    const float ppu = DecorPictures::PixelsPerUnit();
    const glm::ivec2 px = Pixels(size, ppu);
    const Color mood = Mood(item.Template);
    const int seed = item.Id;
    auto texture = std::make_shared<engine::Texture2D>(px.x, px.y);
    PaintCard(mood, seed, px, ppu, texture->MutablePixels());
    texture->Apply();
    texture->DropPixelsOnUpload(
        [mood, seed, px, ppu](std::vector<std::uint8_t>& rgba) { PaintCard(mood, seed, px, ppu, rgba); });
    return Picture(std::move(texture), size * 0.5f, ppu);
}

// --- The themes --------------------------------------------------------------------------------------

// Its backdrop, its surface and props through the theme's own two views, and a few bottles of the
// first skin through the table's, into one portrait picture of the whole reference screen.
std::shared_ptr<engine::Sprite> ThemeThumbnail(const ThemeItem& item) {
    const glm::vec2 size = DecorPictures::ThumbnailSize;
    Stage stage;
    std::vector<engine::Camera*> cameras;

    engine::GameObject* bgRoot = engine::GameObject::Create("Background", stage.Root());
    bgRoot->transform()->SetLocalPosition(BackgroundOffset);
    engine::Camera* bgCamera = stage.NewCamera("BackgroundCamera", bgRoot, 1u << StageLayer);
    ThemeScene::AimBackgroundCamera(*bgCamera, ThemeHalfHeight);
    cameras.push_back(bgCamera);
    if (engine::GameObject* bg = item.Background.empty() ? nullptr
                                                         : engine::Templates::Instantiate(item.Background, bgRoot))
        SetLayerDeep(bg, StageLayer);
    else
        engine::Log::Warning("decor picture: theme without a background " + std::to_string(item.Id));

    if (engine::GameObject* scene =
            item.Scene.empty() ? nullptr : engine::Templates::Instantiate(item.Scene, stage.Root())) {
        SetLayerDeep(scene, StageLayer);
        engine::Camera* themeCamera = stage.NewCamera("ThemeCamera", nullptr, 1u << StageLayer);
        ThemeScene::AimThemeCamera(*themeCamera, ThemeHalfHeight);
        cameras.push_back(themeCamera);
    } else {
        engine::Log::Warning("decor picture: theme without a scene " + std::to_string(item.Id));
    }

    const std::string& skin = DataManager::BottleData().GetTemplate(0);
    const std::vector<glm::vec3> spots = TuningValues::Layout().GetBottleLayout(static_cast<int>(TableSample.size()));
    bool anyBottle = false;
    for (std::size_t i = 0; i < spots.size() && i < TableSample.size(); ++i)
        anyBottle |= StandBottle(stage, skin, StagePosition + spots[i], TableSample[i], StageBottleLayer);
    if (anyBottle) {
        engine::Camera* table = stage.NewCamera("TableCamera", nullptr, 1u << StageBottleLayer);
        AimLikeTheTable(*table, StagePosition + glm::vec3(0, TuningValues::BottleHeight / 2, 0),
                        TuningValues::TableViewWidth * engine::kReferenceScreenHeight /
                            engine::kReferenceScreenWidth / 2);
        table->clearFlags = engine::CameraClearFlags::DepthOnly;
        cameras.push_back(table);
    }

    const float ppu = DecorPictures::PixelsPerUnit();
    auto texture = Photograph(cameras, Pixels(size, ppu));
    if (!texture) return Blank(size, size * 0.5f);
    return Picture(std::move(texture), size * 0.5f, ppu);
}

// --- Registration ------------------------------------------------------------------------------------

bool NoRenderer() {
    return engine::Renderer::Backend().IsNull();
}

void RegisterPath(const std::string& path, glm::vec2 size, glm::vec2 blankPivot,
                  std::function<std::shared_ptr<engine::Sprite>()> make) {
    if (path.empty()) return;
    engine::SpriteLibrary::Register(path, [size, blankPivot, make = std::move(make)] {
        return NoRenderer() ? Blank(size, blankPivot) : make();
    });
}

}  // namespace

float DecorPictures::PixelsPerUnit() {
    const glm::ivec2 screen = engine::Renderer::ScreenSize();
    const glm::vec4 column = engine::Screen::ColumnRect(screen);
    // The interface's canvas fits the reference inside the column.
    const float scale = std::min(static_cast<float>(screen.x) * column.z / engine::kReferenceScreenWidth,
                                 static_cast<float>(screen.y) * column.w / engine::kReferenceScreenHeight);
    return std::clamp(std::ceil(scale * 2) / 2, 1.f, 2.f);
}

glm::vec2 DecorPictures::NativeSize(BottleLook look) {
    switch (look) {
        case BottleLook::Show1:
            return Show1Size;
        case BottleLook::Show2:
            return Show2Size;
        case BottleLook::Background:
            break;
    }
    return BottleBgSize;
}

std::array<int, 4> DecorPictures::SampleLayers(int skinIndex, BottleLook look) {
    const std::size_t i = static_cast<std::size_t>(std::max(skinIndex, 0)) % Show1Mixes.size();
    if (look == BottleLook::Show1) return Show1Mixes[i];
    if (look == BottleLook::Show2) return Show2Mixes[i];
    return {0, 0, 0, 0};
}

void DecorPictures::Register() {
    Register(DataManager::BottleData(), DataManager::ThemeData());
}

void DecorPictures::Register(const BottleConfig& bottles, const ThemeConfig& themes) {
    for (std::size_t i = 0; i < bottles.BottleItems.size(); ++i) {
        const BottleItem& item = bottles.BottleItems[i];
        const int index = static_cast<int>(i);
        // Without a renderer the pivot is the bottom centre: near enough to the foot for layout.
        RegisterPath(item.ShowSpr1, Show1Size, {Show1Size.x / 2, 0},
                     [item, index] { return BottleShow(item, index, BottleLook::Show1); });
        RegisterPath(item.ShowSpr2, Show2Size, {Show2Size.x / 2, 0},
                     [item, index] { return BottleShow(item, index, BottleLook::Show2); });
        RegisterPath(item.BG, BottleBgSize, BottleBgSize * 0.5f, [item] { return BottleBackground(item); });
    }
    for (const ThemeItem& item : themes.Themes)
        RegisterPath(item.Thumbnail, ThumbnailSize, ThumbnailSize * 0.5f, [item] { return ThemeThumbnail(item); });
}
