#pragma once
// The sizes an object asks of the layout group it sits in, set by hand.
// Every size is -1 ("no opinion") until set; with ignoreLayout the parent's
// group leaves the object out. Its priority (1) lets it override the sizes
// that other elements on the object (a text, a nested group) report.

#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void SetIgnoreLayout(bool v);
    float minWidth() const override { return minWidth_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    float minHeight() const override { return minHeight_; }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    float preferredWidth() const override { return preferredWidth_; }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    float preferredHeight() const override { return preferredHeight_; }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    float flexibleWidth() const override { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    float flexibleHeight() const override { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    int layoutPriority() const override { return layoutPriority_; }
    void SetLayoutPriority(int v);
    LayoutElementSizes SizesAlong(int axis) const override {
        return axis == 0 ? LayoutElementSizes{minWidth_, preferredWidth_, flexibleWidth_, layoutPriority_}
                         : LayoutElementSizes{minHeight_, preferredHeight_, flexibleHeight_, layoutPriority_};
    }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Set(float& field, float v);
    void SetDirty();

    bool ignoreLayout_ = false;      // Left out of the parent's layout.
    float minWidth_ = -1.0f;         // Minimum width, -1 for none.
    float minHeight_ = -1.0f;        // Minimum height, -1 for none.
    float preferredWidth_ = -1.0f;   // Preferred width, -1 for none.
    float preferredHeight_ = -1.0f;  // Preferred height, -1 for none.
    float flexibleWidth_ = -1.0f;    // Share of leftover width, -1 for none.
    float flexibleHeight_ = -1.0f;   // Share of leftover height, -1 for none.
    int layoutPriority_ = 1;         // Beats the sizes of priority-0 elements.
};

}  // namespace engine
