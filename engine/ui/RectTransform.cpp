/*
 * Keeps a UI rectangle's local position and size in step with its anchors, pivot, anchored
 * position and size delta. The setters store values and call Relayout, which derives size and
 * position from the parent's rect and then recurses into the child rects. The hooks for a moved or
 * re-parented transform can work the other way, deriving the anchored position from the pose.
 * rect() reads the stored size_, so a parent must refresh it before its children are placed.
 */
#include "engine/ui/RectTransform.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

RectTransform::RectTransform() {
    isRect_ = true;
}

RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      size_(other.size_) {
    isRect_ = true;
}

RectTransform::~RectTransform() = default;

const UIRoles& RectTransform::CollectRoles() const {
    if (!roles_) roles_ = std::make_unique<UIRoles>();
    GameObject* go = gameObject();
    // A differing version means the component list changed since the last collection. Without an
    // object the roles stay as they are.
    if (go && roles_->version != go->componentVersion()) roles_->Collect(*go);
    return *roles_;
}

GameObject* RectTransform::CreateObject(std::string name, Transform* parent) {
    World* world = World::Current();
    if (!world) throw std::logic_error("RectTransform::CreateObject needs a current World");
    GameObject* go = world->CreateGameObject(std::move(name), std::make_unique<RectTransform>());
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

RectTransform::Rect RectTransform::ParentRect() const {
    if (const RectTransform* p = Of(parent())) return p->rect();
    return {};
}

Vec2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    // Interpolated per axis: anchors 0 and 1 with pivot 0.25 give 0.25, a quarter of the way
    // across the parent.
    Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return pr.min() + pr.size() * anchor;
}

Vec2 RectTransform::ComputeSize() const {
    // With a parent 200 wide, anchors 0 and 1 and a size delta of -20, the width is 200 * 1 - 20 =
    // 180.
    return ParentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::Relayout() {
    // The own size first: the children are placed in it.
    const bool resized = SizeChanged();
    Vec2 p = AnchorReference() + anchoredPosition_;
    // Anchors determine x and y only, so z is carried over.
    SetLocalPositionRaw(Vec3(p, localPosition().z));
    RelayoutChildren();
    // Reported last, so that listeners find the children already placed in the new size.
    if (resized) DimensionsChanged();
}

void RectTransform::RelayoutChildren() {
    for (Transform* c : children())
        if (RectTransform* r = Of(c)) r->Relayout();
}

// Stores the new size as it compares, so a second call straight after returns false. Callers hold
// on to the result until the children are laid out.
bool RectTransform::SizeChanged() {
    Vec2 size = ComputeSize();
    if (size == size_) return false;
    size_ = size;
    return true;
}

void RectTransform::DimensionsChanged() {
    GameObject* go = gameObject();
    if (!go || go->IsBeingDestroyed()) return;
    LayoutRebuilder::MarkLayoutForRebuild(this);
    // A copy: a listener may add or remove components.
    std::vector<RectDimensionsListener*> listeners = roles().dimensionListeners;
    for (RectDimensionsListener* l : listeners)
        l->OnRectTransformDimensionsChange();
}

void RectTransform::ChildrenChanged() {
    GameObject* go = gameObject();
    if (go && !go->IsBeingDestroyed()) LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::ActiveChanged() {
    // The parent arranges this rect, so the parent's layout is the one to mark.
    if (RectTransform* p = Of(parent())) p->ChildrenChanged();
}

void RectTransform::SetPlacement(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& anchoredPosition,
                                 const Vec2& sizeDelta) {
    if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && anchoredPosition == anchoredPosition_ &&
        sizeDelta == sizeDelta_)
        return;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    Relayout();
}

void RectTransform::LocalPositionChanged() {
    // The reverse of the position step in Relayout: a position set directly becomes an anchored
    // position, and the next layout reproduces it.
    anchoredPosition_ = Vec2(localPosition()) - AnchorReference();
}

void RectTransform::ParentChanged(bool keepWorld) {
    if (keepWorld) {
        const bool resized = SizeChanged();  // the own size may have changed with the parent
        // The pose was kept while the reference point moved with the new parent, so the anchored
        // position takes up the difference.
        anchoredPosition_ = Vec2(localPosition()) - AnchorReference();
        RelayoutChildren();
        if (resized) DimensionsChanged();
    } else {
        Relayout();
    }
    // DimensionsChanged marks the layout only after a resize; a new parent needs it even when the
    // size stayed the same.
    LayoutRebuilder::MarkLayoutForRebuild(this);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    anchorMin_ = v;
    Relayout();
}
void RectTransform::SetAnchorMax(const Vec2& v) {
    anchorMax_ = v;
    Relayout();
}
void RectTransform::SetPivot(const Vec2& v) {
    pivot_ = v;
    Relayout();
}
void RectTransform::SetAnchoredPosition(const Vec2& v) {
    anchoredPosition_ = v;
    Relayout();
}
void RectTransform::SetAnchoredPosition3D(const Vec3& v) {
    anchoredPosition_ = Vec2(v);
    // Only z matters here, since Relayout replaces x and y.
    SetLocalPositionRaw(Vec3(Vec2(localPosition()), v.z));
    Relayout();
}
void RectTransform::SetSizeDelta(const Vec2& v) {
    sizeDelta_ = v;
    Relayout();
}

void RectTransform::SetOffsetMin(const Vec2& v) {
    // Moves the min edge and keeps the max edge.
    Vec2 d = v - offsetMin();
    sizeDelta_ -= d;
    // With pivot 0.25, moving the min edge by 10 takes 10 off the size and shifts the pivot by
    // 7.5, which leaves offsetMax unchanged.
    anchoredPosition_ += d * (Vec2(1.0f) - pivot_);
    Relayout();
}

void RectTransform::SetOffsetMax(const Vec2& v) {
    Vec2 d = v - offsetMax();
    sizeDelta_ += d;
    // The mirror case: with pivot 0.25, moving the max edge by 10 shifts the pivot by 2.5 and
    // offsetMin stays put.
    anchoredPosition_ += d * pivot_;
    Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    // Solves the size formula for the delta: for size 150 in a parent 200 long with anchors 0.5
    // apart, it is 150 - 100 = 50.
    float delta = size - ParentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    if (delta == sizeDelta_[i]) return;
    sizeDelta_[i] = delta;
    Relayout();
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
            Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    for (auto& c : corners)
        c = TransformPoint(c);
    return corners;
}

}  // namespace engine
