#pragma once
// The transform of UI objects: a rectangle placed by anchors in its parent's
// rectangle.
//
//   rect size      = parent size * (anchorMax - anchorMin) + sizeDelta
//   rect.x, rect.y = -pivot * size        (the rect is relative to the pivot)
//   local position = parent rect min + parent size * lerp(anchorMin, anchorMax, pivot)
//                    + anchoredPosition
//
// A parent without a rect counts as a zero-sized rect at its origin.
// Setting the pivot keeps anchoredPosition, so the rect visibly shifts.
// Re-parenting that keeps the world pose recomputes anchoredPosition; one that
// does not keeps the anchored values, so the rect lays out in the new parent.
//
// Layout: a change of the rect's size, of its children (added, removed,
// reordered) or of a child's active state marks the layout around it for
// rebuild at the next canvas update (engine/ui/layout/LayoutRebuilder.h),
// and components on the object that implement RectDimensionsListener hear
// of size changes.

#include <array>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UIRoles.h"

namespace engine {

class GameObject;
struct UIRoles;

// Told when the rect of the object it sits on changes size.
class RectDimensionsListener {
public:
    virtual ~RectDimensionsListener() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // A rectangle in local units.
    struct Rect {
        float x = 0;       // Left edge.
        float y = 0;       // Bottom edge.
        float width = 0;   // Width.
        float height = 0;  // Height.
        Vec2 min() const { return {x, y}; }
        Vec2 max() const { return {x + width, y + height}; }
        Vec2 size() const { return {width, height}; }
        Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    };

    RectTransform();
    // Pose and rect values; the copy finds its own roles.
    RectTransform(const RectTransform& other);
    ~RectTransform() override;

    // The transform as a rect, or null for a plain one.
    static RectTransform* Of(Transform* t) {
        return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
    }
    static const RectTransform* Of(const Transform* t) {
        return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
    }

    // A new UI object (its transform is a RectTransform) in the current world,
    // optionally under `parent` (local values kept).
    static GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    const Vec2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vec2& v);
    const Vec2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vec2& v);
    const Vec2& pivot() const { return pivot_; }
    void SetPivot(const Vec2& v);
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vec2& v);
    Vec3 anchoredPosition3D() const { return Vec3(anchoredPosition_, localPosition().z); }
    void SetAnchoredPosition3D(const Vec3& v);
    const Vec2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vec2& v);
    Vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    void SetOffsetMin(const Vec2& v);
    Vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2(1.0f) - pivot_); }
    void SetOffsetMax(const Vec2& v);

    Rect rect() const { return Rect{-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // Makes the rect `size` long along `axis`, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors, position and size in one change (what layout controllers
    // write); nothing happens when all four are unchanged.
    void SetPlacement(const Vec2& anchorMin, const Vec2& anchorMax, const Vec2& anchoredPosition,
                      const Vec2& sizeDelta);

    // Corners in local units and in world space, ordered bottom-left,
    // top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetLocalCorners() const;
    std::array<Vec3, 4> GetWorldCorners() const;

    std::unique_ptr<Transform> CloneTransform() const override {
        return std::make_unique<RectTransform>(*this);
    }

    // What the components on the object do for the UI (kept up to date
    // with the component list). The layout asks on every step of its walks.
    const UIRoles& roles() const {
        const GameObject* go = gameObject();
        if (roles_ && (!go || roles_->version == go->componentVersion())) return *roles_;
        return CollectRoles();
    }

protected:
    void LocalPositionChanged() override;
    void ParentChanged(bool keepWorld) override;
    void ChildrenChanged() override;
    void ActiveChanged() override;

private:
    const UIRoles& CollectRoles() const;
    Rect ParentRect() const;
    Vec2 AnchorReference() const;
    // Local position from anchoredPosition; then the children follow. A
    // change of size is reported (DimensionsChanged).
    void Relayout();
    void RelayoutChildren();
    Vec2 ComputeSize() const;
    // Notes the current size; true when it differs from the last one noted.
    bool SizeChanged();
    void DimensionsChanged();

    Vec2 anchorMin_{0.5f};                    // Anchor of the min corner, as a fraction of the parent rect.
    Vec2 anchorMax_{0.5f};                    // Anchor of the max corner.
    Vec2 pivot_{0.5f};                        // Pivot as a fraction of the own rect.
    Vec2 anchoredPosition_{0.0f};             // Pivot position relative to the anchor reference point.
    Vec2 sizeDelta_{100.0f};                  // Size beyond the anchored span.
    Vec2 size_{100.0f};                       // Rect size as of the last layout of this rect.
    mutable std::unique_ptr<UIRoles> roles_;  // Roles of the object's components, made on first use.
};

}  // namespace engine
