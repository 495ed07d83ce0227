/*
 * Scrolls a content rect within a view rect, driven by pointer drags, normalized positions set by
 * code, and the spring and inertia run in LateUpdate. UpdateBounds measures both rects in view
 * space into cached bounds, which CalculateOffset reads without refreshing, so they must be
 * updated first. Moves are worked out in view units, converted by ViewToContentParent and written
 * to the anchored position. ReportChange then records what it reported, which lets LateUpdate
 * raise the event only for changes not yet told.
 */
#include "engine/ui/controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/canvas/CanvasUpdateRegistry.h"

namespace engine {

namespace {

// Content within this much of the view's size counts as not larger.
constexpr float kSizeTolerance = 1e-3f;

// How far an over-stretched elastic content moves for a pointer movement
// of `overStretching` beyond the edge: less and less the farther it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    // The result approaches viewSize as the stretch grows: in a view of 100, a stretch of 100
    // gives about 35.5 and one of 1000 about 84.6.
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize * sign;
}

}  // namespace

// Drag state, velocity and the reported values are left at their defaults, so a copy starts at
// rest. The content and viewport still refer to the source's rects until RemapAfterClone runs.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      scrollSensitivity(other.scrollSensitivity),
      onValueChanged(other.onValueChanged),
      content_(other.content_),
      viewport_(other.viewport_) {}

void ScrollRect::RemapAfterClone(const CloneMap& map) {
    content_ = map.Remap(content_);
    viewport_ = map.Remap(viewport_);
    onValueChanged.RemapAfterClone(map);
}

void ScrollRect::SetContent(RectTransform* content) {
    content_ = Ref<RectTransform>(content);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return rectTransform();
}

void ScrollRect::UpdateBounds() const {
    RectTransform* view = viewRect();
    RectTransform* content = content_.Get();
    if (!view) return;
    RectTransform::Rect vr = view->rect();
    viewBounds_ = {vr.min(), vr.max()};
    if (!content) {
        // Equal bounds leave nothing to scroll, so the normalized position reads 0 and 1.
        contentBounds_ = viewBounds_;
        return;
    }
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    const Mat4 toView = view->worldToLocalMatrix();  // one inverse for the four corners
    for (const Vec3& corner : content->GetWorldCorners()) {
        Vec2 p(Vec3(toView * Vec4(corner, 1.0f)));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as the view's size, placed by
    // the content's pivot.
    Vec2 size = hi - lo, center = (lo + hi) * 0.5f;
    const Vec2 excess = viewBounds_.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0) {
            // Content spanning -50 to 10 with pivot 0 in a view from -50 to 50 has an excess of
            // 40; its center moves from -20 to 0, and the widened bounds match the view exactly,
            // so no correction is asked for.
            center[axis] -= excess[axis] * (content->pivot()[axis] - 0.5f);
            size[axis] = viewBounds_.size()[axis];
        }
    }
    contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 min = contentBounds_.min, max = contentBounds_.max;
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        // With a view from 0 to 100 and content from 0 to 300, a delta of 20 puts the left edge at
        // 20, and the offset of -20 brings it back.
        if (min.x > viewBounds_.min.x)
            offset.x = viewBounds_.min.x - min.x;
        else if (max.x < viewBounds_.max.x)
            offset.x = viewBounds_.max.x - max.x;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        // The top edge wins when the content is shorter than the view.
        if (max.y < viewBounds_.max.y)
            offset.y = viewBounds_.max.y - max.y;
        else if (min.y > viewBounds_.min.y)
            offset.y = viewBounds_.min.y - min.y;
    }
    return offset;
}

Vec2 ScrollRect::ViewToContentParent(const Vec2& delta) const {
    RectTransform* view = viewRect();
    Transform* parent = content_.Get() ? content_->parent() : nullptr;
    // When the view is the content's parent, both spaces are the same.
    if (!view || parent == view) return delta;
    Vec3 world = view->TransformVector(Vec3(delta, 0.0f));
    return Vec2(parent ? parent->InverseTransformVector(world) : world);
}

Vec2 ScrollRect::ContentParentToView(const Vec2& delta) const {
    RectTransform* view = viewRect();
    Transform* parent = content_.Get() ? content_->parent() : nullptr;
    if (!view || parent == view) return delta;
    Vec3 world = parent ? parent->TransformVector(Vec3(delta, 0.0f)) : Vec3(delta, 0.0f);
    return Vec2(view->InverseTransformVector(world));
}

void ScrollRect::EnsureLayoutHasRebuilt() const {
    GameObject* go = gameObject();
    if (!go || !go->world()) return;
    CanvasUpdateRegistry& registry = CanvasUpdateRegistry::Of(*go->world());
    if (!registry.IsRebuildingLayout()) registry.PerformLayout();
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* content = content_.Get();
    if (!content) return;
    const Vec2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // Content that stays in place raises no event.
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
    ReportChange();
}

void ScrollRect::ReportChange() {
    UpdateBounds();
    // Noted before Invoke: a handler that scrolls again comes back through here, and its newer
    // values must not be overwritten by these.
    reportedPosition_ = content_.Get() ? content_->anchoredPosition() : Vec2(0.0f);
    reportedView_ = viewBounds_;
    reportedContent_ = contentBounds_;
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::horizontalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.size().x - viewBounds_.size().x;
    if (hidden <= kSizeTolerance) return 0.0f;
    // View 0 to 100 and content -50 to 250 hide 200 units, which gives (0 + 50) / 200 = 0.25.
    return (viewBounds_.min.x - contentBounds_.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    UpdateBounds();
    const float hidden = contentBounds_.size().y - viewBounds_.size().y;
    if (hidden <= kSizeTolerance) return 1.0f;
    return (viewBounds_.min.y - contentBounds_.min.y) / hidden;
}

Vec2 ScrollRect::normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(const Vec2& value) {
    // Each axis that moves raises its own event, so setting both can raise it twice, the first
    // time with the old y.
    SetNormalizedPositionOnAxis(value.x, 0);
    SetNormalizedPositionOnAxis(value.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    if (hidden <= kSizeTolerance) return;
    // The getters' formula solved for the content's lower edge: 0.25 with 200 hidden and a view
    // starting at 0 gives -50.
    const float contentMin = viewBounds_.min[axis] - value * hidden;
    Vec2 delta(0.0f);
    delta[axis] = contentMin - contentBounds_.min[axis];
    if (std::fabs(delta[axis]) < 1e-4f) return;
    content->SetAnchoredPosition(content->anchoredPosition() + ViewToContentParent(delta));
    velocity_[axis] = 0.0f;
    ReportChange();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    // A press stops coasting content even if no drag follows.
    velocity_ = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left || !IsActive() || !content_) return;
    UpdateBounds();
    pointerStartLocalCursor_ = Vec2(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        viewRect(), event.position, event.pressEventCamera.Get(), pointerStartLocalCursor_);
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& event) {
    if (!dragging_ || event.button != PointerButton::Left || !IsActive() || !content_) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), event.position,
                                                                  event.pressEventCamera.Get(), local))
        return;
    UpdateBounds();
    const Vec2 pointerDelta = local - pointerStartLocalCursor_;
    // Where the content would be, as a movement in view units from now.
    const Vec2 current = content_->anchoredPosition();
    // Counted from the drag's start and not from the last event, so edge corrections don't add up
    // from one event to the next.
    Vec2 position = contentStartPosition_ + ViewToContentParent(pointerDelta);
    // The bounds already include what the content has moved since the start, so that part is taken
    // off: with the pointer at 30 and the content at 20, 10 remain.
    const Vec2 moveInView = pointerDelta - ContentParentToView(current - contentStartPosition_);
    Vec2 offset = CalculateOffset(moveInView);
    // The full offset puts the content back at the edge. Elastic then gives part of it back: an
    // offset of -100 in a view of 100 leaves the content about 35.5 past the edge.
    position += ViewToContentParent(offset);
    if (movementType == MovementType::Elastic) {
        Vec2 rubber(0.0f);
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) rubber[axis] = RubberDelta(offset[axis], viewBounds_.size()[axis]);
        position -= ViewToContentParent(rubber);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    const Vec2 offset = CalculateOffset(Vec2(0.0f));
    if (dt > 0.0f && !dragging_ && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
        Vec2 move(0.0f);  // view units
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                // Damping runs from 0 towards the offset, so the result is this frame's movement,
                // and speed carries over to the next frame.
                move[axis] = SmoothDamp(0.0f, offset[axis], speed, elasticity,
                                        std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at 0.135, a
                // speed of 1000 is about 367 after 0.5 s and 135 after two such steps, the same as
                // after a single step of 1 s.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                // Without a cutoff the decay would go on with ever smaller moves, each raising an
                // event.
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                move[axis] = velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        // Cuts an overshoot to the edge: a move of 30 with 10 left gets an offset of -20 and
        // becomes 10.
        if (movementType == MovementType::Clamped) move += CalculateOffset(move);
        SetContentAnchoredPosition(content->anchoredPosition() + ViewToContentParent(move));
    }
    if (dragging_ && inertia && dt > 0.0f) {
        Vec2 newVelocity = ContentParentToView(content->anchoredPosition() - prevPosition_) / dt;
        // Blends in the measured speed so that one uneven frame doesn't decide the release: a dt
        // of 0.02 takes 20 percent of the new value, and 0.1 or more takes all of it.
        velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
    }
    UpdateBounds();
    // Moves made above were reported as they happened and compare equal here, unless something has
    // changed since.
    if (viewBounds_ != reportedView_ || contentBounds_ != reportedContent_ ||
        content->anchoredPosition() != reportedPosition_)
        ReportChange();
    // Stored last, because the next frame's drag speed is measured from here.
    prevPosition_ = content->anchoredPosition();
}

void ScrollRect::OnEnable() {
    // What is there now counts as reported: only later changes are news.
    UpdateBounds();
    reportedView_ = viewBounds_;
    reportedContent_ = contentBounds_;
    reportedPosition_ = prevPosition_ = content_.Get() ? content_->anchoredPosition() : Vec2(0.0f);
}

void ScrollRect::OnDisable() {
    // Without this reset the view could be enabled again still in a drag or coasting.
    dragging_ = false;
    velocity_ = Vec2(0.0f);
}

}  // namespace engine
