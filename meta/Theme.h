// The root of one theme's scene: places its decoration by the nearest screen corner and widens its
// background on wide screens. The corners are found once, the first time it is shown; the placement
// is made again whenever the theme camera's view changes shape (a window resized, the camera adapted).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"

class FakeShadow;
class ThemeLight;

namespace engine {
class Camera;
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

class Theme : public engine::Component {
public:
    // A corner of the screen in the theme root's local space (the horizontal plane, z to the top).
    struct Anchor {
        glm::vec3 Pos{0.f};
    };
    // A decoration piece tied to its nearest corner.
    struct Item {
        engine::Transform* Trans = nullptr;  // one of LayoutGos (owned by this scene)
        Theme::Anchor* Anchor = nullptr;     // one of Anchors
        glm::vec3 Offset{0.f};               // world offset from the anchor's world position
    };
    enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    int ID = 0;
    std::string Name;
    std::vector<engine::Transform*> ScaleBgGos;  // background pieces widened on wide screens
    std::vector<glm::vec3> bgsOriginScale;       // their local scales as first found
    std::vector<engine::Transform*> LayoutGos;   // pieces that keep their distance to a corner
    std::vector<Item> items;                     // one per LayoutGos entry
    std::array<Anchor, 4> Anchors;               // top-left, top-right, bottom-left, bottom-right
    ThemeLight* themeLight = nullptr;            // looked up only where shadows are closed
    bool hasInit = false;

    // What the controller bakes (ThemeController::Bake): the surface, drawn with Still (its moving
    // parts left out; null: the live material will do) into a picture that BakedGo shows through
    // BakedMaterial, with MovingGos over it. BakedGo and MovingGos stay hidden until a bake shows them.
    engine::MeshRenderer* Surface = nullptr;
    std::shared_ptr<engine::Material> Still;
    engine::GameObject* BakedGo = nullptr;
    std::shared_ptr<engine::Material> BakedMaterial;
    std::vector<engine::GameObject*> MovingGos;
    FakeShadow* Shadow = nullptr;  // the props' shadow: drawn once into the bake, then left off

    // Screens wider than this (width / height) get their background pieces 1.2 times wider.
    static constexpr float WideAspect = 0.65f;
    static constexpr float WideStretch = 1.2f;

    // One-time placement; later calls do nothing. Needs the controller's theme camera.
    void Init();
    engine::Camera* ThemeCam() const;
    engine::Transform* ThemeRoot() const;

    // Sets the four corners of a view of that half-width and half-height.
    void UpdateAnchor(float halfW, float halfH);
    // Ties every layout piece to its corner of the reference view and records the background scales.
    void InitBgInfo();
    // Moves the layout pieces to the corners of the real view.
    void Stretch();
    void StretchBG();
    // The nearest corner to item; on a tie the earlier one in corner order.
    Anchor* GetNearByAnchor(const engine::Transform& item);
    glm::vec3 AnchorWorld(const Anchor& anchor) const;
    // Places the pieces again when the theme camera's view changed shape since the last placement.
    void FollowView();

protected:
    void Start() override { Init(); }
    void LateUpdate() override;

private:
    glm::vec2 placedFor_{0.f};  // the theme camera's orthographic size and aspect at the last Stretch
};
