// The bottle templates, one per skin: a lathed glass with its liquid just inside it, the lip pivots,
// the pour positions above it, the stream, three cork variants and the tap target. Unscaled sizes;
// the bottle object is scaled by BottleScale (1.2), which makes a standing bottle about 1 wide and
// 3.2 tall with its lip near 2.9, as the table layout expects.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/Content.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Templates.h"
#include "engine/anim/Curve.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Shader.h"
#include "puzzle/Bottle.h"
#include "puzzle/GlassFill.h"

namespace {

struct Skin {
    std::string path;               // template path, as the skin list names it
    std::vector<glm::vec2> glass;   // outer profile (radius, height), bottom to lip
    std::vector<glm::vec2> liquid;  // inner profile, heights from the water bottom
    int segments = 32;              // round, or 4 / 8 for a faceted jar
    float waterBottom = 0.12f;      // height of the water bottom above the glass bottom
    float lipRadius = 0.36f;
    float lipHeight = 2.45f;
    std::array<float, 5> angles{};  // tilt thresholds, full bottle first
    engine::Color tint;             // the glass's own faint colour (alpha is its base opacity)
    float height = 2.55f;           // glass height, for the tap target
    float width = 0.84f;
};

// The glass wall is thin; the liquid sits this far inside the outer profile.
std::vector<glm::vec2> Inside(const std::vector<glm::vec2>& outer, float bottom, float wall) {
    std::vector<glm::vec2> in;
    in.push_back({0.f, 0.f});
    // The floor of the water reaches the wall where the outer profile crosses its height.
    for (std::size_t i = 1; i < outer.size(); ++i) {
        const glm::vec2 a = outer[i - 1], b = outer[i];
        if (a.y <= bottom && b.y > bottom) {
            const float r = a.x + (b.x - a.x) * (bottom - a.y) / (b.y - a.y);
            in.push_back({std::max(r - wall, 0.02f), 0.f});
            break;
        }
    }
    for (const glm::vec2& p : outer) {
        if (p.y <= bottom || p.x <= 0.f) continue;
        in.push_back({std::max(p.x - wall, 0.02f), p.y - bottom});
    }
    return in;
}

// Splits long straight stretches of a profile so that the lathe's smoothed normals turn only near a
// corner: across one long segment the bend of the base would otherwise shade the whole lower wall.
// On an upright wall one ring a step in from each end is enough: between those two the wall's quads
// are rectangles of one normal a column, which shade the same however many rings cross them, and each
// ring costs the software rasterizer a row of triangles a draw. A slanted wall keeps its even split:
// its quads are trapezoids, across which a triangle's blend of the normals depends on where the rings
// are, and the stripe would move by a pixel.
std::vector<glm::vec2> Densify(const std::vector<glm::vec2>& profile, float maxStep = 0.2f) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (i > 0) {
            const glm::vec2 a = profile[i - 1], b = profile[i];
            const int pieces = static_cast<int>(glm::length(b - a) / maxStep);
            const bool upright = a.x == b.x;
            for (int k = 1; k < pieces; k = upright && k + 1 < pieces - 1 ? pieces - 1 : k + 1)
                out.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(pieces)));
        }
        out.push_back(profile[i]);
    }
    return out;
}

std::vector<Skin> Skins() {
    std::vector<Skin> skins;
    {
        Skin s;  // a straight flask with a soft shoulder
        s.path = "Bottle/ClassicFlask";
        s.glass = {{0, 0},         {0.36f, 0},     {0.42f, 0.07f}, {0.42f, 2.15f},
                   {0.39f, 2.32f}, {0.36f, 2.42f}, {0.39f, 2.47f}, {0.37f, 2.52f}};
        s.angles = {48, 64, 80, 94, 116};
        s.tint = engine::Color(0.85f, 0.95f, 1.f, 0.12f);
        skins.push_back(s);
    }
    {
        Skin s;  // a tall narrow tube with a round bottom
        s.path = "Bottle/SlimTube";
        s.glass = {{0, 0},         {0.18f, 0.02f}, {0.29f, 0.1f}, {0.33f, 0.26f},
                   {0.33f, 2.42f}, {0.37f, 2.47f}, {0.35f, 2.52f}};
        s.lipRadius = 0.33f;
        s.width = 0.74f;
        s.angles = {58, 72, 85, 95, 112};
        s.tint = engine::Color(0.9f, 1.f, 0.95f, 0.1f);
        skins.push_back(s);
    }
    {
        Skin s;  // a four-sided jar with a wide mouth
        s.path = "Bottle/SquareJar";
        s.glass = {{0, 0}, {0.5f, 0}, {0.55f, 0.06f}, {0.55f, 2.3f}, {0.5f, 2.4f}, {0.5f, 2.52f}};
        s.segments = 4;
        s.lipRadius = 0.42f;
        s.width = 0.9f;
        s.angles = {42, 58, 74, 90, 110};
        s.tint = engine::Color(1.f, 0.97f, 0.9f, 0.14f);
        skins.push_back(s);
    }
    {
        Skin s;  // a round-bellied potion bottle with a narrow neck
        s.path = "Bottle/PotionBottle";
        s.glass = {{0, 0},         {0.3f, 0},    {0.46f, 0.25f}, {0.5f, 0.8f},   {0.46f, 1.5f},
                   {0.36f, 1.95f}, {0.3f, 2.2f}, {0.3f, 2.42f},  {0.34f, 2.47f}, {0.32f, 2.52f}};
        s.lipRadius = 0.3f;
        s.width = 1.f;
        s.angles = {52, 70, 86, 100, 120};
        s.tint = engine::Color(0.95f, 0.88f, 1.f, 0.14f);
        skins.push_back(s);
    }
    {
        Skin s;  // a milk bottle: straight, then a long taper to the mouth
        s.path = "Bottle/MilkBottle";
        s.glass = {{0, 0},         {0.4f, 0},      {0.44f, 0.06f}, {0.44f, 1.6f},
                   {0.38f, 2.05f}, {0.33f, 2.38f}, {0.36f, 2.45f}, {0.33f, 2.52f}};
        s.lipRadius = 0.33f;
        s.width = 0.88f;
        s.angles = {50, 67, 82, 95, 118};
        s.tint = engine::Color(1.f, 1.f, 1.f, 0.16f);
        skins.push_back(s);
    }
    {
        Skin s;  // an eight-sided crystal vase flaring to the lip
        s.path = "Bottle/CrystalVase";
        s.glass = {{0, 0},       {0.34f, 0},     {0.4f, 0.1f},  {0.36f, 0.9f},
                   {0.4f, 1.8f}, {0.46f, 2.45f}, {0.44f, 2.52f}};
        s.segments = 8;
        s.lipRadius = 0.42f;
        s.width = 0.92f;
        s.angles = {46, 62, 78, 93, 114};
        s.tint = engine::Color(0.85f, 0.92f, 1.f, 0.18f);
        skins.push_back(s);
    }
    return skins;
}

// Three corks in three browns: a plain stopper, a tapered one and one with a cap.
struct CorkShape {
    std::vector<glm::vec2> profile;  // relative to the lip radius (x) and in world units (y)
    engine::Color color;
};

std::vector<CorkShape> Corks() {
    return {
        {{{0, -0.14f}, {0.92f, -0.14f}, {0.95f, 0.1f}, {0.9f, 0.14f}, {0, 0.14f}},
         engine::Color(0.72f, 0.52f, 0.32f)},
        {{{0, -0.16f}, {0.82f, -0.16f}, {1.02f, 0.12f}, {0.96f, 0.16f}, {0, 0.16f}},
         engine::Color(0.6f, 0.4f, 0.24f)},
        {{{0, -0.14f},
          {0.9f, -0.14f},
          {0.9f, 0.04f},
          {1.25f, 0.06f},
          {1.25f, 0.16f},
          {1.1f, 0.2f},
          {0, 0.2f}},
         engine::Color(0.48f, 0.3f, 0.18f)},
    };
}

// Meshes and materials a skin's bottles share; the liquid material is copied per bottle on first use.
struct SkinAssets {
    std::shared_ptr<engine::Mesh> glass, liquid;
    std::vector<std::shared_ptr<engine::Mesh>> corks;
    std::shared_ptr<engine::Material> glassMat, liquidMat;
    std::vector<std::shared_ptr<engine::Material>> corkMats;
    std::vector<glm::vec2> liquidProfile;  // the liquid mesh's lathe profile
};

// The liquid is drawn with both faces, the far wall's inside showing as the top through the cut. Its
// triangles go near side first (the view looks along +z), so the far wall behind them fails the
// depth test before it is shaded, and only what shows through the cut is shaded twice.
void NearSideFirst(engine::Mesh& mesh) {
    const std::vector<glm::vec3>& v = mesh.Vertices();
    const std::vector<std::uint32_t>& in = mesh.Indices();
    std::vector<std::pair<float, std::size_t>> order;
    for (std::size_t t = 0; t + 2 < in.size(); t += 3) order.emplace_back(v[in[t]].z + v[in[t + 1]].z + v[in[t + 2]].z, t);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> out;
    out.reserve(in.size());
    for (const auto& [z, t] : order) out.insert(out.end(), {in[t], in[t + 1], in[t + 2]});
    mesh.SetIndices(out);
}

SkinAssets MakeAssets(const Skin& s) {
    SkinAssets a;
    a.glass = std::make_shared<engine::Mesh>(engine::Mesh::Lathe(Densify(s.glass), s.segments));
    a.liquidProfile = Densify(Inside(s.glass, s.waterBottom, 0.045f));
    a.liquid = std::make_shared<engine::Mesh>(engine::Mesh::Lathe(a.liquidProfile, s.segments));
    NearSideFirst(*a.liquid);
    a.glassMat = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Glass"), "Glass");
    a.glassMat->SetMainColor(s.tint);
    a.liquidMat = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Liquid"), "Liquid");
    a.liquidMat->SetFloat("_Height", -10.f);  // nothing drawn until the bottle is filled
    for (const CorkShape& c : Corks()) {
        std::vector<glm::vec2> p;
        for (const glm::vec2& q : c.profile) p.push_back({q.x * s.lipRadius, q.y});
        a.corks.push_back(std::make_shared<engine::Mesh>(engine::Mesh::Lathe(p, 20)));
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/Cork"), "Cork");
        m->SetMainColor(c.color);
        a.corkMats.push_back(m);
    }
    return a;
}

engine::GameObject* Child(const char* name, engine::GameObject* parent, const glm::vec3& localPos) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(localPos);
    return go;
}

engine::GameObject* BuildBottle(engine::GameObject* parent, const Skin& s, const SkinAssets& a) {
    engine::GameObject* root = engine::GameObject::Create(s.path.substr(s.path.find('/') + 1), parent);
    // The renderer first, so that the bottle finds it when it wakes.
    auto* fill = root->AddComponent<GlassFill>();
    auto* bottle = root->AddComponent<Bottle>();
    auto* shake = root->AddComponent<BottleShake>();

    engine::GameObject* model = Child("Model", root, glm::vec3(0.f));
    engine::GameObject* glass = Child("Glass", model, glm::vec3(0.f));
    auto* glassRender = glass->AddComponent<engine::MeshRenderer>();
    glassRender->mesh = a.glass;
    glassRender->SetSharedMaterial(a.glassMat);

    engine::GameObject* liquid = Child("Fill", model, glm::vec3(0, s.waterBottom, 0));
    auto* liquidRender = liquid->AddComponent<engine::MeshRenderer>();
    liquidRender->mesh = a.liquid;
    liquidRender->SetSharedMaterial(a.liquidMat);

    for (std::size_t i = 0; i < a.corks.size(); ++i) {
        engine::GameObject* cork =
            Child(("Plug" + std::to_string(i)).c_str(), model, glm::vec3(0, s.lipHeight, 0));
        auto* r = cork->AddComponent<engine::MeshRenderer>();
        r->mesh = a.corks[i];
        r->SetSharedMaterial(a.corkMats[i]);
        cork->SetActive(false);
        bottle->PlugGos.push_back(cork);
    }

    // The pivots and stream points stay on the root: they must not tilt with the model.
    engine::GameObject* leftLip = Child("LeftRotateRoot", root, glm::vec3(-s.lipRadius, s.lipHeight, 0));
    engine::GameObject* rightLip = Child("RightRotateRoot", root, glm::vec3(s.lipRadius, s.lipHeight, 0));
    // A pourer tilts about its own lip, which stays where it was when the pourer arrived: arriving this
    // far to the side puts that lip just inside this mouth's rim, so the stream falls into the glass.
    const float side = s.lipRadius + 0.12f;
    engine::GameObject* leftPour = Child("LeftPourOutPos", root, glm::vec3(-side, 0.75f, 0));
    engine::GameObject* rightPour = Child("RightPourOutPos", root, glm::vec3(side, 0.75f, 0));

    engine::GameObject* stream = Child("PourOutFX", root, glm::vec3(0, s.lipHeight, 0));
    stream->transform()->SetLocalEulerAngles(glm::vec3(90, 0, 0));  // the cone's +z points down
    auto* ps = stream->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.looping = false;
    ps->main.duration = 1;
    ps->main.startLifetime = engine::MinMaxFloat::Constant(0.35f);
    ps->main.startSpeed = engine::MinMaxFloat::Between(2.5f, 3.f);
    ps->main.startSize = engine::MinMaxFloat::Between(0.12f, 0.16f);
    ps->main.gravityModifier = 0.6f;
    ps->main.simulationSpace = engine::SimulationSpace::World;
    ps->main.maxParticles = 200;
    ps->emission.rateOverTime = 320;
    ps->shape.type = engine::ShapeType::Cone;
    ps->shape.angle = 3;
    ps->shape.radius = 0.03f;
    Content::AddParticleRenderer(ps);

    // A few larger drops along the stream that carry the poured colour's mark. Constant values and a
    // point source: they draw no random numbers, and they stay inactive unless marks are shown.
    engine::GameObject* marked = Child("PourOutMarks", stream, glm::vec3(0.f));
    auto* mps = marked->AddComponent<engine::ParticleSystem>();
    mps->main.playOnAwake = false;
    mps->main.looping = false;
    mps->main.duration = 1;
    mps->main.startLifetime = engine::MinMaxFloat::Constant(0.35f);
    mps->main.startSpeed = engine::MinMaxFloat::Constant(2.75f);
    mps->main.startSize = engine::MinMaxFloat::Constant(0.34f);
    mps->main.gravityModifier = 0.6f;
    mps->main.simulationSpace = engine::SimulationSpace::World;
    mps->main.maxParticles = 12;
    mps->emission.rateOverTime = 9;
    mps->shape.type = engine::ShapeType::Point;
    auto* markRender = marked->AddComponent<engine::ParticleRenderer>();
    // Each bottle's own, since each stream shows its own colour's mark.
    auto markMaterial =
        std::make_shared<engine::Material>(engine::Shader::Find("Glassworks/MarkDroplet"), "MarkDroplet");
    markMaterial->SetFloat("_Mark", 0.f);  // set now, so a pour only overwrites it
    markRender->SetSharedMaterial(markMaterial);
    marked->SetActive(false);

    auto* hit = root->AddComponent<engine::BoxCollider>();
    hit->center = glm::vec3(0, s.height * 0.5f, 0);
    hit->size = glm::vec3(s.width, s.height, s.width);

    fill->FillRender = liquidRender;
    fill->FillProfile = a.liquidProfile;
    fill->render = liquidRender;
    fill->CellHeight = 0.5f;
    fill->LeftRotateRoot = leftLip->transform();
    fill->RightRotateRoot = rightLip->transform();
    fill->LeftPourOutPos = leftPour->transform();
    fill->RightPourOutPos = rightPour->transform();
    fill->BottleModel = model->transform();
    // Tilted, the same volume stands lower: a layer is a third as tall lying on its side.
    fill->CellHeightWithAngleCurve = engine::Curve::EaseInOut(0, 1, 1, 0.34f);
    fill->LayerAngleBoundaries = s.angles;
    fill->PourOutFX = ps;
    fill->LeftFXPos = leftLip->transform();
    fill->RightFXPos = rightLip->transform();
    fill->PourOutMarkFX = mps;
    fill->HostBottle = bottle;

    bottle->BottleShow = fill;
    bottle->BottleShuffleShake = shake;
    bottle->positionTweenCurve = engine::Curve::EaseInOut(0, 0, 1, 1);
    return root;
}

}  // namespace

void Content::RegisterBottles() {
    for (const Skin& skin : Skins()) {
        auto assets = std::make_shared<SkinAssets>(MakeAssets(skin));
        engine::Templates::Register(skin.path, [skin, assets](engine::GameObject* parent) {
            return BuildBottle(parent, skin, *assets);
        });
    }
}
