/*
 * Stores each object's pose relative to its parent and works out world values on demand by walking
 * up the parent links, with no cached matrices. World setters convert into the parent's space and
 * go through the local setters, so change marking happens there. Parent and child links mirror
 * each other: SetParent and DetachFromParent update both sides together, and the sibling functions
 * only reorder the parent's list.
 */
#include "engine/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
glm::quat FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Z first, then X, then Y: q = qy * qx * qz.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEuler(const glm::quat& q) {
    // Inverse of FromEuler (R = Ry * Rx * Rz), degrees in [0, 360).
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; R[1][2] (row 1, col 2) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis and can't be told apart,
        // so y takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        d[i] = std::fmod(d[i], 360.f);
        if (d[i] < 0) d[i] += 360.f;
        // A tiny negative angle would otherwise read as almost a full turn: -0.0001 becomes
        // 359.9999, then 0.
        if (d[i] >= 359.9995f) d[i] = 0;
    }
    return d;
}
}  // namespace

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(FromEuler(degrees));
}

// Applied to a point from right to left: scale, then rotation, then translation.
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    return parent_ ? glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.f))
                   : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse must multiply from the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(FromEuler(degrees));
}

glm::vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.f));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // IsChildOf starts at the object itself, so this also refuses making an object its own parent.
    if (parent && parent->IsChildOf(this)) {
        Log::Warning("SetParent refused: an object cannot be its own ancestor");
        return false;
    }
    // Read before detaching, because these values depend on the old chain of parents.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    const bool wasActive = owner_->ActiveInHierarchy();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_->MarkHierarchyChanged();
    Changed();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.f);
        // LossyScale multiplies down the chain, so dividing by the new parent's gives the local
        // scale: 2 under a parent of 4 becomes 0.5. An axis the parent flattens to 0 gets 0
        // instead of a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                                ps.z != 0 ? scale.z / ps.z : 0);
        Changed();
    }
    // Runs last, once the new parent is in place, with the active state taken before the move.
    owner_->OnHierarchyActiveMaybeChanged(wasActive);
    return true;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    parent_->owner_->MarkHierarchyChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Changed();
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)] : nullptr;
}

// Takes one name per pass and steps into the first child that has it. Among children of the same
// name only the first is searched, even if a later one holds the rest of the path. An empty path
// gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->Name() == name) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the index counts the other siblings: with three children, 3
    // becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    owner_->MarkHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0);
}

}  // namespace engine
