/*
 * Combines what a rect's layout elements ask for into one value per size, with Pick holding the
 * winner so far. GetSizes feeds three picks in one walk, while the single-size calls each walk the
 * list for one getter through Property; the preferred size walks it twice, because it also needs
 * the minimum. Both routes must keep the same rules, or a layout group and a single call would see
 * different sizes for the same rect.
 */
#include "engine/ui/layout/LayoutUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

namespace {

// One size's pick over the elements: the highest priority with an opinion
// (a value >= 0) wins; equal priorities keep the largest value.
struct Pick {
    float value = 0.0f;
    // Low enough that an element with a negative priority, such as -1, can still win.
    int best = -1 << 30;
    // True when an element of this priority can still change the pick; its
    // value is only asked for then (a text's size takes measuring).
    bool Open(int priority) const { return priority >= best; }
    // A negative value leaves best alone, so it does not shut out lower priorities: offering 20 at
    // priority 0, then -1, 10 and 15 at priority 1, makes the value 20, 20, 10 and 15 in turn.
    void Offer(int priority, float v) {
        if (!Open(priority) || v < 0.0f) return;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
};

template <class Get>
float Property(const RectTransform* rect, Get get) {
    if (!rect || !rect->gameObject()) return 0.0f;
    Pick pick;
    for (const auto& entry : rect->roles().elements) {
        if (!entry.TakesPart()) continue;
        const ILayoutElement* e = entry.role;
        const int priority = e->layoutPriority();
        if (pick.Open(priority)) pick.Offer(priority, get(*e));
    }
    return pick.value;
}

}  // namespace

LayoutSizes LayoutUtility::GetSizes(const RectTransform* rect, int axis) {
    LayoutSizes sizes;
    if (!rect || !rect->gameObject()) return sizes;
    Pick min, preferred, flexible;
    for (const auto& entry : rect->roles().elements) {
        if (!entry.TakesPart()) continue;
        const LayoutElementSizes e = entry.role->SizesAlong(axis);
        min.Offer(e.priority, e.min);
        // With askPreferred set, the size comes from a second call, made only while this priority
        // can still change the pick.
        if (!e.askPreferred)
            preferred.Offer(e.priority, e.preferred);
        else if (preferred.Open(e.priority))
            preferred.Offer(e.priority, axis == 0 ? entry.role->preferredWidth() : entry.role->preferredHeight());
        flexible.Offer(e.priority, e.flexible);
    }
    sizes.min = min.value;
    // Done after the walk, since the minimum may come from a different element than the preferred
    // size.
    sizes.preferred = std::max(min.value, preferred.value);
    sizes.flexible = flexible.value;
    return sizes;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.minWidth(); })
                     : Property(rect, [](const ILayoutElement& e) { return e.minHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float preferred = axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.preferredWidth(); })
                                : Property(rect, [](const ILayoutElement& e) { return e.preferredHeight(); });
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); })
                     : Property(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

}  // namespace engine
