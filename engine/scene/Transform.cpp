/*
 * Keeps the local pose of a scene object and derives its world pose from the parent chain on
 * demand. Local setters write the values and mark the subtree stale; world getters go through
 * Recompute, which refreshes the ancestors first and caches the result. World-space setters
 * convert to local values and use the local setters. A change of parent is handed to the World,
 * which edits the child and root lists, after which the local values are rewritten if the world
 * pose must stay.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Builds translation * rotation * scale: the scale multiplies the rotation's columns, so a point
// is scaled first, then rotated, then moved.
Mat4 Trs(const Vec3& p, const Quat& q, const Vec3& s) {
    Mat4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.0f);
    return m;
}

}  // namespace

Transform::Transform() = default;

// The caches aren't copied: dirty_ keeps its default of true, so the copy works out its world pose
// on first read.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::MarkDirty() {
    // This exit relies on a stale node having only stale descendants. It also means that a node
    // moved ten times between two reads is noted once.
    if (dirty_) return;
    dirty_ = true;
    if (GameObject* go = gameObject()) go->NoteChanged();
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty_) return;
    Mat4 local = Trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        // Refreshing the parent first makes its caches usable below and keeps the rule that a
        // clean node has no stale ancestor.
        parent_->Recompute();
        world_ = parent_->world_ * local;
        // Rotation is chained separately, because uneven scale would distort one extracted from
        // the matrix.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: '" + name() + "' cannot become a child of itself or of its own descendant '" +
                   parent->name() + "'");
        return;
    }
    GameObject* go = gameObject();
    if (!go || (parent && !parent->gameObject())) return;
    Vec3 worldPos{0.0f}, lossy{1.0f};
    Quat worldRot{1, 0, 0, 0};
    // Read before Reparent, since the world pose depends on the old parent chain.
    if (keepWorld) {
        worldPos = position();
        worldRot = rotation();
        lossy = lossyScale();
    }
    go->world_->Reparent(this, parent);
    // The direct writes below need no second call: they read only the new parent's pose, so this
    // node stays stale.
    MarkDirty();
    if (keepWorld) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            Vec3 ps = parent->lossyScale();
            // A world scale of 2 under a parent scaled by 4 gives 0.5. On an axis where the parent
            // is flattened to about zero the quotient is useless, and the local scale stays.
            for (int i = 0; i < 3; ++i)
                if (std::fabs(ps[i]) > 1e-12f) localScale_[i] = lossy[i] / ps[i];
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = lossy;
        }
    }
    ParentChanged(keepWorld);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds: " + std::to_string(index) + " of " +
                   std::to_string(childCount()) + " on '" + name() + "'");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    std::size_t start = 0;
    while (t) {
        std::size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // An empty path or a leading, doubled or trailing slash finds nothing: "a//b" ends at its
        // empty second segment.
        if (seg.empty()) return nullptr;
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->name() == seg) {
                next = c;
                break;
            }
        }
        // When siblings share a name the first one is followed, with no return to the others if
        // the path fails below it.
        t = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = nullptr;
    if (parent_)
        siblings = &parent_->children_;
    else if (gameObject() && gameObject()->scene())
        siblings = &gameObject()->scene()->roots_;
    // Zero means first place, but also a transform that is in no list.
    if (!siblings) return 0;
    auto it = std::find(siblings->begin(), siblings->end(), this);
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* siblings = nullptr;
    if (parent_)
        siblings = &parent_->children_;
    else if (gameObject() && gameObject()->scene())
        siblings = &gameObject()->scene()->roots_;
    if (!siblings || siblings->empty()) return;
    auto it = std::find(siblings->begin(), siblings->end(), this);
    if (it == siblings->end()) return;
    // Erased before the index is clamped, so the index counts places among the other siblings:
    // moving A of A, B, C to 1 gives B, A, C.
    siblings->erase(it);
    int n = static_cast<int>(siblings->size());
    index = std::clamp(index, 0, n);
    siblings->insert(siblings->begin() + index, this);
    if (parent_) parent_->ChildrenChanged();
}

std::vector<Transform*> Transform::FindDeepChild(std::string_view name) const {
    std::vector<Transform*> out;
    for (Transform* c : children_) {
        if (c->name().starts_with(name)) {
            out.push_back(c);
        } else {
            auto below = c->FindDeepChild(name);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

std::vector<Transform*> Transform::FindChildrens(int subLay) const {
    if (subLay <= 0) return {const_cast<Transform*>(this)};
    if (subLay == 1) return children_;
    std::vector<Transform*> out;
    for (Transform* c : children_) {
        auto below = c->FindChildrens(subLay - 1);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Leaves out the LocalPositionChanged hook, so an override of that hook can write the position
// without calling itself.
void Transform::SetLocalPositionRaw(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    SetLocalPositionRaw(p);
    LocalPositionChanged();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Normalised on each write, so rounding from repeated products doesn't grow into a scale.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    Recompute();
    return Vec3(world_[3]);
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    Recompute();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    // Solves world = parent * local for the local rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    Recompute();
    glm::mat3 m(world_);
    // Taking the world rotation out of the matrix leaves the scale on the diagonal. Skew from a
    // rotated child of an unevenly scaled parent lands off the diagonal and is dropped.
    glm::mat3 s = glm::mat3_cast(glm::inverse(worldRotation_)) * m;
    return Vec3(s[0][0], s[1][1], s[2][2]);
}

const Mat4& Transform::localToWorldMatrix() const {
    Recompute();
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    // A w of 1 lets the translation act on points; the vector versions use 0 and so ignore it.
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0.0f));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    Quat q = Euler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& v, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 dir = target - position();
    if (glm::length(dir) <= kEpsilonLength) return;
    SetRotation(LookRotation(dir, worldUp));
}

}  // namespace engine
