// The interface effects' templates and art. Everything is drawn in code: the cover is a gradient of
// water with a moving crest, the toast a sliced pill, coins a shader-drawn golden disc.
//
// Sections: sprites and materials, the templates, the effects layer.
#include "content/UiEffects.h"

#include <algorithm>
#include <cmath>

#include "content/Icons.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Curve.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kit/BaseFX.h"
#include "ui/CashFX.h"
#include "ui/GradientVertical.h"
#include "ui/PropUnlockFX.h"
#include "ui/ToastFX.h"
#include "ui/UIFXManager.h"
#include "ui/UIManager.h"
#include "ui/WaveImage.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;

// The interface's water: the cover reads as the bottles' water rising over the screen.
constexpr Color WaterDeep = Color::FromBytes(24, 62, 140);
constexpr Color WaterTop = Color::FromBytes(52, 132, 222);
constexpr Color Foam = Color::FromBytes(150, 214, 255);
constexpr Color ToastPill = Color(0.08f, 0.09f, 0.12f, 0.9f);
constexpr Color Gold = Color::FromBytes(255, 206, 84);

// ---- sprites and materials

const char* kSweepFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform float _Offset;
uniform float _Enable;
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, v_UV) * v_Color;
    // _Offset 0.5 puts the band just left of the image, -0.5 just right of it; slanted a little.
    float centre = 0.5 - _Offset * 1.6;
    float x = v_UV.x + (v_UV.y - 0.5) * 0.35;
    float band = 1.0 - smoothstep(0.0, 0.12, abs(x - centre));
    fragColor = vec4(base.rgb + vec3(band * 0.55 * _Enable) * base.a, base.a);
}
)";

const char* kCoinFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    vec2 p = v_UV * 2.0 - 1.0;
    float d = length(p);
    float edge = 1.0 - smoothstep(0.9, 1.0, d);
    vec3 gold = vec3(1.0, 0.8, 0.26);
    vec3 dark = vec3(0.74, 0.46, 0.06);
    vec3 c = mix(gold, dark, smoothstep(0.7, 0.78, d) * 0.85);
    float ring = smoothstep(0.5, 0.55, d) * (1.0 - smoothstep(0.58, 0.63, d));
    c = mix(c, dark, ring * 0.7);
    float shine = 1.0 - smoothstep(0.0, 0.55, length(p - vec2(-0.32, 0.34)));
    c += vec3(shine * 0.4);
    fragColor = vec4(c * v_Color.rgb, v_Color.a * edge);
}
)";

// A soft round spark, added onto what is below it.
const char* kGlowFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    float d = length(v_UV - vec2(0.5)) * 2.0;
    float glow = 1.0 - smoothstep(0.2, 1.0, d);
    fragColor = vec4(v_Color.rgb * glow * v_Color.a, glow * v_Color.a);
}
)";

std::shared_ptr<engine::Texture2D> MakeTexture(int size, const char* name, auto&& alphaAt) {
    auto tex = std::make_shared<engine::Texture2D>(size, size);
    tex->SetName(name);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, Color(1, 1, 1, std::clamp(alphaAt(x + 0.5f, y + 0.5f), 0.f, 1.f)));
    tex->Apply();
    return tex;
}

std::shared_ptr<engine::Material> CoinMaterial() {
    static std::shared_ptr<engine::Material> material;
    if (!material)
        material = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/UiCoin"), "UiCoin");
    return material;
}

engine::ParticleSystem* AddParticles(const char* name, GameObject* parent,
                                     std::shared_ptr<engine::Material> mat) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(engine::kUiLayer);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.looping = false;
    ps->main.playOnAwake = false;
    // It woke playing with the stock settings before these: a burst would fire at the first hand-out.
    ps->Stop(true, false);
    auto* renderer = go->AddComponent<engine::ParticleRenderer>();
    renderer->SetSharedMaterial(std::move(mat));
    return ps;
}

std::shared_ptr<engine::Material> GlowMaterial() {
    static std::shared_ptr<engine::Material> material;
    if (!material)
        material = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/UiGlow"), "UiGlow");
    return material;
}

GameObject* RectObject(const char* name, GameObject* parent, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
    go->SetLayer(engine::kUiLayer);
    static_cast<RectTransform*>(go->transform())->sizeDelta = size;
    return go;
}

RectTransform* RectOf(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

// ---- the templates

GameObject* BuildToast(GameObject* parent) {
    // Low on the screen, clear of the bottles' row and of the bottom buttons.
    GameObject* root = RectObject("ToastFX", parent, {640, 112});
    RectTransform* rt = RectOf(root);
    rt->anchorMin = rt->anchorMax = {0.5f, 0.24f};

    GameObject* bgGo = RectObject("Background", root, {0, 0});
    RectOf(bgGo)->StretchOverParent();
    auto* bg = bgGo->AddComponent<engine::Image>();
    bg->sprite = UiEffects::PillSprite();
    bg->type = engine::Image::Type::Sliced;
    bg->pixelsPerUnit = 31.f / 48.f;  // round ends 48 units across: half the pill's height
    bg->color = ToastPill;
    bg->raycastTarget = false;

    GameObject* labelGo = RectObject("Label", root, {-56, -20});
    RectOf(labelGo)->anchorMin = {0, 0};
    RectOf(labelGo)->anchorMax = {1, 1};
    auto* label = labelGo->AddComponent<engine::Text>();
    label->font = engine::Font::DefaultBold();
    label->fontSize = 30;
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->color = Color::White();
    label->raycastTarget = false;

    auto* toast = root->AddComponent<ToastFX>();
    toast->LifeTime = 2;
    toast->Background = bg;
    toast->Label = label;
    return root;
}

GameObject* BuildCashFX(GameObject* parent) {
    GameObject* root = RectObject("CashFX", parent, {0, 0});
    // Coin sizes and spreads are in units of the coin system's scale (128 for an unscaled interface).
    engine::ParticleSystem* ps = AddParticles("CashPs", root, CoinMaterial());
    ps->main.startLifetime = engine::MinMaxFloat::Constant(4);  // outlives any flight: coins end on arrival
    ps->main.startSize = engine::MinMaxFloat::Between(0.3f, 0.38f);
    ps->main.startColor = engine::MinMaxColor::Constant(Color::White());
    ps->main.startRotation = engine::MinMaxFloat::Between(0, 360);  // each coin's shine catches elsewhere
    ps->main.maxParticles = 48;
    ps->emission.rateOverTime = 18;
    ps->emission.bursts = {{0.f, 3}};         // a handful leaves at once, then the stream follows
    ps->shape.type = engine::ShapeType::Box;  // a short line across the path: coins fly side by side
    ps->shape.boxSize = {0, 0.75f, 0};
    ps->shape.rotation = {0, 90, 0};  // along +x of the layer; the flight turns it about x to its target
    ps->sizeOverLifetime.size = engine::Curve::Linear(0, 1.15f, 1, 0.6f);  // the settlement's shrink
    auto* fx = root->AddComponent<CashFX>();
    fx->LifeTime = 2;
    fx->CashPs = ps;
    return root;
}

GameObject* BuildPropUnlockFX(GameObject* parent) {
    GameObject* root = RectObject("PropUnlockFX", parent, {112, 112});

    // A comet's tail of warm sparks left where the badge has been, under the badge.
    engine::ParticleSystem* trail = AddParticles("TrailPs", root, GlowMaterial());
    trail->GetComponent<engine::ParticleRenderer>()->sortingOrder = UiEffects::SortingOrder - 1;
    trail->main.looping = true;
    trail->main.duration = 1;
    trail->main.simulationSpace = engine::SimulationSpace::World;  // left behind as the icon moves
    trail->main.startLifetime = engine::MinMaxFloat::Between(0.25f, 0.45f);
    trail->main.startSpeed = engine::MinMaxFloat::Between(0, 40);
    trail->main.startSize = engine::MinMaxFloat::Between(48, 88);
    trail->main.startColor =
        engine::MinMaxColor::Between(Color(1, 0.7f, 0.22f, 0.6f), Color(1, 0.9f, 0.55f, 0.6f));
    trail->main.maxParticles = 90;
    trail->emission.rateOverTime = 150;
    trail->shape.type = engine::ShapeType::Sphere;
    trail->shape.radius = 18;
    trail->sizeOverLifetime.enabled = true;
    trail->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0.25f);

    // The badge: a glow, a golden disc, and the prop's icon on it in white.
    GameObject* badge = RectObject("Badge", root, {0, 0});
    RectOf(badge)->StretchOverParent();
    GameObject* haloGo = RectObject("Halo", badge, {172, 172});
    auto* halo = haloGo->AddComponent<engine::Image>();
    halo->sprite = Icons::Shared("glow");
    halo->color = Color(1, 0.85f, 0.4f, 0.85f);
    halo->raycastTarget = false;
    GameObject* discGo = RectObject("Disc", badge, {104, 104});
    auto* disc = discGo->AddComponent<engine::Image>();
    disc->sprite = UiEffects::DiscSprite();
    disc->color = Gold;
    disc->raycastTarget = false;
    GameObject* iconGo = RectObject("Icon", badge, {64, 64});
    auto* icon = iconGo->AddComponent<engine::Image>();
    icon->sprite = Icons::Shared("star");
    icon->color = Color::White();
    icon->raycastTarget = false;

    engine::ParticleSystem* explode = AddParticles("ExplodePs", root, GlowMaterial());
    explode->main.duration = 0.3f;
    explode->main.startLifetime = engine::MinMaxFloat::Between(0.35f, 0.7f);
    explode->main.startSpeed = engine::MinMaxFloat::Between(420, 820);
    explode->main.startSize = engine::MinMaxFloat::Between(26, 50);
    explode->main.startColor = engine::MinMaxColor::Between(Gold, Color::White());
    explode->main.maxParticles = 48;
    explode->emission.rateOverTime = 0;
    explode->emission.bursts = {{0.f, 34}};
    explode->shape.type = engine::ShapeType::Circle;
    explode->shape.radius = 24;
    explode->limitVelocity.enabled = true;
    explode->limitVelocity.dampen = 0;  // drag only: no speed cap
    explode->limitVelocity.drag = 2.5f;
    explode->sizeOverLifetime.enabled = true;
    explode->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0);

    auto* fx = root->AddComponent<PropUnlockFX>();
    fx->LifeTime = 2;
    fx->TrailPs = trail;
    fx->ExplodePs = explode;
    fx->Icon = icon;
    fx->Badge = badge;
    return root;
}

GameObject* BuildBottleUnlockFX(GameObject* parent) {
    GameObject* root = RectObject("BottleUnlockFX", parent, {0, 0});
    engine::ParticleSystem* burst = AddParticles("Burst", root, GlowMaterial());
    burst->main.duration = 0.2f;
    burst->main.startLifetime = engine::MinMaxFloat::Between(0.5f, 0.9f);
    burst->main.startSpeed = engine::MinMaxFloat::Between(160, 380);
    burst->main.startSize = engine::MinMaxFloat::Between(20, 42);
    burst->main.startColor = engine::MinMaxColor::Between(Foam, Color::White());
    burst->main.maxParticles = 48;
    burst->emission.rateOverTime = 0;
    burst->emission.bursts = {{0.f, 36}};
    burst->shape.type = engine::ShapeType::Circle;
    burst->shape.radius = 16;
    burst->limitVelocity.enabled = true;
    burst->limitVelocity.dampen = 0;  // drag only: no speed cap
    burst->limitVelocity.drag = 2.5f;
    burst->sizeOverLifetime.enabled = true;
    burst->sizeOverLifetime.size = engine::Curve::Linear(0, 1, 1, 0);
    auto* fx = root->AddComponent<OrvaneKit::BaseFX>();
    fx->LifeTime = 1.2f;
    return root;
}

// ---- the effects layer

// The cover: deep water up to a moving crest of lighter water and foam above its top edge.
GameObject* BuildCover(GameObject* layer) {
    GameObject* cover = RectObject("CutToRoot", layer, {0, 0});
    RectOf(cover)->StretchOverParent();

    GameObject* bodyGo = RectObject("Water", cover, {0, 0});
    RectOf(bodyGo)->StretchOverParent();
    auto* body = bodyGo->AddComponent<GradientVertical>();
    body->BottomColor = WaterDeep;
    body->TopColor = WaterTop;
    body->sampleCount = 6;
    body->sampleCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
    body->raycastTarget = true;  // nothing under the cover takes a tap while it passes

    auto crest = [&](const char* name, float height, Color bottom, Color top, float amplitude, float speed,
                     float waves) {
        GameObject* go = RectObject(name, cover, {0, height});
        RectTransform* rt = RectOf(go);
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0};
        auto* wave = go->AddComponent<WaveImage>();
        wave->LeftColor = bottom;
        wave->RightColor = top;
        wave->sampleCount = 60;
        wave->amplitude = amplitude;
        wave->speed = speed;
        wave->waveCount = waves;
        wave->raycastTarget = false;
    };
    // A paler, slower swell behind the front crest gives the surface depth.
    crest("CrestBack", 70, Color(WaterTop.r, WaterTop.g, WaterTop.b, 0.6f),
          Color(Foam.r, Foam.g, Foam.b, 0.5f), 16, -2.6f, 1.6f);
    crest("Crest", 46, WaterTop, Foam, 14, 4.2f, 2.4f);

    cover->AddComponent<engine::Animation>();
    cover->SetActive(false);
    return cover;
}

}  // namespace

std::shared_ptr<engine::Sprite> UiEffects::DiscSprite() {
    static std::shared_ptr<engine::Sprite> sprite;
    if (!sprite) {
        constexpr int N = 64;
        auto tex = MakeTexture(N, "UiDisc", [](float x, float y) {
            const float d = std::hypot(x - N / 2.f, y - N / 2.f) / (N / 2.f);
            return 1.f - (d - 0.72f) / 0.28f;  // solid to 0.72 of the radius, soft to the edge
        });
        sprite = engine::Sprite::FromTexture(tex);
        sprite->name = "UiDisc";
    }
    return sprite;
}

std::shared_ptr<engine::Sprite> UiEffects::PillSprite() {
    static std::shared_ptr<engine::Sprite> sprite;
    if (!sprite) {
        constexpr int N = 64;
        constexpr float R = 31.5f;
        auto tex = MakeTexture(N, "UiPill", [](float x, float y) {
            // Distance outside the inner square the round corners are drawn around, antialiased.
            const float dx = std::max(0.f, std::abs(x - N / 2.f) - (N / 2.f - R));
            const float dy = std::max(0.f, std::abs(y - N / 2.f) - (N / 2.f - R));
            return R - std::hypot(dx, dy) + 0.5f;
        });
        sprite = engine::Sprite::FromTexture(tex, glm::vec4(31, 31, 31, 31));
        sprite->name = "UiPill";
    }
    return sprite;
}

std::shared_ptr<engine::Material> UiEffects::SweepLightMaterial() {
    engine::Shader* shader = engine::Shader::Find("UI/SweepLight");
    if (!shader) {
        Register();
        shader = engine::Shader::Find("UI/SweepLight");
    }
    auto material = std::make_shared<engine::Material>(shader, "UI/SweepLight");
    material->SetFloat("_Offset", 0.5f);
    material->SetFloat("_Enable", 0.f);
    return material;
}

void UiEffects::Register() {
    engine::ShaderOptions ui;
    ui.renderQueue = engine::RenderQueue::Transparent;
    ui.state = {engine::BlendMode::Alpha, engine::CompareFunction::Always, false, engine::CullMode::Off};
    engine::Shader::Register("UI/SweepLight", engine::Shader::PassThroughVertexSource(), kSweepFragment, ui);
    engine::ShaderOptions coin;
    coin.renderQueue = engine::RenderQueue::Transparent;
    coin.state.blend = engine::BlendMode::Alpha;
    coin.state.depthWrite = false;
    // Drawn over the interface whatever depth the world left: the settlement screen has the depth
    // clear before the interface switched off, and the table's depth would hide every coin.
    coin.state.depthTest = engine::CompareFunction::Always;
    coin.state.cull = engine::CullMode::Off;
    engine::Shader::Register("Glassworks/UiCoin", engine::Shader::PassThroughVertexSource(), kCoinFragment,
                             coin);
    coin.state.blend = engine::BlendMode::Additive;
    engine::Shader::Register("Glassworks/UiGlow", engine::Shader::PassThroughVertexSource(), kGlowFragment,
                             coin);

    engine::Templates::Register("Fx/ToastFX", BuildToast);
    engine::Templates::Register("Fx/CashFX", BuildCashFX);
    engine::Templates::Register("FX/PropUnlockFX", BuildPropUnlockFX);
    engine::Templates::Register("Fx/BottleUnlockFX", BuildBottleUnlockFX);
}

UIFXManager* UiEffects::Build(UIManager* ui) {
    if (!engine::Templates::Has("Fx/ToastFX")) Register();
    engine::RectTransform* uiRoot = ui ? ui->Rect() : nullptr;
    GameObject* layer = RectObject("UIFX", uiRoot ? uiRoot->gameObject() : nullptr, {0, 0});
    RectOf(layer)->StretchOverParent();
    auto* canvas = layer->AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = SortingOrder;
    layer->AddComponent<engine::GraphicRaycaster>();

    GameObject* cover = BuildCover(layer);
    auto* fx = layer->AddComponent<UIFXManager>();
    fx->CutToRoot = cover;
    fx->CutToAnim = cover->GetComponent<engine::Animation>();
    return fx;
}
