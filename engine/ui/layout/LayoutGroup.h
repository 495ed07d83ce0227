#pragma once
// The base of layout groups: a component that places the active children
// of its rect (those not ignoring layout, in sibling order) and reports the
// size they need to the layout above it. Child rects it places are anchored
// to its top-left corner.

#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

// Space kept free inside a rect's edges.
struct RectOffset {
    int left = 0;    // From the left edge.
    int right = 0;   // From the right edge.
    int top = 0;     // From the top edge.
    int bottom = 0;  // From the bottom edge.
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& v) { SetProperty(padding_, v); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor v) { SetProperty(childAlignment_, v); }

    // Collects the children to place; subclasses add their own sums.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }
    LayoutElementSizes SizesAlong(int axis) const override {
        return {totalMin_[axis], totalPreferred_[axis], totalFlexible_[axis], 0};
    }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other)
        : UIBehaviour(other), padding_(other.padding_), childAlignment_(other.childAlignment_) {}

    // The children being placed (valid during a rebuild).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    // Where content of the given size (padding excluded) starts along an
    // axis, from the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1: the alignment's fraction along an axis (0 is left or top).
    float GetAlignmentOnAxis(int axis) const;
    // Puts a child's near edge at `pos` from the top-left corner along an
    // axis, keeping (or setting) its size there.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);

    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void SetDirty();

private:
    RectOffset padding_;                                 // Free space inside the edges.
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;  // Where the children sit when they need less room.
    std::vector<RectTransform*> rectChildren_;           // Children placed by the current rebuild.
    float totalMin_[2] = {0, 0};                         // Minimum size per axis.
    float totalPreferred_[2] = {0, 0};                   // Preferred size per axis.
    float totalFlexible_[2] = {0, 0};                    // Flexible size per axis.
};

}  // namespace engine
