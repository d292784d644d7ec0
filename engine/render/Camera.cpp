// Camera projections and the conversions between world, viewport and screen points.
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/CommandList.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Keeps a list of the living cameras and turns a camera's fields and transform into matrices,
// pixel rectangles, points and rays. Conversions to and from world space go through ViewMatrix and
// ProjectionMatrix, which are computed anew at each call, so moving the transform or changing a
// field needs no update step. The screen functions add only the rect and the reference screen size
// to the viewport ones. SetStillPicture stores the view of that moment, and StillViewHolds later
// compares the present view with it.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() {
    Registry().push_back(this);
}

// Erasing keeps the other cameras in creation order, which Main() relies on.
Camera::~Camera() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// This is the live list: creating or destroying a camera while iterating over it invalidates the
// iteration.
const std::vector<Camera*>& Camera::All() {
    return Registry();
}

// Of several tagged cameras that are active, the one created first wins. Without one the result is
// null, so callers have to check it.
Camera* Camera::Main() {
    // Only a tagged camera is main: the interface's canvas cameras and a theme's grab camera must never
    // stand in for the table camera (taps and travel distances are measured through it).
    for (Camera* c : Registry())
        if (c->isMain && !c->IsDestroyRequested() && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

int Camera::PixelWidth() const {
    int w = targetTexture ? targetTexture->Width() : Renderer::ScreenSize().x;
    // Rounds to the nearest pixel: half of a 721 pixel target gives 361. The minimum of 1 keeps
    // Aspect() from dividing by zero.
    return std::max(1, static_cast<int>(w * rect.z + 0.5f));
}

int Camera::PixelHeight() const {
    int h = targetTexture ? targetTexture->Height() : Renderer::ScreenSize().y;
    return std::max(1, static_cast<int>(h * rect.w + 0.5f));
}

glm::ivec4 Camera::PixelRect() const {
    const glm::ivec2 size = targetTexture ? glm::ivec2(targetTexture->Width(), targetTexture->Height())
                                          : Renderer::ScreenSize();
    return {static_cast<int>(rect.x * static_cast<float>(size.x) + 0.5f),
            static_cast<int>(rect.y * static_cast<float>(size.y) + 0.5f), PixelWidth(), PixelHeight()};
}

// Call this once the camera stands where the picture was made, because the view is taken from its
// present state.
void Camera::SetStillPicture(std::shared_ptr<RenderTexture> picture, unsigned stillMask, Camera* partner) {
    still_.set = true;
    still_.picture = std::move(picture);
    still_.mask = stillMask;
    still_.partner = partner;
    // Remembered apart from the reference, so that a partner destroyed later is not mistaken for
    // having none.
    still_.hasPartner = partner != nullptr;
    // Only compared by address; it does not keep the target alive.
    still_.target = targetTexture.get();
    still_.viewport = PixelRect();
    still_.view = ViewMatrix();
    still_.projection = ProjectionMatrix();
}

void Camera::ClearStillPicture() {
    still_ = Still{};
}

bool Camera::OwnStillViewHolds() const {
    // Exact comparisons: the picture is a copy only while every pixel lands where it was drawn.
    return still_.set && targetTexture.get() == still_.target && PixelRect() == still_.viewport &&
           ViewMatrix() == still_.view && ProjectionMatrix() == still_.projection &&
           (!still_.picture || (still_.picture->Width() == still_.viewport.z &&
                                still_.picture->Height() == still_.viewport.w));
}

bool Camera::StillViewHolds() const {
    if (!OwnStillViewHolds()) return false;
    if (!still_.hasPartner) return true;
    // A partner gone takes its part of the picture's scene with it.
    const Camera* partner = still_.partner.Get();
    // Asks the partner for its own view only. With StillViewHolds here, two cameras that are each
    // other's partner would recurse without end.
    return partner && !partner->IsDestroyRequested() && partner->OwnStillViewHolds();
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

// Built from position and rotation alone, so the transform's scale has no effect. For an unrotated
// camera at the origin, the point (0, 0, 5) gets view z -5.
glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1.f), t->Position()) * glm::mat4_cast(t->Rotation());
    // The camera looks down its +z; GL's camera space looks down -z.
    return glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    float aspect = Aspect();
    if (orthographic) {
        // Half sizes: at 5 on a 720 x 1280 target, h is 5 and w is 2.8125.
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has w 0 under perspective and is put at the viewport's
    // centre. One behind the camera comes out mirrored, with a negative z to tell it by.
    glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0.f);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

glm::vec2 Camera::ScreenToViewport(const glm::vec2& screen) const {
    // With rect (0.5, 0, 0.5, 1), screen x 540 is 0.75 of the screen and 0.5 of the viewport.
    glm::vec2 full(screen.x / kReferenceScreenWidth, screen.y / kReferenceScreenHeight);
    return {(full.x - rect.x) / rect.z, (full.y - rect.y) / rect.w};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {(rect.x + v.x * rect.z) * kReferenceScreenWidth, (rect.y + v.y * rect.w) * kReferenceScreenHeight,
            v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // A point at view depth z: find where it projects, then unproject that.
    glm::mat4 proj = ProjectionMatrix();
    glm::vec4 clipAtDepth = proj * glm::vec4(0, 0, -viewport.z, 1);
    float ndcZ = clipAtDepth.w != 0 ? clipAtDepth.z / clipAtDepth.w : 0.f;
    glm::vec4 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1, ndcZ, 1);
    glm::vec4 world = glm::inverse(proj * ViewMatrix()) * ndc;
    // Undoing a perspective projection leaves a w other than 1, so the division is needed to get
    // world units.
    return glm::vec3(world) / world.w;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 v = ScreenToViewport(screen);
    return ViewportToWorldPoint({v.x, v.y, screen.z});
}

// Joining a near and a far point serves both projections: orthographic rays run parallel,
// perspective ones spread from the eye.
Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    glm::vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    glm::vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    glm::vec3 dir = farPoint - nearPoint;
    float len = glm::length(dir);
    return {nearPoint, len > 0 ? dir / len : transform()->Forward()};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    return ViewportPointToRay(ScreenToViewport(screen));
}

void Camera::SetOwner(RenderComponent* owner) {
    owner_ = owner;
    owned_ = owner != nullptr;
}

RenderComponent* Camera::Owner() const {
    return owner_.Get();
}

void Camera::AddCommandList(std::shared_ptr<CommandList> list) {
    if (list) commandLists_.push_back(std::move(list));
}

// Removes every entry of this list, so one that was added twice is gone after one call.
void Camera::RemoveCommandList(const std::shared_ptr<CommandList>& list) {
    commandLists_.erase(std::remove(commandLists_.begin(), commandLists_.end(), list), commandLists_.end());
}

void Camera::RemoveAllCommandLists() {
    commandLists_.clear();
}

// The main tag, the owner and the still picture stay this camera's own, so a copy of the main
// camera does not become a second one. The target texture and replacement material are shared, not
// duplicated.
void Camera::CopyFrom(const Camera& o) {
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    cullingMask = o.cullingMask;
    depth = o.depth;
    targetTexture = o.targetTexture;
    rect = o.rect;
    replacementMaterial = o.replacementMaterial;
    // Where it looks from is part of a camera's settings.
    transform()->SetPosition(o.transform()->Position());
    transform()->SetRotation(o.transform()->Rotation());
}

void Camera::Render() {
    Renderer::RenderCamera(*this);
}

}  // namespace engine
