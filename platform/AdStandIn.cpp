// Builds the advertisement stand-in out of coloured quads and answers taps on its controls.
#include "platform/AdStandIn.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace {
// Far from the table, so that the game's cameras never see it and its camera sees nothing else.
constexpr glm::vec3 Origin{100000.f, 0.f, 0.f};
constexpr float ReferenceWidth = 720, ReferenceHeight = 1280;
constexpr float BarHeight = 12;

class ClickForwarder : public engine::Component, public engine::IPointerClickHandler {
public:
    std::function<void()> onClick;
    void OnPointerClick(const engine::PointerEventData&) override {
        // The handler may end the advertisement and with it this object: call a copy.
        if (auto f = onClick) f();
    }
};

bool Inside(glm::vec2 p, glm::vec2 centre, float size) {
    return std::abs(p.x - centre.x) <= size / 2 && std::abs(p.y - centre.y) <= size / 2;
}

// A flat quad of colour at a reference-pixel position (its centre); later sorting orders draw on top.
engine::GameObject* Quad(const char* name, engine::GameObject* parent, glm::vec2 centre, glm::vec2 size,
                         engine::Color color, int order) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({centre.x, centre.y, 0.f});
    go->transform()->SetLocalScale({size.x, size.y, 1.f});
    auto* r = go->AddComponent<engine::MeshRenderer>();
    static std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>(engine::Mesh::Quad());
    r->mesh = mesh;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"), name);
    material->SetMainColor(color);
    r->SetSharedMaterial(std::move(material));
    r->sortingOrder = order;
    return go;
}
}  // namespace

AdStandIn* AdStandIn::Show(std::function<void()> onClose, std::function<void()> onSkip,
                           std::function<float()> progress) {
    auto* root = engine::GameObject::Create("AdStandIn");
    root->DontDestroyOnLoad();
    root->transform()->SetPosition(Origin);
    auto* standIn = root->AddComponent<AdStandIn>();
    standIn->progress_ = std::move(progress);
    standIn->close_->GetComponent<ClickForwarder>()->onClick = std::move(onClose);
    standIn->skip_->GetComponent<ClickForwarder>()->onClick = std::move(onSkip);
    return standIn;
}

void AdStandIn::Awake() {
    engine::GameObject* root = gameObject();
    auto* camGo = engine::GameObject::Create("AdStandInCamera", root);
    camGo->transform()->SetLocalPosition({ReferenceWidth / 2, ReferenceHeight / 2, -10.f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = ReferenceHeight / 2;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 100;
    cam->clearFlags = engine::CameraClearFlags::DepthOnly;
    cam->depth = 1000;  // after every camera of the game

    // Three screens wide and tall: whatever the window's shape, the cover reaches its edges.
    cover_ = Quad("Cover", root, {ReferenceWidth / 2, ReferenceHeight / 2},
                  {ReferenceWidth * 3, ReferenceHeight * 3}, {0.f, 0.f, 0.f, 0.72f}, 0);
    close_ = Quad("Close", root, ClosePosition, {ControlSize, ControlSize}, {0.35f, 0.8f, 0.45f, 1.f}, 1);
    skip_ = Quad("Skip", root, SkipPosition, {ControlSize, ControlSize}, {0.6f, 0.6f, 0.62f, 1.f}, 1);
    bar_ = Quad("Progress", root, {0, BarHeight}, {ReferenceWidth, BarHeight}, {1.f, 0.85f, 0.3f, 1.f}, 1);
    close_->AddComponent<ClickForwarder>();
    skip_->AddComponent<ClickForwarder>();

    static int made = 0;
    raycasterName_ = std::string(RaycasterName) + std::to_string(++made);
    engine::Ref<AdStandIn> self = this;
    engine::PointerEvents::AddRaycaster(raycasterName_, RaycasterPriority, [self](glm::vec2 p) {
        engine::PointerEvents::Hit hit;
        if (AdStandIn* s = self.Get()) hit.object = s->PartAt(p);
        return hit;
    });
}

engine::GameObject* AdStandIn::PartAt(glm::vec2 p) const {
    if (Inside(p, ClosePosition, ControlSize)) return close_;
    if (Inside(p, SkipPosition, ControlSize)) return skip_;
    return cover_;
}

void AdStandIn::Update() {
    const float f = progress_ ? std::clamp(progress_(), 0.f, 1.f) : 0.f;
    // Grows from the left edge.
    bar_->transform()->SetLocalScale({ReferenceWidth * f, BarHeight, 1.f});
    bar_->transform()->SetLocalPosition({ReferenceWidth * f / 2, BarHeight, 0.f});
}

void AdStandIn::OnDestroy() {
    engine::PointerEvents::RemoveRaycaster(raycasterName_);
}
