/*
 * Turns a per-axis fit mode into a size for the fitter's own rect: changing a mode queues a layout
 * rebuild, and the rebuild's controller pass then leads to Fit, which reads the wanted size and
 * writes it.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace engine {

void ContentSizeFitter::SetHorizontalFit(FitMode v) {
    if (horizontalFit_ == v) return;
    horizontalFit_ = v;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode v) {
    if (verticalFit_ == v) return;
    verticalFit_ = v;
    SetDirty();
}

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rect = rectTransform();
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (!rect || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                          : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(
        axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// Only the object's active state is tested, so disabling the component on an active object still
// queues a rebuild.
void ContentSizeFitter::SetDirty() {
    if (gameObject()->activeInHierarchy()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine
