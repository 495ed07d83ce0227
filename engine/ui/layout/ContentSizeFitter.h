#pragma once
// Sizes its own rect to what its layout elements ask for (a group's
// children, a text): per axis, not at all, to the minimum or to the
// preferred size. The size is set along the current anchors.

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode v);
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode v);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();

    FitMode horizontalFit_ = FitMode::Unconstrained;  // Width rule.
    FitMode verticalFit_ = FitMode::Unconstrained;    // Height rule.
};

}  // namespace engine
