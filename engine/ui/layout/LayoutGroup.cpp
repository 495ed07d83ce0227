/*
 * Gathers the children a layout group places and turns offsets from the top-left corner into rect
 * placement. The horizontal input step must run before the child list is read, and that one list
 * then serves both axes. Subclasses store their totals per axis and position children through the
 * helpers here.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    RectTransform* rect = rectTransform();
    if (!rect) return;
    for (Transform* t : rect->children()) {
        RectTransform* child = RectTransform::Of(t);
        if (!child || !child->gameObject()->activeInHierarchy()) continue;
        if (!child->roles().IgnoresLayout()) rectChildren_.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// The anchor's value counts through a 3 by 3 grid row by row: 5 gives 5 % 3 = 2, so 1.0 across,
// and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment_);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    SetChildAlongAxis(rect, axis, pos, rect->sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (!rect) return;
    Vec2 anchored = rect->anchoredPosition();
    Vec2 sizeDelta = rect->sizeDelta();
    sizeDelta[axis] = size;
    const Vec2& pivot = rect->pivot();
    // Y grows upwards from the top anchor, hence the minus signs: pos 10, size 40 and pivot 0.5
    // give x 30 or y -30.
    anchored[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    rect->SetPlacement(Vec2(0, 1), Vec2(0, 1), anchored, sizeDelta);
}

void LayoutGroup::SetDirty() {
    if (gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
