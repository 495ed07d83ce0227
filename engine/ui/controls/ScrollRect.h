#pragma once
// A scroll view: moves its content rect inside a view rect (the viewport,
// or its own rect without one) by pointer drags.
//
// - A drag moves the content in local units by the pointer's movement
//   (screen pixels over the canvas scale). Clamped keeps the content
//   covering the view; Elastic lets it stretch past the edges with growing
//   resistance and springs back after release; Unrestricted never limits.
// - After a release the content keeps its speed and slows down (inertia)
//   when that is on. Spring-back and inertia run in LateUpdate.
// - Normalized positions run 0 to 1 over the scrollable range: 0 is the left
//   and the bottom, so 1 is the top. Overscroll reads below 0 or above 1.
//   Content not larger than the view reads 0 horizontally and 1 vertically,
//   and setting a position on that axis does nothing.
// - onValueChanged(normalizedPosition) is raised at once on every content
//   move this view makes (drag, position setter, inertia, spring-back) and,
//   from LateUpdate, when the content or view changed by other means.

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/events/PointerEvents.h"

namespace engine {

class ScrollRect : public UIBehaviour,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content);
    RectTransform* viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* viewport) { viewport_ = Ref<RectTransform>(viewport); }
    // The viewport, or the own rect.
    RectTransform* viewRect() const;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(const Vec2& value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }

    const Vec2& velocity() const { return velocity_; }
    void SetVelocity(const Vec2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapAfterClone(const CloneMap& map) override;

    bool horizontal = true;                             // Scrolls along x.
    bool vertical = true;                               // Scrolls along y.
    MovementType movementType = MovementType::Elastic;  // Limits at the content's edges.
    float elasticity = 0.1f;                            // Spring-back time of Elastic, seconds.
    bool inertia = true;                                // Keeps moving after a release.
    float decelerationRate = 0.135f;                    // Speed left after one second of inertia.
    float scrollSensitivity = 1.0f;                     // Scroll-wheel and track-pad speed.
    UIEvent<Vec2> onValueChanged;                       // The normalized position after each move.

private:
    struct Bounds {
        Vec2 min{0.0f};  // Lower-left corner.
        Vec2 max{0.0f};  // Upper-right corner.
        Vec2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };

    void UpdateBounds() const;
    // How far the content must move to cover the view after moving by `delta`.
    Vec2 CalculateOffset(const Vec2& delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedPositionOnAxis(float value, int axis);
    // A movement in view units as a movement of the content's anchored position.
    Vec2 ViewToContentParent(const Vec2& delta) const;
    Vec2 ContentParentToView(const Vec2& delta) const;
    void EnsureLayoutHasRebuilt() const;
    // Raises onValueChanged and notes what it reported.
    void ReportChange();

    Ref<RectTransform> content_;             // The moving rect.
    Ref<RectTransform> viewport_;            // The visible rect; null for the own rect.
    Vec2 velocity_{0.0f};                    // Content speed, view units per second.
    bool dragging_ = false;                  // Between begin and end of a drag.
    Vec2 pointerStartLocalCursor_{0.0f};     // Pointer at the drag's start, view units.
    Vec2 contentStartPosition_{0.0f};        // Content position at the drag's start.
    Vec2 prevPosition_{0.0f};                // Content position at the last LateUpdate.
    Vec2 reportedPosition_{0.0f};            // Content position last reported.
    Bounds reportedView_, reportedContent_;  // Bounds last reported.
    mutable Bounds viewBounds_;              // The view in view units.
    mutable Bounds contentBounds_;           // The content in view units (at least the view's size).
};

}  // namespace engine
