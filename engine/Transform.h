// Where a scene object is: local position, rotation and scale relative to its parent, and the world
// values derived from the chain of parents. Owned by its scene object.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Redraw.h"

namespace engine {

class GameObject;
class RectTransform;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    // This transform as a rectangle, or null: the per-frame paths ask this instead of casting.
    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    // Each setter marks the frame for drawing only when the value moves: many callers place a steady
    // object again every frame.
    void SetLocalPosition(const glm::vec3& p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        Changed();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        const glm::quat n = glm::normalize(q);
        if (n == localRotation_) return;
        localRotation_ = n;
        Changed();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        Changed();
    }
    // Degrees, applied Z, then X, then Y (the order the table and the interface are authored in).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring the skew a rotated parent with non-uniform scale would add.
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

    // Raised with every change of a local value or of the parent.
    std::uint64_t Version() const { return version_; }

    Transform* Parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept. Refuses
    // (with a log line) to make an object its own ancestor. Null makes it a root.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // The direct child with that name, or a path "A/B/C" of names; null when absent.
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* ancestor) const;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    void Changed() {
        Redraw::Mark();
        version_ = Redraw::NewVersion();
    }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    std::uint64_t version_ = Redraw::NewVersion();
};

}  // namespace engine
