#include "engine/ui/layout/LayoutUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRoles.h"
#include "engine/ui/layout/ILayoutElement.h"

namespace engine {

namespace {

template <class Get>
float Property(const RectTransform* rect, Get get) {
    if (!rect || !rect->gameObject()) return 0.0f;
    float value = 0.0f;
    int best = -1 << 30;
    for (const auto& entry : rect->roles().elements) {
        if (!entry.TakesPart()) continue;
        const ILayoutElement* e = entry.role;
        int priority = e->layoutPriority();
        if (priority < best) continue;
        float v = get(*e);
        if (v < 0.0f) continue;
        if (priority > best) {
            value = v;
            best = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

}  // namespace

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
