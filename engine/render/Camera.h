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

    // A still picture of what this camera sees, made for its view as that is now (a bake). While the
    // camera's target, viewport, view and projection stay those, its viewport starts as a copy of the
    // picture in place of its colour clear, and only stillMask's layers are drawn over it; once any of
    // them changes it clears and draws cullingMask as ever. A camera whose still part another camera's
    // picture holds already (a scene baked into the picture behind it) takes no picture of its own.
    // partner: a camera whose view the picture depends on too; both fall back together once either
    // view moves. Replaced by the next call; ClearStillPicture ends it.
    void SetStillPicture(std::shared_ptr<RenderTexture> picture, unsigned stillMask, Camera* partner = nullptr);
    void ClearStillPicture();
    bool HasStillPicture() const { return still_.set; }
    const std::shared_ptr<RenderTexture>& StillPicture() const { return still_.picture; }
    unsigned StillMask() const { return still_.mask; }
    // Whether this frame the view is still the one the picture was made for (the partner's too).
    bool StillViewHolds() const;

    // Its viewport in pixels of its target: origin and size.
    glm::ivec4 PixelRect() const;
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

    // The view a still picture was made for.
    struct Still {
        bool set = false;
        std::shared_ptr<RenderTexture> picture;
        unsigned mask = 0;
        Ref<Camera> partner;
        bool hasPartner = false;
        const RenderTexture* target = nullptr;
        glm::ivec4 viewport{0};
        glm::mat4 view{1.f}, projection{1.f};
    };
    bool OwnStillViewHolds() const;

    Ref<RenderComponent> owner_;
    Still still_;
    bool owned_ = false;
    std::vector<std::shared_ptr<CommandList>> commandLists_;
};

}  // namespace engine
