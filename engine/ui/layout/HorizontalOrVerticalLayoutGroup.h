#pragma once
// Layout groups that line their children up, one after the other along
// their axis (vertical: top to bottom; horizontal: left to right) with
// `spacing` between neighbours, inside the padding.
//
// Along the axis each child gets its minimum size, then towards its
// preferred size as room allows, then a share of what is left by its
// flexible size. With "control size" on the group sets the child's size
// from its layout elements; off, the child keeps its own size. "Force
// expand" counts each child as flexible at least 1.

#include <vector>

#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float v) { SetProperty(spacing_, v); }
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool v) { SetProperty(childForceExpandWidth_, v); }
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool v) { SetProperty(childForceExpandHeight_, v); }
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool v) { SetProperty(childControlWidth_, v); }
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool v) { SetProperty(childControlHeight_, v); }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    // The group's own sizes along `axis`, from its children.
    void CalcAlongAxis(int axis, bool isVertical);
    // Places the children along `axis`.
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;

    // The children's sizes along an axis as CalcAlongAxis read them, kept
    // for SetChildrenAlongAxis of the same rebuild; a copy starts empty.
    struct KeptSizes {
        unsigned long long pass = 0;     // The rebuild they were read in; 0 for none.
        std::vector<LayoutSizes> sizes;  // One per child of rectChildren(), force expand applied.
        KeptSizes() = default;
        KeptSizes(const KeptSizes&) {}
        KeptSizes& operator=(const KeptSizes&) {
            pass = 0;
            sizes.clear();
            return *this;
        }
    };
    KeptSizes kept_[2];                   // Per axis.

    float spacing_ = 0.0f;                // Between neighbouring children.
    bool childForceExpandWidth_ = true;   // Children take leftover width.
    bool childForceExpandHeight_ = true;  // Children take leftover height.
    bool childControlWidth_ = true;       // The group sets the children's widths.
    bool childControlHeight_ = true;      // The group sets the children's heights.
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

}  // namespace engine
