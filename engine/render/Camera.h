// The camera component: a projection, what it clears, which layers it sees, where it draws.
//
// Screen points are in reference pixels: the 720 x 1280 portrait screen the game is laid out for,
// origin at the bottom-left corner, y up, whatever the window's real size. Viewport points run 0..1
// over the camera's rect. A camera looks along its transform's +z with +y up and +x to the right.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Collider.h"
#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

class CommandList;
class Material;
class RenderComponent;
class RenderTexture;

constexpr float kReferenceScreenWidth = 720;
constexpr float kReferenceScreenHeight = 1280;

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    bool orthographic = false;
    float orthographicSize = 5;  // half the visible height, world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    unsigned cullingMask = ~0u;                    // bit n: objects on layer n are drawn
    float depth = 0;                               // cameras draw in increasing depth
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    glm::vec4 rect{0, 0, 1, 1};                    // viewport x, y, width, height in 0..1
    bool isMain = false;                           // the main-camera tag
    // When set, every object that casts shadows (RenderComponent::castShadows) is drawn with this
    // material in place of its own, and the others not at all: a shadow map's caster pass.
    std::shared_ptr<Material> replacementMaterial;

    // Once given an owner, the camera draws only what the owner gathers
    // (RenderComponent::GatherForOwnedCamera), in the owner's order: a canvas's own camera. After the
    // owner is destroyed it draws nothing, rather than everything its mask sees. Null: no owner again.
    void SetOwner(RenderComponent* owner);
    RenderComponent* Owner() const;
    bool IsOwned() const { return owned_; }

    // Width / height of what it draws into.
    float Aspect() const;
    // Its viewport in pixels of its target (the screen's real pixels, or the texture's).
    int PixelWidth() const;
    int PixelHeight() const;

    // World to camera space, which is GL's: looking down -z (so the +z look is mirrored here).
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // z of the result: world units in front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // z of the argument: world units in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Starts on the near plane; through the point, away from the camera.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // Lists drawn after this camera's image effects, over their result, in the order added. Adding a
    // list twice draws it twice; removing one that is not there does nothing.
    void AddCommandList(std::shared_ptr<CommandList> list);
    void RemoveCommandList(const std::shared_ptr<CommandList>& list);
    void RemoveAllCommandLists();
    const std::vector<std::shared_ptr<CommandList>>& CommandLists() const { return commandLists_; }

    // Takes every setting of other (not its command lists), and its world position and rotation (not the
    // enabled state).
    void CopyFrom(const Camera& other);
    // Draws this camera now, even if it is disabled (a grab camera).
    void Render();

    // The enabled camera tagged main on an active object, else the first enabled one; null if none.
    static Camera* Main();
    // Every camera that exists, in order of creation.
    static const std::vector<Camera*>& All();

private:
    glm::vec2 ScreenToViewport(const glm::vec2& screen) const;

    Ref<RenderComponent> owner_;
    bool owned_ = false;
    std::vector<std::shared_ptr<CommandList>> commandLists_;
};

}  // namespace engine
