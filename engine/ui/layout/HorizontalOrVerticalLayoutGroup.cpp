/*
 * Lays children out in a row or column in two steps per axis. CalcAlongAxis combines the
 * children's sizes into the group's totals, and SetChildrenAlongAxis then divides the actual rect
 * between them using those totals, so it must run second. Both treat the group's own axis and the
 * one across it differently, chosen by isVertical and axis together. Sizes read in the first step
 * are reused in the second when both fall in the same rebuild.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (controlSize) {
        const LayoutSizes sizes = LayoutUtility::GetSizes(child, axis);
        min = sizes.min;
        preferred = sizes.preferred;
        flexible = sizes.flexible;
    } else {
        // An uncontrolled child has no range to shrink or grow in: its current sizeDelta serves as
        // minimum and preferred size alike.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding =
        static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // Across the group's own axis the largest child decides; along it the sizes add up.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    KeptSizes& kept = kept_[axis];
    kept.pass = LayoutRebuilder::CurrentPass();
    kept.sizes.clear();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Outside a rebuild the pass is 0 and nothing is kept, so a later placement reads the
        // sizes afresh.
        if (kept.pass != 0) kept.sizes.push_back({min, preferred, flexible});
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // The loop added spacing after the last child too: three children with spacing 10 add 30 where
    // 20 is needed. With no children none was added.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    // Within the rebuild that read them the children's sizes still hold;
    // called on its own, the group reads them again.
    const KeptSizes& kept = kept_[axis];
    const bool useKept = kept.pass != 0 && kept.pass == LayoutRebuilder::CurrentPass() &&
                         kept.sizes.size() == children.size();
    auto sizesOf = [&](std::size_t i, float& min, float& preferred, float& flexible) {
        if (useKept) {
            min = kept.sizes[i].min;
            preferred = kept.sizes[i].preferred;
            flexible = kept.sizes[i].flexible;
        } else {
            GetChildSizes(children[i], axis, controlSize, forceExpand, min, preferred, flexible);
        }
    };
    if (alongOtherAxis) {
        const float innerSize =
            size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
        for (std::size_t i = 0; i < children.size(); ++i) {
            RectTransform* child = children[i];
            float min, preferred, flexible;
            sizesOf(i, min, preferred, flexible);
            // The child fills the inner size within its limits. With size 100, padding 20 in
            // total, minimum 20 and preferred 50, it gets 50, or 80 once flexible is above zero.
            float required = std::clamp(innerSize, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float flexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    // Room beyond the preferred total shifts the whole block by the alignment when the flexible
    // total is zero; otherwise it is shared out, so 60 spare over a flexible total of 2 gives 30
    // per unit. GetStartOffset adds the padding itself, so it is passed the total without it.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(
                axis, GetTotalPreferredSize(axis) -
                          static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()));
        else
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Between the two totals children grow in step: totals of 100 and 200 in a size of 150 give
    // 0.5, so a child of 40 to 80 gets 60. Below the minimum total the factor stays 0 and children
    // keep their minimum, even past the edge. Equal totals would divide by zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp =
            Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* child = children[i];
        float min, preferred, flexible;
        sizesOf(i, min, preferred, flexible);
        float childSize = LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // A child that keeps its size sits inside its share by alignment: 40 wide in 100 at
            // 0.5 starts 30 in.
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing_;
    }
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base call must come first: it fills rectChildren(), which CalcAlongAxis reads here and
    // again for the vertical axis.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

}  // namespace engine
