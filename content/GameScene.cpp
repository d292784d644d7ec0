#include "content/GameScene.h"

#include "content/GuideViews.h"

#include "content/Content.h"
#include "content/LoadingScreen.h"
#include "content/PostEffectShaders.h"
#include "content/RoleScene.h"
#include "content/ShadowShaders.h"
#include "content/ThemeScene.h"
#include "content/TuningValues.h"
#include "content/UiEffects.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PointerEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Slider.h"
#include "game/FakeGameLoading.h"
#include "game/GameController.h"
#include "game/GameLoading.h"
#include "meta/Role.h"
#include "meta/RoleState.h"
#include "meta/ThemeController.h"
#include "platform/AdsController.h"
#include "puzzle/Bottle.h"
#include "puzzle/BottleFactory.h"
#include "puzzle/GlobalRef.h"
#include "puzzle/PlayController.h"
#include "puzzle/PlayerOperatorController.h"
#include "puzzle/Table.h"
#include "render/CameraAdapt.h"
#include "render/CameraController.h"
#include "render/FakeShadow.h"
#include "render/PostGrey.h"
#include "ui/UIFXManager.h"
#include "ui/UIManager.h"

namespace {
constexpr float TableY = 0;  // bottles stand on y = 0

// The table top: warm wood with soft planks and a light pool in the middle, so the glass reads
// against it. Computed from the world position: no texture to ship.
const char* kTableVertex = R"(
out vec3 v_World;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    gl_Position = u_Projection * u_View * world;
}
)";
const char* kTableFragment = R"(
in vec3 v_World;
uniform vec4 _Color;
uniform vec4 _EdgeColor;
out vec4 fragColor;
void main() {
    float plankIndex = floor(v_World.x * 0.3 + 0.5);
    float plank = fract(v_World.x * 0.3 + 0.5);
    float seam = smoothstep(0.0, 0.02, plank) * smoothstep(1.0, 0.98, plank);
    // Long, gently bending grain along each plank; each plank a shade of its own.
    float grain = sin(v_World.z * 0.9 + sin(v_World.x * 2.3 + plankIndex) * 0.8 + plankIndex * 3.7);
    float tone = 0.94 + 0.06 * fract(sin(plankIndex * 12.9898) * 43758.5453);
    vec3 wood = _Color.rgb * tone * (0.96 + 0.04 * grain) * mix(0.78, 1.0, seam);
    float light = clamp(1.0 - length(v_World.xz * vec2(0.08, 0.05)), 0.0, 1.0);
    fragColor = vec4(mix(_EdgeColor.rgb, wood, 0.55 + 0.45 * light), 1.0);
}
)";

engine::GameObject* BuildTable() {
    engine::GameObject* tableGo = engine::GameObject::Create("Table");
    auto* box = tableGo->AddComponent<engine::BoxCollider>();
    box->size = {60, 0.2f, 60};
    box->center = {0, TableY - 0.1f, 0};
    tableGo->AddComponent<Table>();

    engine::Shader* shader = engine::Shader::Register("Glassworks/Table", kTableVertex, kTableFragment);
    auto material = std::make_shared<engine::Material>(shader, "Table");
    material->SetColor(engine::Shader::PropertyToID("_Color"), engine::Color::FromBytes(196, 140, 92));
    material->SetColor(engine::Shader::PropertyToID("_EdgeColor"), engine::Color::FromBytes(92, 58, 40));
    engine::GameObject* top = engine::GameObject::Create("TableTop", tableGo);
    auto* renderer = top->AddComponent<engine::MeshRenderer>();
    renderer->mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box({60, 0.2f, 120}));
    renderer->SetSharedMaterial(material);
    top->transform()->SetLocalPosition({0, TableY - 0.1f, 0});
    return tableGo;
}

// The bottles' projected shadow: the light the themes share, a square over the whole layout (rows at
// z = -5 and 5, up to 9 units across, lifted bottles a few units up), and an invisible catcher on the
// table that the shadow falls on, over whatever the theme drew there.
void BuildTableShadow() {
    ShadowShaders::Register();
    engine::GameObject* light = engine::GameObject::Create("Directional Light");
    light->transform()->SetRotation(ThemeScene::LightRotation());

    engine::GameObject* go = engine::GameObject::Create("TableShadow");
    // Up the light from the table's middle: the far corners stay in front of the projector's near plane.
    go->transform()->SetPosition(glm::vec3(0, TableY, 0) - ThemeScene::LightRotation() * glm::vec3(0, 0, 5));
    auto* shadow = go->AddComponent<FakeShadow>();
    shadow->MainLightTrans = light->transform();
    shadow->viewSize = 7.5f;
    shadow->shadowDistance = 12;
    shadow->shadowCasterLayer = 1u << GameScene::ShadowCasterLayer;
    shadow->shadowReceiverLayer = 1u << GameScene::ShadowReceiverLayer;

    engine::GameObject* catcher = engine::GameObject::Create("ShadowCatcher");
    catcher->SetLayer(GameScene::ShadowReceiverLayer);
    catcher->transform()->SetPosition({0, TableY + 0.001f, 0});
    auto* renderer = catcher->AddComponent<engine::MeshRenderer>();
    engine::Mesh plane = engine::Mesh::Quad(40, 40);
    renderer->mesh = std::make_shared<engine::Mesh>(std::move(plane));
    catcher->transform()->SetEulerAngles({90, 0, 0});
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(ShadowShaders::CatcherName), "ShadowCatcher");
    material->SetInt("_ColorMask", 0);
    renderer->SetSharedMaterial(material);
    renderer->castShadows = false;
    // Fitted to the bottles' shadow each frame, and a map of half the side does for that shadow.
    shadow->Receiver = renderer;
    shadow->MapSize = 512;
}

engine::Camera* BuildCamera() {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize =
        TuningValues::TableViewWidth * engine::Input::ReferenceHeight / engine::Input::ReferenceWidth / 2;
    camera->isMain = true;
    camera->backgroundColor = engine::Color::FromBytes(38, 44, 58);
    camGo->transform()->SetEulerAngles({TuningValues::TableCameraPitch, 0, 0});
    const glm::vec3 lookAt{0, TuningValues::BottleHeight / 2, 0};
    camGo->transform()->SetPosition(lookAt - camGo->transform()->Forward() * 30.f);
    // The layout is made for the reference view: a narrower phone sees its width, a tablet its height.
    camGo->AddComponent<CameraAdapt>();
    // The tutorial's darkening mask, off until a lesson highlights something.
    PostEffectShaders::Register();
    auto* mask = camGo->AddComponent<PostGrey>();
    mask->shader = engine::Shader::Find(PostEffectShaders::GreyName);
    mask->SetEnabled(false);
    CameraController::Instance()->MaskEffect = mask;
    return camera;
}
}  // namespace

namespace {
GameScene::Parts BuildTableScene() {
    TuningValues::Apply(*GlobalRef::Instance());
    GameScene::Parts parts;
    parts.camera = BuildCamera();
    parts.table = BuildTable();
    BuildTableShadow();
    // The table camera's colliders under the pointer, nearest first; the interface's canvases, when
    // they come, are asked before it.
    engine::PointerEvents::AddRaycaster(GameScene::RaycasterName, 0, [](glm::vec2 screenPoint) {
        engine::PointerEvents::Hit hit;
        engine::Camera* cam = engine::Camera::Main();
        if (!cam) return hit;
        if (auto found = engine::Collider::RaycastNearest(cam->ScreenPointToRay(screenPoint))) {
            hit.object = found->collider->gameObject();
            hit.worldPosition = found->point;
        }
        return hit;
    });
    BottleFactory::Instance();
    parts.history = PlayerOperatorController::Instance();
    parts.play = PlayController::Instance();
    return parts;
}

// The character beside the table, rebuilt whenever the theme controller asks (a new level, a new
// gender).
void ConnectCharacter(ThemeController* themes) {
    // Every tap of play restarts the character's idle wait.
    PlayController::Instance()->RoleAction = [] {
        if (RoleState* state = RoleState::RecordedInstance()) state->RoleAction();
    };
    themes->OnRebuildCharacter = [] {
        static engine::Ref<Role> current;
        current = RoleScene::Build(PlayController::Instance(), engine::Camera::Main(), current.Get());
    };
}
}  // namespace

GameScene::Parts GameScene::Build() {
    Content::RegisterAll();
    return BuildTableScene();
}

std::vector<std::function<void()>> GameScene::StartupWork() {
    return {
        [] { Content::RegisterAll(); },
        [] { BuildTableScene(); },
        [] { ConnectCharacter(ThemeScene::Build()); },
        [] {
            UIManager* ui = UIManager::BuildRoot();
            UIFXManager* fx = UiEffects::Build(ui);
            // The screens only ask for the advertisement policy, never create it: it lives in the
            // scene from the start, so the first level's video offers work too.
            AdsController::Instance();
            // The props' refusals show as the interface's own toasts.
            PlayController::Instance()->ShowToast =
                [fx = engine::Ref<UIFXManager>(fx)](std::string_view text) {
                    if (fx) fx->ToastText(std::string(text));
                };
            GuideViews::BuildScene(*ui);
        },
    };
}

GameController* GameScene::Activate(bool withBar) {
    GameController* controller = nullptr;
    FakeGameLoading* bar = nullptr;
    if (withBar) {
        // The bar exists before the controller wakes, so the views it preloads open under it.
        const LoadingScreen::Parts cover = LoadingScreen::Build("GameLoading");
        bar = cover.root->AddComponent<FakeGameLoading>();
        bar->loadProgress = cover.bar;
    }
    controller = engine::GameObject::Create("GameController")->AddComponent<GameController>();
    if (bar)
        bar->OnFakeLoadingFinish = [c = engine::Ref<GameController>(controller)] {
            if (c) c->OnFakeLoadingFinish();
        };
    return controller;
}

GameController* GameScene::BuildGame() {
    for (const auto& step : StartupWork()) step();
    return Activate(false);
}

GameLoading* GameScene::BuildLoader() {
    const LoadingScreen::Parts cover = LoadingScreen::Build("Loader");
    auto* loader = cover.root->AddComponent<GameLoading>();
    loader->loadProgress = cover.bar;
    loader->StartupWork = StartupWork();
    loader->OnActivate = [root = engine::Ref<engine::GameObject>(cover.root)] {
        Activate(true);
        if (root) engine::Object::Destroy(root.Get());
    };
    return loader;
}

void GameScene::TearDown() {
    engine::PointerEvents::RemoveRaycaster(RaycasterName);
}

glm::vec2 GameScene::BottleScreenPoint(const Bottle& bottle) {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return {-1, -1};
    // Aim at the middle of the glass: the base point alone may sit on the edge of the shape.
    glm::vec3 aim = bottle.transform()->Position() + glm::vec3(0, TuningValues::BottleHeight / 2, 0);
    if (auto* col = bottle.gameObject()->GetComponentInChildren<engine::Collider>())
        aim = col->transform()->TransformPoint(col->center);
    const glm::vec3 screen = cam->WorldToScreenPoint(aim);
    return {screen.x, screen.y};
}

glm::vec2 GameScene::BlankScreenPoint() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return {-1, -1};
    const glm::vec3 screen = cam->WorldToScreenPoint({0, TableY, -9.5f});
    return {screen.x, screen.y};
}
