#pragma once
// Position, rotation and scale of a scene object, and its place in the
// hierarchy. World matrices are cached and recomputed only after a change to
// the node or one of its ancestors.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform();
    Transform(const Transform& other);  // Pose only; no parent or children.

    // ---- Hierarchy ----
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // keepWorld keeps the world position, rotation and (as far as it can)
    // scale; otherwise the local values stay. A parent inside this subtree
    // is refused with an error.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null (and an error logged) out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Direct-child path "a/b/c", inactive children included; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

    // Children (at any depth) whose name starts with `name`; a match is not
    // searched further, and the result is in depth-first order. An empty
    // name gives the direct children.
    std::vector<Transform*> FindDeepChild(std::string_view name) const;
    // subLay <= 0: this transform; 1: the direct children; n: every
    // descendant exactly n levels down, in depth-first order.
    std::vector<Transform*> FindChildrens(int subLay) const;

    // ---- Pose ----
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    // World scale read from the matrix (exact without skewing rotations).
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    // Rotation only (no scale).
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    // Rotation and scale.
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    // Self moves along the own axes (unscaled), World along world axes.
    void Translate(const Vec3& v, Space space = Space::Self);
    // Points forward at `target`; a target at the own position changes nothing.
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0)) {
        LookAt(target.position(), worldUp);
    }

    // True for the rect variant (a cheaper test than a dynamic cast).
    bool isRectTransform() const { return isRect_; }

    // The copy that Instantiate puts on the cloned object.
    virtual std::unique_ptr<Transform> CloneTransform() const { return std::make_unique<Transform>(*this); }

protected:
    // Hooks for the rect variant.
    virtual void LocalPositionChanged() {}
    // After the parent changed; keepWorld tells which values were kept.
    virtual void ParentChanged(bool /*keepWorld*/) {}
    // After a child was added, removed or moved among its siblings.
    virtual void ChildrenChanged() {}
    // After the object's active-in-hierarchy state changed (called on the
    // root of the change only, once every flag below it is final).
    virtual void ActiveChanged() {}
    void SetLocalPositionRaw(const Vec3& p);
    void MarkDirty();

    bool isRect_ = false;  // Set by the rect variant.

private:
    friend class World;
    void Recompute() const;

    Transform* parent_ = nullptr;             // Parent, null for a root.
    std::vector<Transform*> children_;        // Ordered children (owned by the world).
    Vec3 localPosition_{0.0f};                // Position relative to the parent.
    Quat localRotation_{1, 0, 0, 0};          // Rotation relative to the parent.
    Vec3 localScale_{1.0f};                   // Scale relative to the parent.
    mutable Mat4 world_{1.0f};                // Cached local-to-world matrix.
    mutable Quat worldRotation_{1, 0, 0, 0};  // Cached world rotation.
    mutable bool dirty_ = true;               // Caches stale; a dirty node has only dirty descendants.
};

}  // namespace engine
